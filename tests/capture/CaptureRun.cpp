/*
 * Starts bin/orvcapture as a child process, gathers its exit code and output, and prepares and
 * reads the folders such a run works on. RunCapture merges the environment changes, builds the
 * argument and environment arrays, spawns the child with its output sent to files, waits for it
 * and then reads those files back. A child that cannot be started or a PNG that cannot be read
 * becomes a gtest failure of the running test. CTinyDemo supplies a folder to capture, while
 * FrameFiles, LoadPng and ReadBytes pick up what a capture left behind.
 */
#include "tests/capture/CaptureRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace OrvaneTest {

namespace {

// Inherited entries whose name occurs in changes are dropped first and the new values appended
// afterwards, so a changed name is not listed twice. With A set to 1 and B to an empty value, an
// inherited A=0 becomes A=1 and B disappears.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (changes.find(name) == changes.end())
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        if (!value.empty())
            entries.push_back(name + "=" + value);
    }
    return entries;
}

// The pointers refer to the strings' own buffers, so texts has to outlive the result and stay
// unmodified. The closing null ends an argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

SCaptureResult RunCapture(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment)
{
    SCaptureResult result;
    TempDir outputs;
    const std::string program = std::string(ORV_BIN_DIR) + "/orvcapture";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = ChildEnvironment(environment);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);

    const std::string outName = (outputs / "out").string();
    const std::string errName = (outputs / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Files instead of pipes let the child write any amount without blocking while the parent
    // waits.
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argvPointers.data(),
                                    envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code, so exitCode keeps its -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = ReadBytes(outName);
    result.err = ReadBytes(errName);
    return result;
}

// The layer lasts until 10, but maxtime ends the demo at 2, where the last keys lie. Halfway, at 1
// s, red and blue are both 0.5.
std::string CTinyDemo::ColourRampScript()
{
    return R"(<?xml version="1.0"?>
<OrvaneScript>
  <setupdesc>
    <property width="64"/>
    <property height="48"/>
    <property maxtime="2"/>
  </setupdesc>
  <demo>
    <layer start="0" end="10">
      <effect name="std.fx.clearscreen" start="0" end="10">
        <property clearop="1"/>
        <property color="0,0,1,1">
          <keyframe channel="0" pre="1" post="1">
            <key time="0" method="3" value="0"/>
            <key time="2" method="3" value="1"/>
          </keyframe>
          <keyframe channel="2" pre="1" post="1">
            <key time="0" method="3" value="1"/>
            <key time="2" method="3" value="0"/>
          </keyframe>
        </property>
      </effect>
    </layer>
  </demo>
</OrvaneScript>
)";
}

CTinyDemo::CTinyDemo(const std::string& script)
{
    std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
    m_Dir.WriteFile("plinde.dll", script);
}

std::vector<std::filesystem::path> FrameFiles(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> files;
    // With an error code, opening a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("frame_") && name.ends_with(".png"))
            files.push_back(entry.path());
    }
    // Directory order is unspecified. The sort compares text, so frame_10.png would come before
    // frame_9.png if the numbers were not zero-padded.
    std::sort(files.begin(), files.end());
    return files;
}

// A failed read marks the test as failed but does not stop it; the caller still receives an image.
RgbaImage LoadPng(const std::filesystem::path& file)
{
    RgbaImage image;
    EXPECT_TRUE(ReadPng(file, image)) << file;
    return image;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path SampleDemoDir()
{
    return std::filesystem::path(ORV_BIN_DIR);
}

} // namespace OrvaneTest
