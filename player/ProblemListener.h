#pragma once

namespace OrvaneEngine {

enum class ProblemSeverity {
    Error,    // the demo will not show what its script says
    Warning,  // it will, but likely not as meant
};

// Takes the problems that CProblemReport writes to standard error while it is installed, for a
// tool that reports them its own way (orvcheck). The player itself installs none.
class CProblemListener {
public:
    virtual ~CProblemListener() = default;

    // row and column count from 1; 0 where the player knows no script position. text is the
    // sentence alone, without "player: " or the script's name and line.
    virtual void OnProblem(ProblemSeverity severity, int row, int column, const char* text) = 0;
};

} // namespace OrvaneEngine
