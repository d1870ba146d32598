/*
 * Splits paths at the drive and last separator, and joins one path's directory to another's file
 * name; both splitters rest on DirectoryLength, so the two parts always make up the whole path.
 */
#include "engine/import/ImportPath.h"

#include <cstring>

namespace OrvaneEngine {

std::size_t CImportPath::DirectoryLength(const char* path)
{
    if (!path)
        return 0;
    std::size_t length = 0;
    if (path[0] != '\0' && path[1] == ':')
        length = 2;
    // Each separator moves the end forward, so the last one wins: "C:\obj/ship.lwo" gives 7.
    for (std::size_t i = length; path[i] != '\0'; ++i) {
        if (path[i] == '/' || path[i] == '\\')
            length = i + 1;
    }
    return length;
}

const char* CImportPath::FileName(const char* path)
{
    return path ? path + DirectoryLength(path) : nullptr;
}

bool CImportPath::Beside(const char* beside, const char* name, char* buffer, std::size_t size)
{
    if (!beside || !name || !buffer || size == 0)
        return false;
    const std::size_t directory = DirectoryLength(beside);
    const char* file = FileName(name);
    const std::size_t fileLength = std::strlen(file);
    // The directory gets room first and the file name what is left, with one byte kept for the
    // terminator.
    std::size_t written = directory < size - 1 ? directory : size - 1;
    std::memcpy(buffer, beside, written);
    const std::size_t rest = size - 1 - written;
    const std::size_t copied = fileLength < rest ? fileLength : rest;
    std::memcpy(buffer + written, file, copied);
    buffer[written + copied] = '\0';
    return true;
}

} // namespace OrvaneEngine
