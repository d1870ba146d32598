/*
 * Keeps its own copy of a driver's name beside the index, so the caller's string may go away after
 * construction.
 */
#include "engine/sound/SoundDeviceDesc.h"

#include <cstring>
#include <new>

namespace OrvaneEngine {

CSoundDeviceDesc::CSoundDeviceDesc(const char* name, int id) : m_Name(nullptr), m_Id(id)
{
    if (name == nullptr)
        name = "";
    std::size_t length = std::strlen(name);
    m_Name = new (std::nothrow) char[length + 1];
    // If the allocation failed, m_Name stays null and GetDesc returns null.
    if (m_Name != nullptr)
        std::memcpy(m_Name, name, length + 1);
}

CSoundDeviceDesc::~CSoundDeviceDesc()
{
    delete[] m_Name;
}

char* CSoundDeviceDesc::GetDesc()
{
    return m_Name;
}

int CSoundDeviceDesc::GetId()
{
    return m_Id;
}

} // namespace OrvaneEngine
