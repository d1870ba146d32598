// The command line and the current directory.
#include "platform/win32/ArgumentQuoting.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/win32.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct SCommandLine {
    std::mutex mutex;
    std::string text;
    bool ready = false; // text holds an override or the line built from the arguments
};

SCommandLine& CommandLine()
{
    // Never destroyed, so a pointer from GetCommandLineA can still be read by static destructors
    // at exit.
    static SCommandLine* line = new SCommandLine;
    return *line;
}

// The process arguments as the kernel keeps them: each one ended by a zero byte.
std::vector<std::string> ProcessArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // An empty argument is kept and the last zero byte adds none: "a\0\0b\0" gives "a", "" and
    // "b".
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

bool CurrentDirectory(std::string& path)
{
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // Only ERANGE means the buffer is too small, and it then doubles from 256 to 512 and on.
        // After other errors path is left as it was and the caller reads errno.
        if (errno != ERANGE)
            return false;
        buffer.resize(buffer.size() * 2);
    }
    path = buffer.data();
    return true;
}

} // namespace

// The line is built on the first call and kept. The result points into the shared string, so it
// holds only until OrvSetCommandLine changes the text.
LPSTR GetCommandLineA()
{
    SCommandLine& line = CommandLine();
    std::lock_guard lock(line.mutex);
    if (!line.ready) {
        line.text = OrvaneWin32::JoinCommandLine(ProcessArguments());
        line.ready = true;
    }
    return line.text.data();
}

void OrvSetCommandLine(LPCSTR commandLine)
{
    SCommandLine& line = CommandLine();
    std::lock_guard lock(line.mutex);
    line.text = commandLine ? commandLine : "";
    // Null drops the override, and the next GetCommandLineA builds the line from the process
    // arguments again. An empty string is an override like any other.
    line.ready = commandLine != nullptr;
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!*pathName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = OrvaneWin32::NativePath(pathName);
    if (::chdir(path.c_str()) != 0) {
        // Saved first, because the stat below may overwrite errno.
        int error = errno;
        struct stat info;
        // ENOTDIR has two causes. If the path itself names a file, stat succeeds and the error is
        // ERROR_DIRECTORY; if a file stands in the middle, as in "a.txt/b", stat fails too and the
        // general mapping decides.
        if (error == ENOTDIR && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            SetLastError(ERROR_DIRECTORY);
        else
            OrvaneWin32::SetLastErrorForPath(error, path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    std::string path;
    if (!CurrentDirectory(path)) {
        SetLastError(OrvaneWin32::ErrorFromErrno(errno));
        return 0;
    }
    // Too small: nothing is written and the result is the size needed with the terminator.
    if (!buffer || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    // On success the terminator is not counted: "/tmp" needs a buffer of 5 and returns 4.
    return static_cast<DWORD>(path.size());
}
