// Runs bin/orvpack and unar for the packer tests, and reads archives back through CArchive.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace OrvaneTest {

struct SToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Files below a directory: member-style name ("sub\\file") to bytes.
using FileMap = std::map<std::string, std::string>;

class PackTool {
public:
    // bin/orvpack with the arguments; output captured in files of scratch.
    static SToolResult Run(const std::vector<std::string>& arguments, const std::filesystem::path& scratch);
    static bool HaveUnar();
    // unar extracts archive into a fresh directory below scratch; the files found there.
    static bool Unar(const std::filesystem::path& archive, const std::string& password,
                     const std::filesystem::path& scratch, FileMap& files, std::string& log);

    static FileMap ReadTree(const std::filesystem::path& directory);
    static std::string ReadFile(const std::filesystem::path& path);
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes);

    // Every member of the archive through CArchive; false when Create or an open fails.
    static bool ReadArchive(const std::filesystem::path& archive, const char* password, unsigned offset,
                            FileMap& files, std::string& problem);
    // One member through CArchive (name as the player would ask for it).
    static bool ReadMember(const std::filesystem::path& archive, const char* password, unsigned offset,
                           const std::string& name, std::string& bytes);

private:
    static std::string Quote(const std::string& text);
    static int System(const std::string& command);
};

} // namespace OrvaneTest
