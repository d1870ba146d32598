/*
 * Keeps owned driver descriptions in an array of exactly the current count, in the order they were
 * added.
 */
#include "engine/sound/SoundDeviceList.h"

#include "engine/sound/SoundDeviceDesc.h"

#include <new>

namespace OrvaneEngine {

CSoundDeviceList::CSoundDeviceList() : m_Count(0), m_Devices(nullptr) {}

CSoundDeviceList::~CSoundDeviceList()
{
    for (int i = 0; i < m_Count; ++i)
        m_Devices[i]->Release();
    delete[] m_Devices;
}

void CSoundDeviceList::AddDeviceDesc(CSoundDeviceDesc* desc)
{
    if (desc == nullptr)
        return;
    // The old array stays in place until the new one exists, so a failed allocation leaves the
    // list and its count unchanged.
    CSoundDeviceDesc** devices = new (std::nothrow) CSoundDeviceDesc*[m_Count + 1];
    if (devices == nullptr) {
        desc->Release();
        return;
    }
    for (int i = 0; i < m_Count; ++i)
        devices[i] = m_Devices[i];
    devices[m_Count] = desc;
    delete[] m_Devices;
    m_Devices = devices;
    ++m_Count;
}

int CSoundDeviceList::GetDeviceCount()
{
    return m_Count;
}

// The index must be from 0 to m_Count - 1.
CSoundDeviceDesc* CSoundDeviceList::GetDevice(int index)
{
    return m_Devices[index];
}

} // namespace OrvaneEngine
