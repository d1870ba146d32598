// The scene exports: loading and releasing a scene, and resolving the item ids its records hold.
#include "kesto/KestoLoad.h"
#include "kesto/KestoRecords.h"
#include "kesto/LwsReader.h"
#include "kesto/LwsRecords.h"

#include <cstdint>
#include <new>

namespace {

// An index of zero or less gives the head's name, one past the end gives null. The string belongs
// to the record and goes with the scene.
template <class T>
const char* UniqueNameAt(const T* head, int index)
{
    for (; head && index > 0; --index)
        head = head->next;
    return head ? head->uniqueName : nullptr;
}

const KESTO_OBJECT* ObjectAt(const KESTO_LWS* scene, int index)
{
    const KESTO_OBJECT* object = scene->objects;
    for (; object && index > 0; --index)
        object = object->next;
    return object;
}

} // namespace

extern "C" KESTO_API char KESTO_LoadScene(const char* fileName, KESTO_LWS** out)
{
    if (!out)
        return 0;
    KestoFile file;
    const char opened = KestoOpenFile(KestoSceneCallback(), fileName, file);
    // *out is still untouched here; once the scene exists it belongs to the caller, who gives it
    // back through KESTO_LwsRelease.
    if (!opened)
        return opened;

    KESTO_LWS* scene = KestoNew<KESTO_LWS>();
    if (!scene) {
        KestoCloseFile(file);
        return 0;
    }
    *out = scene;
    scene->fileName = KestoCopyString(fileName);
    // About 5 KB of line and token buffers: on the heap, not the caller's stack.
    CLwsReader* reader = new (std::nothrow)
        CLwsReader(static_cast<const unsigned char*>(file.data), file.size, scene);
    if (reader) {
        reader->Read();
        delete reader;
    }
    KestoCloseFile(file);
    return 1;
}

extern "C" KESTO_API void KESTO_LwsRelease(KESTO_LWS* scene)
{
    LwsFreeScene(scene);
}

extern "C" KESTO_API int KESTO_ResolveType(int id)
{
    // The top four bits are the type. The unsigned shift keeps an id with its highest bit set from
    // turning negative: 0x80000000 gives 8, not -8.
    return int(std::uint32_t(id) >> 28);
}

extern "C" KESTO_API int KESTO_ResolveIndex(int id)
{
    return id & 0xFFFF;
}

extern "C" KESTO_API int KESTO_ResolveBoneIndex(int id)
{
    if (KESTO_ResolveType(id) != KESTO_ITEM_BONE)
        return -1;
    // Bits 16 to 27 hold the bone and the low 16 its object: an id ending in 0030002 means bone 3
    // of object 2.
    return (id >> 16) & 0xFFF;
}

extern "C" KESTO_API const char* KESTO_ResolveParentUniqueName(const KESTO_LWS* scene, int id)
{
    if (!scene)
        return nullptr;
    const int index = KESTO_ResolveIndex(id);
    switch (KESTO_ResolveType(id)) {
    // Nulls and meshes share one list, so index 2 counts both and may be helper(1).
    case KESTO_ITEM_OBJECT: return UniqueNameAt(scene->objects, index);
    case KESTO_ITEM_LIGHT: return UniqueNameAt(scene->lights, index);
    case KESTO_ITEM_CAMERA: return UniqueNameAt(scene->cameras, index);
    case KESTO_ITEM_BONE: {
        const KESTO_OBJECT* object = ObjectAt(scene, index);
        return object ? UniqueNameAt(object->bones, KESTO_ResolveBoneIndex(id)) : nullptr;
    }
    default: return nullptr;
    }
}

// Target and parent ids have the same layout, so one lookup serves both.
extern "C" KESTO_API const char* KESTO_ResolveTargetUniqueName(const KESTO_LWS* scene, int id)
{
    return KESTO_ResolveParentUniqueName(scene, id);
}
