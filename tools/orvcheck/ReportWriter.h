#pragma once

#include <string>

namespace OrvaneCheck {

class CCheckReport;

// The report as text for a person (files, timeline, then the problems, one a line, and a
// summary line last) or as JSON for programs.
class CReportWriter {
public:
    static std::string Text(const CCheckReport& report);
    static std::string Json(const CCheckReport& report);
};

} // namespace OrvaneCheck
