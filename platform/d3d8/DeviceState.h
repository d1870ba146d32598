// Internal to the Direct3D 8 layer: the whole state of a device as plain data. The device's Set
// and Get methods write and read it, state blocks copy it, and the fixed-function pipeline reads
// it when it builds and feeds its programs.
//
// Values are stored exactly as the caller passed them (float states as their bit patterns).
// Pointers to textures, buffers and surfaces are non-owning here: the device holds one reference
// on each object it has bound, a state block one on each object it captured.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstring>
#include <vector>

constexpr int kD3D8MaxStreams = 16;
constexpr int kD3D8MaxWorldMatrices = 4;
constexpr int kD3D8MaxClipPlanes = 6;
// Lights the pipeline uses at once; more may be enabled, the lowest indices win.
constexpr int kD3D8MaxActiveLights = 8;

// One light index that SetLight or LightEnable has touched. LightEnable on an index never set
// creates it with the default light (a white directional light along +z).
struct LightSlot {
    DWORD index;
    D3DLIGHT8 light;
    bool enabled;
};

struct StreamSource {
    IDirect3DVertexBuffer8* buffer;
    UINT stride;
};

struct DeviceState {
    DWORD renderStates[D3DRS_SLOT_COUNT];
    DWORD textureStageStates[D3D8_MAX_TEXTURE_STAGES][D3DTSS_SLOT_COUNT];

    D3DMATRIX world[kD3D8MaxWorldMatrices]; // D3DTS_WORLD .. D3DTS_WORLD3
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX texture[D3D8_MAX_TEXTURE_STAGES]; // D3DTS_TEXTURE0 .. D3DTS_TEXTURE7

    D3DMATERIAL8 material;
    std::vector<LightSlot> lights; // sorted by index, no duplicates
    float clipPlanes[kD3D8MaxClipPlanes][4];

    IDirect3DBaseTexture8* textures[D3D8_MAX_TEXTURE_STAGES];
    StreamSource streams[kD3D8MaxStreams];
    IDirect3DIndexBuffer8* indices;
    UINT baseVertexIndex;
    DWORD vertexShader; // the FVF code passed to SetVertexShader
    D3DVIEWPORT8 viewport;

    // Not part of a state block (Direct3D 8 state blocks leave the render target alone).
    IDirect3DSurface8* renderTarget;
    IDirect3DSurface8* depthStencil;
};

// The matrix slot of a transform state type; null for a type the device does not keep.
inline D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type)
{
    const DWORD t = static_cast<DWORD>(type);
    if (t >= D3DTS_WORLD && t < D3DTS_WORLD + kD3D8MaxWorldMatrices)
        return &state.world[t - D3DTS_WORLD];
    if (t == D3DTS_VIEW)
        return &state.view;
    if (t == D3DTS_PROJECTION)
        return &state.projection;
    if (t >= D3DTS_TEXTURE0 && t <= D3DTS_TEXTURE7)
        return &state.texture[t - D3DTS_TEXTURE0];
    return nullptr;
}

inline const D3DMATRIX* TransformSlot(const DeviceState& state, D3DTRANSFORMSTATETYPE type)
{
    return TransformSlot(const_cast<DeviceState&>(state), type);
}

// The slot of a light index, or null when the index was never touched.
inline const LightSlot* FindLight(const DeviceState& state, DWORD index)
{
    for (const LightSlot& slot : state.lights)
        if (slot.index == index)
            return &slot;
    return nullptr;
}

// The enabled lights the pipeline uses, lowest index first, at most kD3D8MaxActiveLights.
// Returns how many were written to out.
inline int CollectEnabledLights(const DeviceState& state, const D3DLIGHT8* out[kD3D8MaxActiveLights])
{
    int count = 0;
    for (const LightSlot& slot : state.lights) {
        if (slot.enabled && count < kD3D8MaxActiveLights)
            out[count++] = &slot.light;
    }
    return count;
}

// A render state that carries a float (FOGSTART, POINTSIZE, ...) as the float it holds.
inline float RenderStateFloat(const DeviceState& state, D3DRENDERSTATETYPE type)
{
    float value;
    std::memcpy(&value, &state.renderStates[type], sizeof value);
    return value;
}

// The state of a fresh device (render states, texture stage states, identity transforms, no
// lights, no bindings). depthEnabled is whether the device got an automatic depth-stencil
// surface (ZENABLE's default depends on it); the viewport covers width x height.
void ResetDeviceState(DeviceState& state, bool depthEnabled, UINT width, UINT height);
