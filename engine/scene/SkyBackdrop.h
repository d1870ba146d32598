#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

// The device state a sky box or sky dome draws in, for the lifetime of the object: the
// device state pushed, the camera's rotation without its translation, the backdrop's world
// matrix and its own projection, no fog, depth, lighting, culling or blending, and stage 0
// modulating its texture with the diffuse colour, clamped. The destructor pops the device
// state, which brings back the view, the projection, the world and the wrapping addressing
// (setting them one by one before the pop would only repeat what the pop does).
class CSkyBackdrop {
public:
    static constexpr float NEAR_PLANE = 0.01f;

    CSkyBackdrop(IDirect3DDevice8* device, const D3DXMATRIX& world, float fieldOfView,
                 float aspectRatio, float farPlane);
    ~CSkyBackdrop();
    CSkyBackdrop(const CSkyBackdrop&) = delete;
    CSkyBackdrop& operator=(const CSkyBackdrop&) = delete;

private:
    void SetTransforms(const D3DXMATRIX& world, float fieldOfView, float aspectRatio,
                       float farPlane);
    void SetRenderStates();
    void SetStageStates();

    IDirect3DDevice8* m_Device;
};

} // namespace OrvaneEngine
