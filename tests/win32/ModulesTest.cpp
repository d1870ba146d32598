#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kProbe = fs::path(ORV_TEST_MODULE_DIR) / "win32probe.so";

std::string ModuleFileName(HMODULE module)
{
    char buffer[4096];
    DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
    return std::string(buffer, length);
}

int CallValue(HMODULE module, const char* name)
{
    FARPROC proc = GetProcAddress(module, name);
    return proc ? OrvProcCast<int (*)()>(proc)() : -1;
}

class ModulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kProbe)) << kProbe; }

    // Copies of the probe under other names; each copy is a library of its own to the loader.
    void PlaceProbe(const fs::path& target)
    {
        fs::create_directories(target.parent_path());
        fs::copy_file(kProbe, target);
    }

    void EnterTempDir() { fs::current_path(m_Dir.Path()); }

    OrvaneTest::CurrentDirectoryGuard m_Guard;
    OrvaneTest::TempDir m_Dir;
};

TEST_F(ModulesTest, ExportsAreFoundByNameAndByDecoratedName)
{
    HMODULE module = LoadLibraryA(kProbe.c_str());
    ASSERT_NE(module, nullptr) << OrvGetModuleError();
    EXPECT_STREQ(OrvGetModuleError(), "");

    struct Case {
        const char* name;
        int value; // what ProbeValue-like calls return; -1: not found
    };
    const Case cases[] = {
        {"ProbeValue", 42},
        {"_ProbeValue@0", 42},  // stdcall decoration
        {"ProbeValue@0", 42},   // without the underscore
        {"@ProbeValue@0", 42},  // fastcall decoration
        {"_ProbeValue@16", 42}, // the byte count is not checked
        {"_ProbeValue", -1},    // only the @n form is a decoration
        {"_ProbeValue@", -1},
        {"_ProbeValue@x4", -1},
        {"_@4", -1},
        {"probevalue", -1},     // export names keep their case
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(CallValue(module, c.name), c.value);
        if (c.value < 0) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        }
    }
    auto add = OrvProcCast<int (*)(int, int)>(GetProcAddress(module, "_ProbeAdd@8"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ModulesTest, OnlyTheModulesOwnExportsCount)
{
    HMODULE module = LoadLibraryA(kProbe.c_str());
    ASSERT_NE(module, nullptr) << OrvGetModuleError();
    // The loader reaches the C library through the probe's dependencies; Windows would not
    // look there, and neither does GetProcAddress.
    EXPECT_NE(::dlsym(module, "malloc"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "malloc"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(module, "_malloc@8"), nullptr);
    EXPECT_NE(GetProcAddress(module, "ProbeAdd"), nullptr);
    FreeLibrary(module);
}

TEST_F(ModulesTest, OrdinalsAreNotSupported)
{
    HMODULE module = LoadLibraryA(kProbe.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    FreeLibrary(module);
}

TEST_F(ModulesTest, APlainNameIsLookedUpInTheCurrentDirectory)
{
    fs::current_path(ORV_TEST_MODULE_DIR); // the loader's own search would not find it here
    HMODULE module = LoadLibraryA("WIN32PROBE.SO");
    ASSERT_NE(module, nullptr) << OrvGetModuleError();
    EXPECT_EQ(ModuleFileName(module), fs::canonical(kProbe).string());
    FreeLibrary(module);
}

TEST_F(ModulesTest, TheCurrentDirectoryComesBeforeTheLoadersSearch)
{
    EnterTempDir();
    // Found by the loader's search (the engine library, beside the platform library)...
    HMODULE engine = LoadLibraryA("liborvcore.so");
    ASSERT_NE(engine, nullptr) << OrvGetModuleError();
    EXPECT_EQ(GetProcAddress(engine, "ProbeValue"), nullptr);
    EXPECT_EQ(fs::path(ModuleFileName(engine)).filename(), "liborvcore.so");
    EXPECT_NE(fs::path(ModuleFileName(engine)).parent_path(), fs::canonical(m_Dir.Path()));
    FreeLibrary(engine);

    // ...unless a file of that name is in the current directory.
    PlaceProbe(m_Dir / "liborvcore.so");
    HMODULE local = LoadLibraryA("liborvcore.so");
    ASSERT_NE(local, nullptr) << OrvGetModuleError();
    EXPECT_EQ(CallValue(local, "ProbeValue"), 42);
    EXPECT_EQ(ModuleFileName(local), (fs::canonical(m_Dir.Path()) / "liborvcore.so").string());
    FreeLibrary(local);
}

TEST_F(ModulesTest, PlainNamesAreAlsoLookedUpBesideThePlatformLibrary)
{
    // The demo directory (bin/) holds the platform library; a library placed beside it loads
    // from anywhere, also under AddressSanitizer, whose dlopen interceptor hides the RUNPATH.
    const std::string base = "win32probe-beside-" + std::to_string(::getpid());
    const fs::path beside = fs::path(ORV_BIN_DIR) / ("lib" + base + ".so");
    fs::copy_file(kProbe, beside, fs::copy_options::overwrite_existing);
    struct Remover {
        fs::path path;
        ~Remover() { fs::remove(path); }
    } remover{beside};

    EnterTempDir();
    HMODULE module = LoadLibraryA((base + ".DLL").c_str());
    ASSERT_NE(module, nullptr) << OrvGetModuleError();
    EXPECT_EQ(ModuleFileName(module), fs::canonical(beside).string());
    EXPECT_EQ(CallValue(module, "ProbeValue"), 42);
    FreeLibrary(module);

    // A name with a directory is not looked for there.
    EXPECT_EQ(LoadLibraryA(("./" + base + ".dll").c_str()), nullptr);
}

TEST_F(ModulesTest, DllNamesFallBackToSharedObjectNames)
{
    struct Case {
        std::vector<const char*> files; // placed in the current directory
        const char* requested;
        const char* loaded;
    };
    const Case cases[] = {
        {{"probe.dll"}, "probe.dll", "probe.dll"},
        {{"Probe.DLL"}, "probe.dll", "Probe.DLL"},
        {{"libprobe.so"}, "probe.dll", "libprobe.so"},
        {{"libfmod.so"}, "FMOD.DLL", "libfmod.so"},
        {{"probe.so"}, "Probe.Dll", "probe.so"},
        {{"probe.dll", "libprobe.so", "probe.so"}, "probe.dll", "probe.dll"},
        {{"libprobe.so", "probe.so"}, "probe.dll", "libprobe.so"},
        {{"plugins/libprobe.so"}, "Plugins\\Probe.dll", "plugins/libprobe.so"},
    };
    EnterTempDir();
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Every case in a directory of its own, all kept until the end, so no two copies ever
        // share a path or an inode.
        fs::path dir = fs::canonical(m_Dir.Path()) / std::to_string(caseNumber++);
        for (const char* file : c.files)
            PlaceProbe(dir / file);
        fs::current_path(dir);
        HMODULE module = LoadLibraryA(c.requested);
        ASSERT_NE(module, nullptr) << OrvGetModuleError();
        EXPECT_EQ(ModuleFileName(module), (dir / c.loaded).string());
        EXPECT_EQ(CallValue(module, "ProbeValue"), 42);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST_F(ModulesTest, LibrariesThatAreNotThereOrDoNotLoadFail)
{
    EnterTempDir();
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_STRNE(OrvGetModuleError(), "");
    EXPECT_EQ(LoadLibraryA("sub/missing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // A file that is found but is no library ends the search: the fallback is not tried.
    m_Dir.WriteFile("broken.dll", "this is no ELF file");
    PlaceProbe(m_Dir / "libbroken.so");
    EXPECT_EQ(LoadLibraryA("broken.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    EXPECT_STRNE(OrvGetModuleError(), "");

    // A directory is not a library.
    fs::create_directory(m_Dir / "folder.dll");
    EXPECT_EQ(LoadLibraryA("folder.dll"), nullptr);

    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadLibraryA(""), nullptr);

    // A success clears the message.
    HMODULE module = LoadLibraryA("libbroken.so");
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(OrvGetModuleError(), "");
    FreeLibrary(module);
}

TEST_F(ModulesTest, LoadsAreCountedAndFreedHandlesAreRefused)
{
    HMODULE first = LoadLibraryA(kProbe.c_str());
    HMODULE second = LoadLibraryA(kProbe.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(CallValue(second, "ProbeValue"), 42); // one load is still held
    EXPECT_TRUE(FreeLibrary(second));

    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetProcAddress(first, "ProbeValue"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ModulesTest, GarbageModuleHandlesAreRefused)
{
    int onTheStack = 0;
    const HMODULE handles[] = {reinterpret_cast<HMODULE>(0x1234), reinterpret_cast<HMODULE>(&onTheStack),
                               reinterpret_cast<HMODULE>(INVALID_HANDLE_VALUE)};
    for (HMODULE handle : handles) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(GetProcAddress(handle, "ProbeValue"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(FreeLibrary(handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        char buffer[64] = "untouched";
        EXPECT_EQ(GetModuleFileNameA(handle, buffer, sizeof buffer), 0u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    EXPECT_EQ(GetProcAddress(nullptr, "ProbeValue"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST_F(ModulesTest, TheNullModuleIsTheProgram)
{
    const std::string program = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(ModuleFileName(nullptr), program);

    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), self);
    EXPECT_EQ(ModuleFileName(self), program);
    EXPECT_TRUE(FreeLibrary(self)); // the program stays loaded, its handle valid
    EXPECT_EQ(ModuleFileName(self), program);
}

TEST_F(ModulesTest, GetModuleHandleFindsLoadedModulesByFileName)
{
    EnterTempDir();
    PlaceProbe(m_Dir / "libnamed.so");
    EXPECT_EQ(GetModuleHandleA("named.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    HMODULE module = LoadLibraryA("named.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleA("NAMED.DLL"), module);
    EXPECT_EQ(GetModuleHandleA("libnamed.so"), module);
    EXPECT_TRUE(FreeLibrary(module)); // GetModuleHandleA took no load of its own
    EXPECT_EQ(GetModuleHandleA("named.dll"), nullptr);
}

TEST_F(ModulesTest, LongFileNamesAreCutAsWindowsCutsThem)
{
    const std::string program = fs::canonical("/proc/self/exe").string();
    const DWORD length = static_cast<DWORD>(program.size());
    struct Case {
        DWORD size;
        DWORD result;
        DWORD error;
        std::string text;
    };
    const Case cases[] = {
        {length + 1, length, ERROR_SUCCESS, program},
        {length, length, ERROR_INSUFFICIENT_BUFFER, program.substr(0, length - 1)},
        {5, 5, ERROR_INSUFFICIENT_BUFFER, program.substr(0, 4)},
        {1, 1, ERROR_INSUFFICIENT_BUFFER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string buffer(length + 16, 'X');
        SetLastError(0xDEAD);
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::string(buffer.c_str()), c.text);
        EXPECT_EQ(buffer[c.size], 'X'); // nothing past the size given
    }
    char untouched = 'X';
    EXPECT_EQ(GetModuleFileNameA(nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'X');
}

} // namespace
