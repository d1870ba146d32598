// orvplay DIR [--start T] [--loop A B] [--size WxH] [--no-sound]: plays a demo in a window and
// reloads it when its files are saved. --help says more.
#include "tools/orvplay/LiveSession.h"
#include "tools/orvplay/PlayOptions.h"

#include "player/Player.h"

#include "platform/win32/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace OrvanePlay;

namespace {

// The directory of the program: its plug-ins and libraries.
std::string ProgramDirectory()
{
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A path too long for the buffer is cut short and reported with the buffer's size, so that
    // counts as a failure too; the current directory then stands in.
    if (length == 0 || length >= sizeof(path))
        return ".";
    return std::filesystem::path(path).parent_path().string();
}

void NothingToShow(const std::string& demoDir)
{
    std::fprintf(stderr,
                 "orvplay: no display, so there is nothing to show: to see the demo headless, "
                 "capture it with orvcapture %s --frames frames/ (orvcapture --help)\n",
                 demoDir.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    SPlayOptions options;
    std::string error;
    if (!ParsePlayOptions(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "orvplay: %s\nTry 'orvplay --help'.\n", error.c_str());
        return 2;
    }
    // Answered before the directory is looked at, since the parser lets --help through without
    // one.
    if (options.help) {
        std::fputs(PlayUsageText().c_str(), stdout);
        return 0;
    }
    std::error_code ignored;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // directory.
    if (!std::filesystem::is_directory(options.demoDir, ignored)) {
        std::fprintf(stderr, "orvplay: no demo directory %s\n", options.demoDir.c_str());
        return 2;
    }
    if (!OrvHasDisplay()) {
        NothingToShow(options.demoDir);
        return 2;
    }
    OrvaneEngine::CPlayer::HandleStopSignals();

    SSessionOptions session;
    // Copies just the SPlayOptions part of the session. It has to come before the next line, or it
    // would put the directory back as it was typed.
    static_cast<SPlayOptions&>(session) = options;
    // Made absolute, the path no longer depends on the working directory; "demos/../intro" also
    // loses its detour.
    session.demoDir = std::filesystem::absolute(options.demoDir, ignored).lexically_normal().string();
    session.pluginDir = ProgramDirectory();

    CLiveSession live(session);
    switch (live.Start()) {
    case StartResult::Started:
        live.Run();
        return 0;
    case StartResult::NoWindow:
        NothingToShow(options.demoDir);
        return 2;
    // Any result other than the two above ends with status 1.
    case StartResult::Failed:
    default:
        return 1;
    }
}
