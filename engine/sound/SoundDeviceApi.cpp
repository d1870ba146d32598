/*
 * Loads the sound library and fills the function-pointer members from its exports during
 * construction, so callers test Validate before using a slot.
 */
#include "engine/sound/SoundDeviceApi.h"

namespace OrvaneEngine {

CSoundDeviceApi::CSoundDeviceApi() : m_Module(LoadLibraryA("fmod.dll")), m_Valid(false)
{
    if (m_Module != nullptr)
        m_Valid = BindEntryPoints();
}

CSoundDeviceApi::~CSoundDeviceApi()
{
    if (m_Module != nullptr)
        FreeLibrary(m_Module);
}

bool CSoundDeviceApi::Validate()
{
    return m_Valid;
}

bool CSoundDeviceApi::BindEntryPoints()
{
#define ORV_SOUND_BIND(name, bytes)            \
    if (!Bind(name, "_" #name "@" #bytes)) \
        return false;
    // The first missing export returns from here, so its slot and those after it stay null,
    // optional ones included.
    ORV_SOUND_BINDING_LIST(ORV_SOUND_BIND)
#undef ORV_SOUND_BIND
#define ORV_SOUND_BIND_OPTIONAL(name, bytes) Bind(name, "_" #name "@" #bytes);
    ORV_SOUND_OPTIONAL_BINDING_LIST(ORV_SOUND_BIND_OPTIONAL)
#undef ORV_SOUND_BIND_OPTIONAL
    return true;
}

} // namespace OrvaneEngine
