/*
 * Expands the command's inputs into the list of files to pack, each with its path, stored name and
 * size. Collect takes the inputs in the order given, hands directories to AddDirectory, and checks
 * the names only once the list is complete, since two different inputs can clash. On failure error
 * holds the message, and files may already contain entries from earlier inputs.
 */
#include "tools/orvpack/InputList.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace OrvanePack {

namespace fs = std::filesystem;

namespace {

// The player's stored-name buffer holds 259 characters.
constexpr size_t LONGEST_NAME = 259;

// Joins the parts with backslashes whatever separator the platform uses: gfx/a.png becomes
// gfx\a.png.
std::string MemberName(const fs::path& relative)
{
    std::string name;
    for (const fs::path& part : relative) {
        if (!name.empty())
            name += '\\';
        name += part.string();
    }
    return name;
}

std::string Describe(const fs::path& path, const std::error_code& code)
{
    return "cannot read '" + path.string() + "': " + code.message();
}

} // namespace

// For comparing only; the stored name keeps its case. "gfx/a.png" and "GFX\A.PNG" give the same
// key.
std::string CInputList::LookupKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Compares the files themselves and not the spelling, so "out.rar" and "./out.rar" match. A
// comparison that fails, for instance because neither file exists, counts as not excluded.
bool CInputList::IsExcluded(const fs::path& path, const std::vector<fs::path>& excluded)
{
    for (const fs::path& other : excluded) {
        std::error_code code;
        if (fs::equivalent(path, other, code))
            return true;
    }
    return false;
}

bool CInputList::AddDirectory(const fs::path& directory, const std::vector<fs::path>& excluded,
                              std::vector<SInputFile>& files, std::string& error)
{
    // Collected apart from files, so sorting touches this directory alone and a failure adds
    // nothing from it.
    std::vector<SInputFile> found;
    std::error_code code;
    fs::recursive_directory_iterator it(directory, code);
    if (code) {
        error = Describe(directory, code);
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (code) {
            error = Describe(it->path(), code);
            return false;
        }
        const fs::path path = it->path();
        // Directories get no entry of their own, so an empty one leaves no trace in the list.
        if (!it->is_regular_file(code) || IsExcluded(path, excluded))
            continue;
        SInputFile file;
        file.path = path;
        // Relative to the directory given, whose own name is therefore not part of the stored
        // name.
        file.name = MemberName(path.lexically_relative(directory));
        file.size = it->file_size(code);
        if (code) {
            error = Describe(path, code);
            return false;
        }
        found.push_back(file);
    }
    // An increment that fails turns the iterator into the end iterator, so the loop stops without
    // seeing the error; it is picked up here.
    if (code) {
        error = Describe(directory, code);
        return false;
    }
    // Directory order is unspecified; sorting gives the same list on every run.
    std::sort(found.begin(), found.end(), [](const SInputFile& a, const SInputFile& b) { return a.name < b.name; });
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

bool CInputList::Collect(const std::vector<std::string>& inputs, const std::vector<fs::path>& excluded,
                         std::vector<SInputFile>& files, std::string& error)
{
    for (const std::string& input : inputs) {
        const fs::path path(input);
        std::error_code code;
        const fs::file_status status = fs::status(path, code);
        if (code) {
            error = Describe(path, code);
            return false;
        }
        if (fs::is_directory(status)) {
            if (!AddDirectory(path, excluded, files, error))
                return false;
        } else if (fs::is_regular_file(status)) {
            // An excluded file is skipped without an error even when it is named directly.
            if (IsExcluded(path, excluded))
                continue;
            SInputFile file;
            file.path = path;
            // Only the last part of the path is kept, so a/x.png and b/X.PNG clash in the check
            // below.
            file.name = path.filename().string();
            file.size = fs::file_size(path, code);
            if (code) {
                error = Describe(path, code);
                return false;
            }
            files.push_back(file);
        } else {
            error = "cannot read '" + input + "': not a regular file or directory";
            return false;
        }
    }
    std::set<std::string> keys;
    for (const SInputFile& file : files) {
        if (file.name.size() > LONGEST_NAME) {
            error = "member name longer than 259 characters: '" + file.name + "'";
            return false;
        }
        if (!keys.insert(LookupKey(file.name)).second) {
            error = "two inputs give the member name '" + file.name + "' (names are compared ignoring case)";
            return false;
        }
    }
    return true;
}

} // namespace OrvanePack
