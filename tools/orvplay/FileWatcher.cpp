/*
 * Detects file changes by comparing a fresh directory lookup with the state remembered for each
 * name. m_Names and m_States run in parallel by index, so SetFiles replaces both together and Poll
 * updates only the states.
 */
#include "tools/orvplay/FileWatcher.h"

#include "platform/win32/win32.h"

namespace OrvanePlay {

namespace {

std::int64_t Join(DWORD high, DWORD low)
{
    // Widened before the shift, since a 32-bit value cannot be shifted by 32; high 1 and low 5
    // give 4294967301.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

} // namespace

void CFileWatcher::SetFiles(const std::vector<std::string>& names)
{
    std::vector<SState> states;
    states.reserve(names.size());
    for (const std::string& name : names) {
        std::size_t known = 0;
        while (known < m_Names.size() && m_Names[known] != name)
            ++known;
        states.push_back(known < m_Names.size() ? m_States[known] : Look(name));
    }
    m_Names = names;
    m_States = std::move(states);
}

std::vector<std::string> CFileWatcher::Poll()
{
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        const SState now = Look(m_Names[i]);
        if (!(now == m_States[i])) {
            m_States[i] = now;
            changed.push_back(m_Names[i]);
        }
    }
    return changed;
}

// Through the platform's directory search, which finds Windows names on this file system.
CFileWatcher::SState CFileWatcher::Look(const std::string& name)
{
    SState state;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(name.c_str(), &found);
    // A file that is not found keeps the default state, so appearing and vanishing show up as
    // ordinary differences.
    if (search == INVALID_HANDLE_VALUE)
        return state;
    FindClose(search);
    state.exists = true;
    state.size = Join(found.nFileSizeHigh, found.nFileSizeLow);
    state.modified = Join(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime);
    return state;
}

} // namespace OrvanePlay
