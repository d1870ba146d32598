/*
 * Passes the player's problems into the report for as long as the object lives, adding the context
 * set for the current loading step.
 */
#include "tools/orvcheck/ProblemCollector.h"

#include "player/ProblemReport.h"

namespace OrvaneCheck {

using namespace OrvaneEngine;

CProblemCollector::CProblemCollector(CCheckReport& report) : m_Report(report)
{
    CProblemReport::SetListener(this);
}

CProblemCollector::~CProblemCollector()
{
    // Another listener may have been installed since, and it must stay in place.
    if (CProblemReport::GetListener() == this)
        CProblemReport::SetListener(nullptr);
}

void CProblemCollector::SetContext(int row, const std::string& consequence)
{
    m_Row = row;
    m_Consequence = consequence;
    m_StepStart = m_Report.problems.size();
}

void CProblemCollector::OnProblem(ProblemSeverity severity, int row, int column, const char* text)
{
    std::string sentence = text ? text : "";
    if (severity == ProblemSeverity::Error && !m_Consequence.empty())
        sentence += ": " + m_Consequence;
    // A column belongs to the player's own line, so it is dropped when the context's line stands
    // in.
    m_Report.Add(severity, row > 0 ? row : m_Row, sentence, row > 0 ? column : 0);
}

} // namespace OrvaneCheck
