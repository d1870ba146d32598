#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OrvanePlay {

// Watches files by polling: a file changed when its modification time or size differs from
// the last look, or it appeared or vanished. Names are Windows names as the demo opens them
// ('\' or '/', letter case ignored), relative to the current directory.
class CFileWatcher {
public:
    // The files to watch from now on. Files watched already keep the state last seen, so a
    // change made while the list was being worked out is not lost; new ones are looked at now.
    void SetFiles(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFiles() const { return m_Names; }

    // The watched files that changed since the last look; their new state is the one compared
    // next time.
    std::vector<std::string> Poll();

private:
    struct SState {
        bool exists = false;
        std::int64_t size = 0;
        std::int64_t modified = 0;  // 100 ns units

        bool operator==(const SState&) const = default;
    };
    static SState Look(const std::string& name);

    std::vector<std::string> m_Names;
    std::vector<SState> m_States;
};

} // namespace OrvanePlay
