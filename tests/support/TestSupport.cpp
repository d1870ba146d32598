/*
 * Finds the test corpus, reads the process's peak memory and gives each test a scratch directory
 * that its destructor deletes with whatever was written there.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/resource.h>

namespace OrvaneTest {

std::filesystem::path CorpusDir()
{
    std::filesystem::path dir(ORV_CORPUS_DIR);
    std::error_code error;
    return std::filesystem::is_directory(dir, error) ? dir : std::filesystem::path();
}

long long PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024; // Linux counts in KiB
}

TempDir::TempDir()
{
    std::random_device random;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the directory already exists, so a name taken by another
    // test draws a new number instead of sharing files.
    for (;;) {
        m_Path = base / ("orvtest-" + std::to_string(random()));
        if (std::filesystem::create_directory(m_Path))
            break;
    }
}

TempDir::~TempDir()
{
    // With an error code a failed removal is ignored rather than thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}

void TempDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path file = m_Path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace OrvaneTest
