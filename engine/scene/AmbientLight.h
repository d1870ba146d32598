#pragma once

#include "engine/scene/RenderContext.h"
#include "engine/scene/ScaledColor.h"

namespace OrvaneEngine {

// The scene-wide ambient light: one animated colour and intensity.
class CAmbientLight : public CScaledColor {
public:
    CAmbientLight();

    // The colour, then the intensity, at the context's time.
    void UpdateAnimation(CRenderContext* context);
    // D3DRS_AMBIENT = colour x intensity as a device colour (each channel clamped to 0..255).
    void Enable();

protected:
    ~CAmbientLight() override;
};

} // namespace OrvaneEngine
