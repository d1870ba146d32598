/*
 * Loads libfmod.so from ORV_BIN_DIR on the first call and looks up the functions the tests call
 * directly. Later calls return the same struct, and the module handle is not freed here.
 */
#include "tests/support/OfflineSoundLibrary.h"

#include <string>

namespace OrvaneTest {

const SOfflineSoundLibrary& OfflineSoundLibrary()
{
    static const SOfflineSoundLibrary library = [] {
        SOfflineSoundLibrary loaded;
        loaded.module = LoadLibraryA((std::string(ORV_BIN_DIR) + "/libfmod.so").c_str());
        // Without a module the pointers keep their null defaults, so callers must check before
        // calling through them.
        if (loaded.module) {
            loaded.setOfflineOutput =
                OrvProcCast<signed char (*)(signed char)>(GetProcAddress(loaded.module, "OrvFmod_SetOfflineOutput"));
            loaded.render = OrvProcCast<int (*)(short*, int)>(GetProcAddress(loaded.module, "OrvFmod_Render"));
            loaded.getSfxMasterVolume =
                OrvProcCast<int (*)()>(GetProcAddress(loaded.module, "FSOUND_GetSFXMasterVolume"));
            loaded.setSfxMasterVolume =
                OrvProcCast<void (*)(int)>(GetProcAddress(loaded.module, "FSOUND_SetSFXMasterVolume"));
        }
        return loaded;
    }();
    return library;
}

} // namespace OrvaneTest
