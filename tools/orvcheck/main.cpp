// orvcheck DIR [--json]: tells what is wrong with a demo before it plays. --help says more.
#include "tools/orvcheck/CheckOptions.h"
#include "tools/orvcheck/DemoCheck.h"
#include "tools/orvcheck/ReportWriter.h"

#include <cstdio>
#include <string>

using namespace OrvaneCheck;

// The exit code is 2 for a command line that cannot be parsed, 0 after the usage text, and
// otherwise whatever the report decides.
int main(int argc, char** argv)
{
    SCheckOptions options;
    std::string error;
    if (!ParseCheckOptions(argc - 1, argv + 1, options, error)) {
        // Goes to stderr, so stdout carries only the usage text or the report and --json output
        // can be piped.
        std::fprintf(stderr, "orvcheck: %s\nTry 'orvcheck --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CheckUsageText().c_str(), stdout);
        return 0;
    }
    CDemoCheck check(options.demoDir);
    const CCheckReport& report = check.Run();
    const std::string text =
        options.json ? CReportWriter::Json(report) : CReportWriter::Text(report);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return report.ExitCode();
}
