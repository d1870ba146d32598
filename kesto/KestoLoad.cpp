/*
 * Holds the object and scene callbacks in separate globals and runs the open and close steps of a
 * load through the one passed in. Opening records that callback in the KestoFile, so closing
 * reaches the same host function even if a setter ran in between.
 */
#include "kesto/KestoLoad.h"

namespace {
KESTO_LOADCALLBACK g_MeshCallback = nullptr;
KESTO_LOADCALLBACK g_SceneCallback = nullptr;
}

extern "C" KESTO_API intptr_t KESTO_SetLoadMeshCallback(KESTO_LOADCALLBACK callback)
{
    g_MeshCallback = callback;
    return reinterpret_cast<intptr_t>(callback);
}

extern "C" KESTO_API intptr_t KESTO_SetLoadSceneCallback(KESTO_LOADCALLBACK callback)
{
    g_SceneCallback = callback;
    return reinterpret_cast<intptr_t>(callback);
}

KESTO_LOADCALLBACK KestoMeshCallback()
{
    return g_MeshCallback;
}

KESTO_LOADCALLBACK KestoSceneCallback()
{
    return g_SceneCallback;
}

char KestoOpenFile(KESTO_LOADCALLBACK callback, const char* name, KestoFile& file)
{
    file = KestoFile();
    if (!callback)
        return 0;
    file.callback = callback;
    file.name = name;
    char opened = char(callback(name, KESTO_LOAD_OPEN, &file.data, &file.size) & 0xFF);
    if (!opened)
        return opened;
    // A null buffer gets size 0 whatever the host reported, so an accepted open without data reads
    // as an empty file.
    if (!file.data)
        file.size = 0;
    return opened;
}

void KestoCloseFile(KestoFile& file)
{
    if (file.callback)
        file.callback(file.name, KESTO_LOAD_CLOSE, &file.data, &file.size);
}
