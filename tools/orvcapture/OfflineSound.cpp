/*
 * Binds the sound library's entry points at run time and pulls mixed audio out of it on request.
 * Load has to succeed first: until then the function pointers are null, GetRate falls back to the
 * default and Render delivers plain silence. The destructor releases the module handle that Load
 * took.
 */
#include "tools/orvcapture/OfflineSound.h"

#include <algorithm>

namespace OrvaneCapture {

namespace {

const char* const kLibraryName = "fmod.dll";
// The rate the engine's sound device asks for.
constexpr int kDefaultRate = 44000;

template <class Function>
void Bind(HMODULE module, const char* name, Function& function)
{
    function = OrvProcCast<Function>(GetProcAddress(module, name));
}

} // namespace

COfflineSound::~COfflineSound()
{
    if (m_Module)
        FreeLibrary(m_Module);
}

bool COfflineSound::Load(std::string& error)
{
    m_Module = LoadLibraryA(kLibraryName);
    if (!m_Module) {
        error = std::string("no sound library ") + kLibraryName + " (" + OrvGetModuleError() + ")";
        return false;
    }
    Bind(m_Module, "OrvFmod_SetOfflineOutput", m_SetOfflineOutput);
    Bind(m_Module, "OrvFmod_Render", m_Render);
    Bind(m_Module, "FSOUND_GetOutputRate", m_GetOutputRate);
    // The rate query is not required here, because GetRate has a fallback for it.
    if (!m_SetOfflineOutput || !m_Render) {
        error = std::string("the sound library ") + kLibraryName + " cannot render offline";
        m_Render = nullptr;
        FreeLibrary(m_Module);
        m_Module = nullptr;
        return false;
    }
    m_SetOfflineOutput(1);
    return true;
}

int COfflineSound::GetRate() const
{
    const int rate = m_GetOutputRate ? m_GetOutputRate() : 0;
    return rate > 0 ? rate : kDefaultRate;
}

void COfflineSound::Render(std::int16_t* stereo, int frames)
{
    int mixed = m_Render ? m_Render(stereo, frames) : 0;
    mixed = std::clamp(mixed, 0, frames);
    // Two samples per frame: with 100 of 256 frames mixed, samples 200 to 511 are zeroed.
    std::fill(stereo + 2 * mixed, stereo + 2 * frames, std::int16_t(0));
}

} // namespace OrvaneCapture
