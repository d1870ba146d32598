// Helpers shared by every test program.
#pragma once

#include <filesystem>
#include <string>

namespace OrvaneTest {

// ../shared/corpus of the checkout, or an empty path when it is absent (tests then skip).
std::filesystem::path CorpusDir();

// The most memory the process has had resident so far, in bytes: a call that must not
// allocate much leaves it nearly where it was.
long long PeakResidentBytes();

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
