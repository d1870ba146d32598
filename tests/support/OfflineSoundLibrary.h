// The sound library (bin/libfmod.so) loaded by a test itself, so that its offline output setting
// stays while the devices under test load and unload the library.
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneTest {

struct SOfflineSoundLibrary {
    HMODULE module = nullptr;
    signed char (*setOfflineOutput)(signed char) = nullptr;
    int (*render)(short*, int) = nullptr;
    int (*getSfxMasterVolume)() = nullptr;
    void (*setSfxMasterVolume)(int) = nullptr;
};

// Loaded once per process; every pointer is null when the library is not built.
const SOfflineSoundLibrary& OfflineSoundLibrary();

} // namespace OrvaneTest
