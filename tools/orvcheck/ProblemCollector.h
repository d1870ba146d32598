#pragma once

#include "player/ProblemListener.h"
#include "tools/orvcheck/CheckReport.h"

#include <string>

namespace OrvaneCheck {

// Installed as the player's problem listener while orvcheck runs the player's loading steps:
// what the player would write to standard error becomes problems of the report. A problem the
// player tells without a script line takes the line of the step's context (the setting it
// concerns), and a step that stops the player adds what follows to its errors.
class CProblemCollector : public OrvaneEngine::CProblemListener {
public:
    explicit CProblemCollector(CCheckReport& report);
    ~CProblemCollector() override;  // uninstalls itself
    CProblemCollector(const CProblemCollector&) = delete;
    CProblemCollector& operator=(const CProblemCollector&) = delete;

    // row: the line for problems without one; consequence: added to every error, "" for none.
    void SetContext(int row, const std::string& consequence = "");
    void ClearContext() { SetContext(0); }
    // How many problems the report held when the context was last set: the step's problems
    // follow.
    std::size_t StepStart() const { return m_StepStart; }

    void OnProblem(OrvaneEngine::ProblemSeverity severity, int row, int column,
                   const char* text) override;

private:
    CCheckReport& m_Report;
    int m_Row = 0;
    std::string m_Consequence;
    std::size_t m_StepStart = 0;
};

} // namespace OrvaneCheck
