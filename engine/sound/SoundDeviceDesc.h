#pragma once

#include "engine/core/Base.h"

namespace OrvaneEngine {

// One output driver of the sound library: its name as the library reports it and its index.
class CSoundDeviceDesc : public CBase {
public:
    // Copies the name (null is taken as "").
    CSoundDeviceDesc(const char* name, int id);
    CSoundDeviceDesc(const CSoundDeviceDesc&) = delete;
    CSoundDeviceDesc& operator=(const CSoundDeviceDesc&) = delete;

    char* GetDesc();
    int GetId();

protected:
    ~CSoundDeviceDesc() override;

private:
    char* m_Name;
    int m_Id;
};

} // namespace OrvaneEngine
