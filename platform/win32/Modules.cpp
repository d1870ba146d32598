// Modules over the dynamic loader. An HMODULE is the loader's handle of the library; the layer
// keeps a table of the handles it gave out with their load counts, so that FreeLibrary and
// GetProcAddress refuse a handle that is not (or no longer) loaded instead of crashing.
//
// LoadLibraryA tries the name as written and, for "X.dll", "libX.so" and "X.so", in each place
// before the next: (1) as a file, a relative name from the current directory, letter case
// ignored; (2) for a name without a directory, the directory of the platform library, case
// ignored; (3) for such a name, the loader's own search. A file that is found but does not load
// ends the search with ERROR_BAD_EXE_FORMAT.
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct SModuleTable {
    std::mutex mutex;
    std::map<void*, int> loadCounts; // loader handle -> LoadLibraryA calls not yet freed
};

// Never destroyed: destructors of other static objects may still free their libraries.
SModuleTable& Modules()
{
    static SModuleTable* table = new SModuleTable;
    return *table;
}

thread_local std::string t_ModuleError;

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool EndsWithIgnoringCase(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           OrvaneWin32::EqualIgnoringCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The name as written, then for "X.dll" the Linux forms "libX.so" and "X.so".
std::vector<std::string> CandidateNames(const std::string& name)
{
    std::vector<std::string> names{name};
    if (EndsWithIgnoringCase(name, ".dll")) {
        std::size_t slash = name.find_last_of('/');
        std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        std::string directory = name.substr(0, start);
        std::string base = name.substr(start, name.size() - 4 - start);
        if (!base.empty()) {
            names.push_back(directory + "lib" + base + ".so");
            names.push_back(directory + base + ".so");
        }
    }
    return names;
}

HMODULE Register(void* handle)
{
    std::lock_guard lock(Modules().mutex);
    ++Modules().loadCounts[handle];
    SetLastError(ERROR_SUCCESS);
    return static_cast<HMODULE>(handle);
}

bool IsLoaded(HMODULE module)
{
    std::lock_guard lock(Modules().mutex);
    return Modules().loadCounts.count(module) != 0;
}

void* OpenLibrary(const std::string& name)
{
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        t_ModuleError = error ? error : "the library could not be loaded";
    }
    return handle;
}

enum class FileSearch { NotFound, Loaded, Broken };

// Loads the first candidate that is a file in the directory ("": the current directory).
FileSearch LoadFile(const std::string& directory, const std::vector<std::string>& candidates, HMODULE& module)
{
    for (const std::string& candidate : candidates) {
        std::string name = directory.empty() ? candidate : directory + "/" + candidate;
        std::string path = OrvaneWin32::NativePath(name);
        if (!IsRegularFile(path))
            continue;
        if (path.front() != '/')
            path = CurrentDirectory() + "/" + path;
        void* handle = OpenLibrary(path);
        if (!handle)
            return FileSearch::Broken;
        module = Register(handle);
        return FileSearch::Loaded;
    }
    return FileSearch::NotFound;
}

// The handle of the main program, as GetModuleHandleA(null) gives it.
void* MainProgram()
{
    static void* handle = ::dlopen(nullptr, RTLD_NOW);
    return handle;
}

link_map* LinkMapOf(void* handle)
{
    link_map* map = nullptr;
    return ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}

