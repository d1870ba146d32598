#pragma once

#include "engine/core/ResourceManager.h"

namespace OrvaneStdFx {

// "getDefaultScreen": the device's current render target, depth surface and viewport as a
// screen without a texture (CScreenResource). Resources are made while the timeline loads,
// before any set-screen effect runs, so this is the back buffer: a set-screen effect with it
// returns to the back buffer. No properties.
class CGetDefaultScreenManager : public OrvaneEngine::CResourceManager {
public:
    explicit CGetDefaultScreenManager(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CResourceManager* Clone() override;
    // Null without a device or a render target.
    OrvaneEngine::CResource* CreateResource(int id) override;

protected:
    ~CGetDefaultScreenManager() override;
};

} // namespace OrvaneStdFx
