#pragma once

#include <string>

namespace OrvaneEngine {

// Why a file that a script names does not open, in words for the demo maker: it is tried again
// through CFile, so from the installed archive when there is one, from the disk otherwise.
class CFileProblem {
public:
    // Empty when the file opens. archiveName is the archive's file name as the script gives it,
    // used in the text when an archive is installed.
    static std::string Describe(const char* name, const char* archiveName);
};

} // namespace OrvaneEngine
