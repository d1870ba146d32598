#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvanePack {

struct SInputFile {
    std::filesystem::path path;
    std::string name;  // member name: path below the given directory, backslashes
    std::uint64_t size = 0;
};

// Turns the command line's files and directories into the members to pack, in a stable order
// (directories sorted by path). Files that are the same as one of the excluded paths (the
// output, the file appended to) are left out.
class CInputList {
public:
    static bool Collect(const std::vector<std::string>& inputs, const std::vector<std::filesystem::path>& excluded,
                        std::vector<SInputFile>& files, std::string& error);

    // The name as the player compares it: letters upper-cased, '/' as '\'.
    static std::string LookupKey(const std::string& name);

private:
    static bool AddDirectory(const std::filesystem::path& directory, const std::vector<std::filesystem::path>& excluded,
                             std::vector<SInputFile>& files, std::string& error);
    static bool IsExcluded(const std::filesystem::path& path, const std::vector<std::filesystem::path>& excluded);
};

} // namespace OrvanePack
