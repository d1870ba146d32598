// The load-callback contract shared by KESTO_LoadMesh and KESTO_LoadScene: the two installed
// callbacks (module globals, null at start) and the "ask the host for the whole file, hand it back
// afterwards" steps. KESTO_SetLoadMeshCallback and KESTO_SetLoadSceneCallback are defined in
// KestoLoad.cpp.
#pragma once

#include "kesto/kesto.h"

// One file handed over by the host.
struct KestoFile {
    KESTO_LOADCALLBACK callback = nullptr;
    const char* name = nullptr;
    void* data = nullptr;
    uint32_t size = 0;
};

KESTO_LOADCALLBACK KestoMeshCallback();
KESTO_LOADCALLBACK KestoSceneCallback();

// Ask callback for the file (mode KESTO_LOAD_OPEN). Returns 0 when callback is null, else the low
// byte of the callback's result (nonzero: file.data and file.size hold the buffer).
char KestoOpenFile(KESTO_LOADCALLBACK callback, const char* name, KestoFile& file);

// Hand the buffer back (mode KESTO_LOAD_CLOSE); the result is ignored.
void KestoCloseFile(KestoFile& file);
