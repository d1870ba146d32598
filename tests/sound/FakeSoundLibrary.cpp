/*
 * Installs a recording library under the name the engine loads, then talks to it through a handle
 * separate from the engine's. Construction copies the module, changes the current directory and
 * loads the copy, in that order; queries then look up a FakeFmod_ export at each call. After
 * ReleaseOwnHandle those queries have no handle to work with, and the recorded calls are read from
 * a text file instead.
 */
#include "tests/sound/FakeSoundLibrary.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace OrvaneTest {

CurrentDirectory::CurrentDirectory(const std::string& directory)
{
    char previous[4096] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    m_Previous = previous;
    SetCurrentDirectoryA(directory.c_str());
}

CurrentDirectory::~CurrentDirectory()
{
    SetCurrentDirectoryA(m_Previous.c_str());
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

namespace {

std::string CopiedModule(const TempDir& dir, const char* module)
{
    std::filesystem::copy_file(std::filesystem::path(ORV_TEST_MODULE_DIR) / module, dir / "fmod.dll");
    return dir.Path().string();
}

} // namespace

// Relies on the declaration order m_Dir, m_Current, m_Module. Destruction runs backwards, so the
// previous directory is current again before the temporary one goes.
FakeSoundLibrary::FakeSoundLibrary(const char* module)
    : m_Current(CopiedModule(m_Dir, module)), m_Module(LoadLibraryA("fmod.dll"))
{
}

FakeSoundLibrary::~FakeSoundLibrary()
{
    if (m_Module != nullptr)
        FreeLibrary(m_Module);
}

template <typename Function>
Function FakeSoundLibrary::Lookup(const char* name) const
{
    return OrvProcCast<Function>(GetProcAddress(m_Module, name));
}

FakeFmodSettings& FakeSoundLibrary::Settings()
{
    return *Lookup<FakeFmodSettingsFunction>("FakeFmod_Settings")();
}

std::vector<std::string> FakeSoundLibrary::TakeCalls()
{
    std::vector<std::string> calls = SplitLines(Lookup<FakeFmodCallsFunction>("FakeFmod_Calls")());
    ResetCalls();
    return calls;
}

void FakeSoundLibrary::ResetCalls()
{
    Lookup<FakeFmodResetCallsFunction>("FakeFmod_ResetCalls")();
}

std::string FakeSoundLibrary::Data(int handle)
{
    const char* bytes = nullptr;
    int size = Lookup<FakeFmodDataFunction>("FakeFmod_Data")(handle, &bytes);
    // A negative size gives an empty string; otherwise the explicit length keeps zero bytes inside
    // the data.
    return size < 0 ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

int FakeSoundLibrary::StreamBlockIntact(int handle)
{
    return Lookup<FakeFmodStreamBlockIntactFunction>("FakeFmod_StreamBlockIntact")(handle);
}

void FakeSoundLibrary::ReleaseOwnHandle()
{
    if (m_Module != nullptr)
        FreeLibrary(m_Module);
    // Keeps the destructor from freeing the same handle twice.
    m_Module = nullptr;
}

std::vector<std::string> FakeSoundLibrary::CallsAtUnload() const
{
    // A file that cannot be opened ends as an empty list.
    std::ifstream file(m_Dir / "fake_fmod_calls.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return SplitLines(text.str());
}

} // namespace OrvaneTest
