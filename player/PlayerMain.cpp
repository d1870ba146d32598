#include "player/Player.h"

#include <cstring>

namespace OrvaneEngine {

namespace {

const char* const SCRIPT_NAME = "plinde.dll";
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
    if (length == 0 || length >= sizeof(path))
        return;
    char* slash = std::strrchr(path, '/');
    char* backslash = std::strrchr(path, '\\');
    char* end = slash > backslash ? slash : backslash;
    if (!end)
        return;
    end[1] = '\0';
    SetCurrentDirectoryA(path);
}

} // namespace

int PlayerMain()
{
    MakeProgramDirectoryCurrent();
    CPlayer* player = new CPlayer();

    CFile* file = new CFile();
    if (!file->Create(SCRIPT_NAME, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS)) {
        file->Release();
        player->Release();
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
    player->Run();
    player->Release();
    delete[] text;
    return 1;
}

} // namespace OrvaneEngine
