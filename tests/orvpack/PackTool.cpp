/*
 * Turns argument lists into shell commands for orvpack and unar, and brings trees and archives
 * into one form, a map from stored name to bytes, that tests can compare. Commands have their
 * arguments quoted, run through the shell and leave their output in scratch files, which are then
 * read back. Reading through CArchive happens in this process instead, and each return path
 * releases the archive object. Nothing is kept between calls, but the scratch files have fixed
 * names, so two runs at once need separate scratch directories.
 */
#include "tests/orvpack/PackTool.h"

#include "engine/io/Archive.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace OrvaneTest {

using namespace OrvaneEngine;
namespace fs = std::filesystem;

// Inside single quotes the shell leaves all else alone. A quote in the text closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text becomes '', so it
// still counts as an argument.
std::string PackTool::Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

int PackTool::System(const std::string& command)
{
    const int status = std::system(command.c_str());
    // -1 stands for a command that did not exit normally and equals no real exit code. A program
    // the shell cannot find gives 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string PackTool::ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PackTool::WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

SToolResult PackTool::Run(const std::vector<std::string>& arguments, const fs::path& scratch)
{
    std::string command = Quote(std::string(ORV_BIN_DIR) + "/orvpack");
    for (const std::string& argument : arguments)
        command += " " + Quote(argument);
    const fs::path out = scratch / "orvpack.out";
    const fs::path err = scratch / "orvpack.err";
    // With /dev/null as input, a tool that asks a question gets end of file instead of waiting.
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    SToolResult result;
    result.exitCode = System(command);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

bool PackTool::HaveUnar()
{
    return System("command -v unar >/dev/null 2>&1") == 0;
}

FileMap PackTool::ReadTree(const fs::path& directory)
{
    FileMap files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file())
            continue;
        std::string name;
        // Joins the path parts with backslashes, so sub/file becomes sub\file as archives store
        // it. Directories are skipped, so an empty one leaves no trace.
        for (const fs::path& part : entry.path().lexically_relative(directory))
            name += (name.empty() ? "" : "\\") + part.string();
        files[name] = ReadFile(entry.path());
    }
    return files;
}

bool PackTool::Unar(const fs::path& archive, const std::string& password, const fs::path& scratch, FileMap& files,
                    std::string& log)
{
    const fs::path target = scratch / "unar-out";
    // Files left from an earlier extraction would be counted as members of this archive.
    fs::remove_all(target);
    fs::create_directories(target);
    const fs::path logFile = scratch / "unar.log";
    std::string command = "unar -q -f -D -o " + Quote(target.string());
    // An empty password means none, and -p is then left out.
    if (!password.empty())
        command += " -p " + Quote(password);
    command += " " + Quote(archive.string()) + " >" + Quote(logFile.string()) + " 2>&1 </dev/null";
    const int code = System(command);
    log = ReadFile(logFile);
    // The files are collected even when unar fails, so a caller can still see what came out.
    files = ReadTree(target);
    fs::remove_all(target);
    return code == 0;
}

bool PackTool::ReadMember(const fs::path& archivePath, const char* password, unsigned offset, const std::string& name,
                          std::string& bytes)
{
    CArchive* archive = new CArchive();
    bool ok = archive->Create(archivePath.c_str(), password, offset) && archive->CreateFileA(name.c_str());
    bytes.clear();
    if (ok) {
        DWORD size = 0;
        void* block = archive->Load(&size);
        // A null block leaves bytes empty without failing the call: the result tells whether the
        // member could be opened.
        if (block != nullptr) {
            bytes.assign(static_cast<const char*>(block), size);
            delete[] static_cast<char*>(block);
        }
    }
    archive->Release();
    return ok;
}

bool PackTool::ReadArchive(const fs::path& archivePath, const char* password, unsigned offset, FileMap& files,
                           std::string& problem)
{
    files.clear();
    CArchive* archive = new CArchive();
    if (!archive->Create(archivePath.c_str(), password, offset)) {
        problem = "Create failed";
        archive->Release();
        return false;
    }
    bool ok = true;
    for (int i = 0; i < archive->GetFileCount(); ++i) {
        char name[260] = {};
        if (archive->GetFile(i, name) == nullptr || !archive->CreateFileA(name)) {
            // Stops at the first member that cannot be opened; files then holds those read before
            // it.
            problem = std::string("cannot open member ") + name;
            ok = false;
            break;
        }
        DWORD size = 0;
        void* block = archive->Load(&size);
        std::string bytes;
        if (block != nullptr) {
            bytes.assign(static_cast<const char*>(block), size);
            delete[] static_cast<char*>(block);
        }
        // Stored even without data, so that empty members count in comparisons.
        files[name] = bytes;
    }
    archive->Release();
    return ok;
}

} // namespace OrvaneTest
