#pragma once

#include "engine/core/Base.h"

namespace OrvaneEngine {

class CSoundDeviceDesc;

// The output drivers found by CSoundDevice::EnumDevices. The list holds one reference on each
// description and releases them all when it goes.
class CSoundDeviceList : public CBase {
public:
    CSoundDeviceList();
    CSoundDeviceList(const CSoundDeviceList&) = delete;
    CSoundDeviceList& operator=(const CSoundDeviceList&) = delete;

    // Appends the description and takes over the caller's reference. The array grows by one
    // element on every add; when that allocation fails the description is released.
    void AddDeviceDesc(CSoundDeviceDesc* desc);
    int GetDeviceCount();
    // No range test and no reference added.
    CSoundDeviceDesc* GetDevice(int index);

protected:
    ~CSoundDeviceList() override;

private:
    int m_Count;
    CSoundDeviceDesc** m_Devices;
};

} // namespace OrvaneEngine