// "_Name@12", "@Name@12" and "Name@12" undecorated to "Name"; nothing for other names.
std::optional<std::string> Undecorated(std::string_view name)
{
    std::size_t at = name.find_last_of('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == name.size())
        return std::nullopt;
    if (name.find_first_not_of("0123456789", at + 1) != std::string_view::npos)
        return std::nullopt;
    std::size_t start = (name[0] == '_' || name[0] == '@') ? 1 : 0;
    if (at <= start)
        return std::nullopt;
    return std::string(name.substr(start, at - start));
}

// The symbol when the module itself defines it: like Windows, which looks only at the exports
// of that DLL, a name that the loader finds in one of the module's dependencies does not count.
FARPROC FindExport(void* handle, const std::string& name)
{
    void* symbol = ::dlsym(handle, name.c_str());
    if (!symbol)
        return nullptr;
    Dl_info info;
    link_map* owner = nullptr;
    if (::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
        owner != LinkMapOf(handle))
        return nullptr;
    return reinterpret_cast<FARPROC>(symbol);
}

// The absolute directory of this library, "" when the loader cannot tell.
const std::string& PlatformDirectory()
{
    static const std::string* directory = new std::string([] {
        Dl_info info;
        if (::dladdr(reinterpret_cast<void*>(&LoadLibraryA), &info) == 0 || !info.dli_fname)
            return std::string();
        char* real = ::realpath(info.dli_fname, nullptr);
        if (!real)
            return std::string();
        std::string path(real);
        std::free(real);
        std::size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }());
    return *directory;
}

std::string ExecutablePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return "";
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

HMODULE LoadLibraryA(LPCSTR fileName)
{
    t_ModuleError.clear();
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string name(fileName);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::vector<std::string> candidates = CandidateNames(name);

    // First the files themselves: relative names from the current directory.
    HMODULE module = nullptr;
    FileSearch search = LoadFile("", candidates, module);
    if (search == FileSearch::NotFound && name.find('/') == std::string::npos) {
        // Then the directory of the platform library, which is the demo directory. The loader
        // would look there through the library's RUNPATH, but not when AddressSanitizer's
        // dlopen interceptor stands between: so it is looked at here.
        if (!PlatformDirectory().empty())
            search = LoadFile(PlatformDirectory(), candidates, module);
    }
    if (search == FileSearch::Loaded)
        return module;
    if (search == FileSearch::Broken) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }

    if (name.find('/') == std::string::npos) {
        // Last the loader's own search: libraries already loaded, LD_LIBRARY_PATH, the system
        // directories.
        for (const std::string& candidate : candidates) {
            if (void* handle = OpenLibrary(candidate)) {
                t_ModuleError.clear();
                return Register(handle);
            }
        }
    }
    if (t_ModuleError.empty())
        t_ModuleError = name + ": no such library";
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName) {
        void* handle = MainProgram();
        std::lock_guard lock(Modules().mutex);
        Modules().loadCounts.try_emplace(handle, 1);
        return static_cast<HMODULE>(handle);
    }
    // A module loaded with LoadLibraryA, named by its file name ignoring case.
    std::string name(moduleName);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::vector<std::string> candidates = CandidateNames(name.substr(name.find_last_of('/') + 1));
    std::lock_guard lock(Modules().mutex);
    for (const auto& [handle, count] : Modules().loadCounts) {
        link_map* map = LinkMapOf(handle);
        if (!map || !map->l_name)
            continue;
        std::string path(map->l_name);
        std::string file = path.substr(path.find_last_of('/') + 1);
        for (const std::string& candidate : candidates) {
            if (OrvaneWin32::EqualIgnoringCase(file, candidate))
                return static_cast<HMODULE>(handle);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!IsLoaded(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Small values are export ordinals, which ELF libraries do not have.
    if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::string name(procName);
    FARPROC symbol = FindExport(module, name);
    if (!symbol) {
        if (std::optional<std::string> plain = Undecorated(name))
            symbol = FindExport(module, *plain);
    }
    if (!symbol)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return symbol;
}

BOOL FreeLibrary(HMODULE module)
{
    {
        std::lock_guard lock(Modules().mutex);
        auto found = Modules().loadCounts.find(module);
        if (found == Modules().loadCounts.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The main program stays; its handle stays valid.
        if (module == MainProgram())
            return TRUE;
        if (--found->second == 0)
            Modules().loadCounts.erase(found);
    }
    ::dlclose(module);
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::string path;
    if (module) {
        if (!IsLoaded(module)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        link_map* map = LinkMapOf(module);
        if (map && map->l_name)
            path = map->l_name;
    }
    if (path.empty())
        path = ExecutablePath();
    if (!fileName && size > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Too long: cut to size - 1 characters and the terminator, the result is size.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

LPCSTR OrvGetModuleError()
{
    return t_ModuleError.c_str();
}
