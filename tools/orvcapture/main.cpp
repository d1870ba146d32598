// orvcapture DIR [options]: plays a demo headless on a fixed-step clock and writes every frame
// as PNG files, a video through ffmpeg and a contact sheet. --help lists the options.
#include "tools/orvcapture/Capture.h"
#include "tools/orvcapture/CaptureOptions.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace OrvaneCapture;

int main(int argc, char** argv)
{
    // Headless whatever the terminal has: the window layer decides at its first question, and
    // frames then come from the same surfaceless renderer everywhere.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    // A vanished ffmpeg makes writes to its pipe fail instead of ending the tool.
    std::signal(SIGPIPE, SIG_IGN);

    SCaptureOptions options;
    std::string error;
    if (!ParseOptions(argc - 1, argv + 1, options, error)) {
        PrintError("%s", error.c_str());
        std::fputs("Try 'orvcapture --help'.\n", stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    CCapture capture(options);
    return capture.Run() ? 0 : 1;
}
