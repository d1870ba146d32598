/*
 * Starts the program and owns the script text for its whole run: it finds the script beside the
 * program, loads it, initializes the player with it and plays until the loop ends. Each failure
 * releases what was made so far, shows a message box and returns 0; a completed run returns 1. The
 * text is freed only after the player is released.
 */
#include "player/Player.h"
#include "player/ProblemReport.h"

#include "platform/win32/WindowSystem.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace OrvaneEngine {

namespace {

const char* const SCRIPT_NAME = CProblemReport::SCRIPT_NAME;
const char* const CAPTION = "Orvane-Player";

void ShowError(const char* text)
{
    MessageBoxA(nullptr, text, CAPTION, MB_ICONERROR | MB_OK);
}

// The program's own path without its file name: drive and directory.
void MakeProgramDirectoryCurrent()
{
    char path[512];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A length equal to the buffer size means the path was cut short; the current directory then
    // stays as it is.
    if (length == 0 || length >= sizeof(path))
        return;
    char* slash = std::strrchr(path, '/');
    char* backslash = std::strrchr(path, '\\');
    char* end = slash > backslash ? slash : backslash;
    if (!end)
        return;
    // The separator is kept, so "C:\player.exe" becomes "C:\" and not "C:", which would mean the
    // current directory of that drive.
    end[1] = '\0';
    SetCurrentDirectoryA(path);
}

void OnStopSignal(int)
{
    CPlayer::RequestStop();
}

void ReportMissingScript()
{
    char directory[4096];
    if (!getcwd(directory, sizeof(directory)))
        std::strcpy(directory, ".");
    const std::size_t length = std::strlen(directory);
    // Avoids a doubled slash when the directory is the root.
    const char* separator = length > 0 && directory[length - 1] == '/' ? "" : "/";
    CProblemReport::Say("no script \"%s\" in %s%s (the program's directory)", SCRIPT_NAME,
                        directory, separator);
}

void ReportHeadless(const CPlayer& player)
{
    if (OrvHasDisplay())
        return;
    if (player.GetMaxTime() > 0.0f)
        CProblemReport::Say("no display: playing headless for %g s (the script's maxtime)",
                            player.GetMaxTime());
    else
        CProblemReport::Say("no display: playing headless until SIGINT or SIGTERM (the script "
                            "sets no maxtime)");
}

} // namespace

void CPlayer::HandleStopSignals()
{
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler serves once for each signal: the first SIGINT asks for an orderly stop, a second
    // one gets the default action and ends a player that hangs.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int PlayerMain()
{
    // Installed before anything is loaded, so a signal during a long Init is already taken as a
    // stop request.
    CPlayer::HandleStopSignals();
    // Must come before Create, which would otherwise look in the directory the program was started
    // from.
    MakeProgramDirectoryCurrent();
    CPlayer* player = new CPlayer();

    CFile* file = new CFile();
    if (!file->Create(SCRIPT_NAME, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
        file->Release();
        player->Release();
        ReportMissingScript();
        ShowError("Error opening script.");
        return 0;
    }
    DWORD size = 0;
    char* text = static_cast<char*>(file->Load(&size));
    file->Release();

    if (!player->Init(text, size)) {
        player->Release();
        delete[] text;
        ShowError("Unable to initialize, check scriptfile syntax.");
        return 0;
    }
    ReportHeadless(*player);
    player->Run();
    player->Release();
    delete[] text;
    return 1;
}

} // namespace OrvaneEngine
