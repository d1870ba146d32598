// The fake sound library of tests/modules installed as "fmod.dll" in a fresh current directory.
#pragma once

#include "tests/support/TestSupport.h"
#include "tests/modules/fake_fmod.h"
#include "platform/win32/win32.h"

#include <string>
#include <vector>

namespace OrvaneTest {

// Makes a directory current for the object's lifetime and restores the previous one.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& directory);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::string m_Previous;
};

// A temporary directory, made current, holding a copy of a fake library as "fmod.dll". The
// object keeps a handle of its own on the library (the one the engine loads from there too), so
// that its state can be read and set while the engine loads and unloads it.
class FakeSoundLibrary {
public:
    explicit FakeSoundLibrary(const char* module = "fake_fmod.so");
    ~FakeSoundLibrary();
    FakeSoundLibrary(const FakeSoundLibrary&) = delete;
    FakeSoundLibrary& operator=(const FakeSoundLibrary&) = delete;

    bool Loaded() const { return m_Module != nullptr; }
    HMODULE Module() const { return m_Module; }
    const TempDir& Dir() const { return m_Dir; }

    FakeFmodSettings& Settings();
    // The calls recorded since the last reset, then forgets them.
    std::vector<std::string> TakeCalls();
    void ResetCalls();
    // The bytes handed in for handle #n.
    std::string Data(int handle);
    int StreamBlockIntact(int handle);

    // Gives up the object's own handle, so that the engine's FreeLibrary unloads the library.
    // The calls are then found in CallsAtUnload.
    void ReleaseOwnHandle();
    // What the library had recorded when it was unloaded, "unloaded" last; empty when it was not.
    std::vector<std::string> CallsAtUnload() const;

private:
    template <typename Function>
    Function Lookup(const char* name) const;

    TempDir m_Dir;
    CurrentDirectory m_Current;
    HMODULE m_Module = nullptr;
};

std::vector<std::string> SplitLines(const std::string& text);

} // namespace OrvaneTest
