#pragma once

#include <cstddef>

namespace OrvaneEngine {

// File names as LightWave files carry them: written on their authors' machines, with a drive
// ("C:"), either separator and any letter case. These helpers split such a name the way the
// Windows runtime's _splitpath does, so that a file named by a path of another machine can be
// looked for beside a file that is here.
class CImportPath {
public:
    // Length of the drive and directory part of path: everything up to and including its last
    // '/' or '\\', or its drive ("C:") when it has no separator; 0 for neither or null.
    static std::size_t DirectoryLength(const char* path);
    // The base name and extension: what follows the drive and directory part.
    static const char* FileName(const char* path);
    // The drive and directory of 'beside' followed by the base name and extension of 'name',
    // written into buffer and cut to size - 1 characters. False, writing nothing, when an
    // argument is null or size is 0.
    static bool Beside(const char* beside, const char* name, char* buffer, std::size_t size);
};

} // namespace OrvaneEngine
