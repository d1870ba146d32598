#include "engine/io/RarReader.h"

namespace OrvaneEngine {

namespace {

DWORD g_ArchiveOffset = 0;

} // namespace

void RarSetOffset(DWORD offset)
{
    g_ArchiveOffset = offset;
}

DWORD RarGetOffset()
{
    return g_ArchiveOffset;
}

// The RAR 2.0 container is not read yet: nothing is listed.
int RarList(const char* /*path*/, RarEntry** list)
{
    if (list != nullptr)
        *list = nullptr;
    return 0;
}

// The RAR 2.0 container is not read yet: nothing is extracted.
int RarExtract(void** data, DWORD* size, const char* /*name*/, const char* /*path*/,
               const char* /*password*/)
{
    if (data != nullptr)
        *data = nullptr;
    if (size != nullptr)
        *size = 0;
    return 0;
}

} // namespace OrvaneEngine
