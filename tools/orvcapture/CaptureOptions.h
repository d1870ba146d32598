#pragma once

#include "tools/orvcapture/FrameRate.h"

#include <string>

namespace OrvaneCapture {

// What the command line asks for.
struct SCaptureOptions {
    std::string demoDir;
    SFrameRate fps;
    double start = 0.0;
    double end = -1.0;         // below 0: the script's maxtime, else the end of the last layer
    int width = 0;             // 0: the script's size
    int height = 0;
    std::string framesDir;     // PNG frames, when not empty
    std::string videoFile;     // a video through ffmpeg, when not empty
    std::string contactSheet;  // a PNG of thumbnails, when not empty
    std::string soundtrackFile; // the music as a WAV file, when not empty
    bool noSound = false;      // a video without the soundtrack
    bool quiet = false;        // no progress bar
    bool stats = false;        // where the time went, on standard output
    bool help = false;
};

// Fills options from the arguments (without the program name). False with a message in error
// for an unknown option, a missing or malformed value, a second directory or no directory.
bool ParseOptions(int argc, const char* const* argv, SCaptureOptions& options, std::string& error);

// The text of --help.
std::string UsageText();

} // namespace OrvaneCapture
