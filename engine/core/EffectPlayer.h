#pragma once

#include "engine/render/RenderDevice.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

class CEffect;
class CResource;
class CResourceManager;
class CSound;
class CSoundDevice;

// The service interface through which effects and resource managers reach the effect and
// manager prototypes, the shared resources, the sound device and the music. The player program
// implements it; as a CRenderDevice it also owns the window and the device.
//
// Every lookup returns a borrowed pointer: the caller does not release it.
class CEffectPlayer : public CRenderDevice {
public:
    // The render device part is closed: no window, no device.
    CEffectPlayer();

    // The window-message hook of CRenderDevice, which every player must implement.
    LRESULT MessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override = 0;

    // The effect prototype registered under the name (letter case ignored), or null.
    virtual CEffect* FindEffect(const char* name) = 0;
    // The resource-manager prototype of the name (letter case ignored), or null.
    virtual CResourceManager* FindResourceManager(const char* name) = 0;
    // The first resource whose current id is id, or null.
    virtual CResource* GetResource(int id) = 0;
    // The sound device, or null when no music is configured.
    virtual CSoundDevice* GetSoundDevice() = 0;
    // The music, or null.
    virtual CSound* GetMusic() = 0;

protected:
    // Does not close the device: while this destructor runs the object is a CEffectPlayer, so a
    // message sent by closing the window would reach the pure MessageHandler. CRenderDevice's
    // destructor closes it, when the object has become a plain render device.
    ~CEffectPlayer() override;
};

} // namespace OrvaneEngine
