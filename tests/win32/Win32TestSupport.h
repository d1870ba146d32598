// Helpers of the Win32 layer's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace OrvaneTest {

// Restores the current directory when the test is done with it.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() : m_Saved(std::filesystem::current_path()) {}
    ~CurrentDirectoryGuard()
    {
        std::error_code error;
        std::filesystem::current_path(m_Saved, error);
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::filesystem::path m_Saved;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace OrvaneTest
