#pragma once

#include <string>

namespace OrvanePlay {

// What the command line of orvplay asks for.
struct SPlayOptions {
    std::string demoDir;
    float start = 0.0f;        // demo seconds
    bool loop = false;         // play loopStart .. loopEnd again and again
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    int width = 0;             // 0: the script's size
    int height = 0;
    bool noSound = false;
    bool help = false;
};

// Fills options from the arguments (without the program name). False with a message in error
// for an unknown option, a missing or malformed value, a loop that does not end after its
// start, a second directory or no directory.
bool ParsePlayOptions(int argc, const char* const* argv, SPlayOptions& options,
                      std::string& error);

// The text of --help.
std::string PlayUsageText();

} // namespace OrvanePlay
