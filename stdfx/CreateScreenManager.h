#pragma once

#include "engine/core/ResourceManager.h"

namespace OrvaneStdFx {

// "createScreen": an off-screen screen (CScreenResource) that effects render into after a
// set-screen effect, and that the render-screen effect draws.
//   "width"  1 int "320"
//   "height" 1 int "240"
// The texture has the current render target's format and may be made larger than asked; the
// viewport takes the texture's real size at the current viewport's position and depth range.
// The depth surface is D24S8; when it cannot be made the screen has none and the set-screen
// effect refuses it.
class CCreateScreenManager : public OrvaneEngine::CResourceManager {
public:
    explicit CCreateScreenManager(OrvaneEngine::CEffectPlayer* player);

    const char* GetName() override;
    OrvaneEngine::CResourceManager* Clone() override;
    // Null without a device or when the texture cannot be made.
    OrvaneEngine::CResource* CreateResource(int id) override;

protected:
    ~CCreateScreenManager() override;
};

} // namespace OrvaneStdFx
