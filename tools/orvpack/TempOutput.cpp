/*
 * Writes to a mkstemp file next to the target, flushes it to disk and renames it over the target;
 * m_TempPath stays set for as long as the destructor has a file to remove.
 */
#include "tools/orvpack/TempOutput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace OrvanePack {

CTempOutput::~CTempOutput()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    if (!m_TempPath.empty())
        ::unlink(m_TempPath.c_str());
}

bool CTempOutput::Open(const std::string& finalPath, std::string& error)
{
    m_FinalPath = finalPath;
    std::string pattern = finalPath + ".orvpack-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write '" + finalPath + "': " + std::strerror(errno);
        return false;
    }
    // Recorded before fdopen, so that the destructor removes the file if that fails.
    m_TempPath = name.data();
    m_File = ::fdopen(fd, "wb");
    if (m_File == nullptr) {
        error = "cannot write '" + finalPath + "': " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

bool CTempOutput::Commit(unsigned mode, std::string& error)
{
    // The data is synced to disk before the rename gives it the final name.
    const bool written = std::fflush(m_File) == 0 && ::fsync(::fileno(m_File)) == 0;
    // fclose may change errno, so the reason for a failed flush is kept.
    const int savedErrno = errno;
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (!written || !closed) {
        error = "cannot write '" + m_FinalPath + "': " + std::strerror(written ? errno : savedErrno);
        return false;
    }
    ::chmod(m_TempPath.c_str(), static_cast<mode_t>(mode));
    if (::rename(m_TempPath.c_str(), m_FinalPath.c_str()) != 0) {
        error = "cannot write '" + m_FinalPath + "': " + std::strerror(errno);
        return false;
    }
    // Emptied only after a successful rename, so a failed one still gets cleaned up.
    m_TempPath.clear();
    return true;
}

} // namespace OrvanePack
