// Helpers of orvcheck's tests: small demos made by code in a fresh directory, bin/orvcheck run
// on them, and its report read back.
#pragma once

#include "tests/orvcheck/JsonValue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace OrvcheckTest {

using Settings = std::vector<std::pair<std::string, std::string>>;

// A script: an "OrvaneScript" root with one "setupdesc" of the settings (one property element
// each) and one "demo" section holding the given elements.
std::string Script(const Settings& settings, const std::string& demo);
// The line of the script on which a piece of text first stands (1 for the first).
int LineOf(const std::string& script, const std::string& text);

// A TGA file of width x height pixels of one colour, run-length encoded (image type 10 at 24
// bits per pixel loads; the header's type and depth can be set to others).
std::string RleTga(int width, int height, int type = 10, int bits = 24);
// A LightWave object file with no chunks, and a scene file loading the objects (layer 1 each)
// with one camera.
std::string EmptyLwo();
std::string SceneLoading(const std::vector<std::string>& objects);
// A LightWave object file whose surfaces "front" and "back" both show the colour image (a
// clip), with the transparency image as their alpha map when one is named.
std::string TexturedLwo(const std::string& image, const std::string& alpha = "");

struct CheckRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};
// bin/orvcheck with the arguments.
CheckRun RunOrvcheck(const std::vector<std::string>& arguments);

// A problem of a --json report.
struct ReportedProblem {
    std::string severity;
    std::string file;
    int line = 0;
    std::string message;
};
std::vector<ReportedProblem> ProblemsOf(const JsonValue& report);
void PrintTo(const ReportedProblem& problem, std::ostream* out);

// A fresh demo directory for one test.
class DemoDirTest : public ::testing::Test {
public:
    // bin/std.fx as std.fx.
    void InstallStandardPlugin() const;
    // tests/modules/orvcheck_plugin.so as checks.fx.
    void InstallTestPlugin() const;
    // bin/data/<name> (the sample demo's) to data/<name>.
    void CopySampleData(const std::string& name) const;
    // Packs the folder "assets" of the directory into "data.rar" with bin/orvpack.
    void Pack(const std::vector<std::string>& options) const;

    CheckRun Check() const { return RunOrvcheck({m_Dir.Path().string()}); }
    // orvcheck --json on the directory, parsed; a report that does not parse fails the test.
    JsonValue CheckJson(int* exitCode = nullptr) const;

    OrvaneTest::TempDir m_Dir;
};

} // namespace OrvcheckTest
