// Runs the orvcapture program of bin/ as a child process and keeps what it said, and makes
// small demo directories for it to capture.
#pragma once

#include "tests/support/PngImage.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace OrvaneTest {

struct SCaptureResult {
    int exitCode = -1;  // -1 when the program did not start or did not exit normally
    std::string out;
    std::string err;
};

// Runs bin/orvcapture with the arguments. environment entries replace (or, with an empty value,
// remove) variables of the test's own environment.
SCaptureResult RunCapture(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {});

// A demo directory in a temporary folder: the standard plug-in of bin/ and a script.
class CTinyDemo {
public:
    // A 64 x 48 demo with a time limit of 2 s whose screen is cleared to red = time / 2,
    // green 0, blue = 1 - time / 2 (both channels linear over the two seconds).
    static std::string ColourRampScript();

    explicit CTinyDemo(const std::string& script = ColourRampScript());
    const std::filesystem::path& Dir() const { return m_Dir.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_Dir / name; }

private:
    TempDir m_Dir;
};

// The PNG files frame_*.png of a folder, in name order.
std::vector<std::filesystem::path> FrameFiles(const std::filesystem::path& dir);
RgbaImage LoadPng(const std::filesystem::path& file);
std::string ReadBytes(const std::filesystem::path& file);

// The sample demo's directory: bin/.
std::filesystem::path SampleDemoDir();

} // namespace OrvaneTest
