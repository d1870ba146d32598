// Internal to the Direct3D 8 layer: a state block — saved values of device state and the mask
// of which states it holds. CreateStateBlock(D3DSBT_ALL) holds every state (render and stage
// states, textures, transforms, material, lights and their enables, clip planes, streams,
// indices, vertex shader, viewport); a block recorded between BeginStateBlock and
// EndStateBlock holds the states set in between. Capture refreshes the held states from the
// device; Apply sets them on the device. A block holds an internal reference on each texture
// and buffer it keeps.
//
// Lights of a whole-device block: Direct3D 8 leaves lights made after the block out of later
// captures, which would let a light enabled between PushState and PopState stay on. Here a
// whole-device block always holds every light the device has, and applying it disables the
// lights it does not know, so a block restores the whole light state.
#pragma once

#include "platform/d3d8/DeviceState.h"

#include <vector>

namespace OrvaneD3d8 {

class Device;

class StateBlock {
public:
    StateBlock();
    ~StateBlock();
    StateBlock(const StateBlock&) = delete;
    StateBlock& operator=(const StateBlock&) = delete;

    // Marks every state (for D3DSBT_ALL) given the lights the device has now.
    void SelectAll();
    void Capture(const DeviceState& device);
    void Apply(Device& device) const;

    // Recording: each sets a value and marks it held.
    void RecordRenderState(D3DRENDERSTATETYPE state, DWORD value);
    void RecordStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    void RecordTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix);
    void RecordMaterial(const D3DMATERIAL8& material);
    void RecordLight(DWORD index, const D3DLIGHT8& light);
    void RecordLightEnable(DWORD index, bool enable);
    void RecordClipPlane(DWORD index, const float* plane);
    void RecordTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    void RecordStream(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);
    void RecordIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex);
    void RecordVertexShader(DWORD handle);
    void RecordViewport(const D3DVIEWPORT8& viewport);

private:
    struct LightRecord {
        DWORD index;
        bool hasLight;
        D3DLIGHT8 light;
        bool hasEnable;
        bool enabled;
    };
    LightRecord& LightAt(DWORD index);
    void HoldTexture(DWORD stage, IDirect3DBaseTexture8* texture);
    void HoldStream(UINT stream, IDirect3DVertexBuffer8* buffer);
    void HoldIndices(IDirect3DIndexBuffer8* indices);

    DeviceState m_Values; // lights are kept in m_Lights instead
    std::vector<LightRecord> m_Lights;

    bool m_RenderStates[D3DRS_SLOT_COUNT] = {};
    bool m_StageStates[D3D8_MAX_TEXTURE_STAGES][D3DTSS_SLOT_COUNT] = {};
    bool m_World[kD3D8MaxWorldMatrices] = {};
    bool m_View = false;
    bool m_Projection = false;
    bool m_TextureMatrices[D3D8_MAX_TEXTURE_STAGES] = {};
    bool m_Material = false;
    bool m_ClipPlanes[kD3D8MaxClipPlanes] = {};
    bool m_Textures[D3D8_MAX_TEXTURE_STAGES] = {};
    bool m_Streams[kD3D8MaxStreams] = {};
    bool m_Indices = false;
    bool m_VertexShader = false;
    bool m_Viewport = false;
    bool m_AllLights = false;
};

} // namespace OrvaneD3d8
