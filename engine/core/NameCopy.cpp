/*
 * Replaces an owned string, copying the new text before deleting the old, since name may point
 * into it.
 */
#include "engine/core/NameCopy.h"

#include <cstring>

namespace OrvaneEngine {

void SetNameCopy(char*& slot, const char* name)
{
    char* copy = nullptr;
    if (name) {
        const std::size_t size = std::strlen(name) + 1;
        copy = new char[size];
        std::memcpy(copy, name, size);
    }
    delete[] slot;
    slot = copy;
}

} // namespace OrvaneEngine
