// Helpers shared by every test program.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace OrvaneTest {

// ../shared/corpus of the checkout, or an empty path when it is absent (tests then skip).
std::filesystem::path CorpusDir();

// The most memory the process has had resident so far, in bytes: a call that must not
// allocate much leaves it nearly where it was.
long long PeakResidentBytes();

// Polls every 10 ms until the condition holds or the deadline passes; true when it held. Tests
// of real-time output wait on what they check, not on wall time: a loaded machine may be
// slow, never wrong.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A fresh empty directory for one test, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }
    void WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_Path;
};

} // namespace OrvaneTest
