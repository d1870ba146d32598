#pragma once

#include <cstdio>
#include <string>

namespace OrvanePack {

// The output is written under a temporary name beside its final path and renamed over it only
// when complete, so a failed run never leaves a half-written archive. Until Commit the
// destructor removes the temporary file.
class CTempOutput {
public:
    CTempOutput() = default;
    ~CTempOutput();
    CTempOutput(const CTempOutput&) = delete;
    CTempOutput& operator=(const CTempOutput&) = delete;

    bool Open(const std::string& finalPath, std::string& error);
    std::FILE* File() const { return m_File; }
    // Closes, sets the permission bits and renames into place.
    bool Commit(unsigned mode, std::string& error);

private:
    std::string m_FinalPath;
    std::string m_TempPath;
    std::FILE* m_File = nullptr;
};

} // namespace OrvanePack
