/*
 * Saves selected device state and puts it back later. The mask flags decide what is held:
 * SelectAll sets them all, while the Record methods set a value and its flag as calls come in.
 * Capture copies the flagged values out of a DeviceState and Apply replays them through the
 * device's setters, so a value without its flag has no effect. Textures and buffers go through the
 * Hold methods, which keep the internal reference counts in step with the pointers in m_Values;
 * lights live in m_Lights.
 */
#include "platform/d3d8/StateBlock.h"

#include "platform/d3d8/Device.h"
#include "platform/d3d8/IndexBuffer.h"
#include "platform/d3d8/Texture.h"
#include "platform/d3d8/VertexBuffer.h"

#include <algorithm>

namespace OrvaneD3d8 {

StateBlock::StateBlock()
{
    ResetDeviceState(m_Values, false, 0, 0);
}

StateBlock::~StateBlock()
{
    // Holding null drops each reference; m_Values has just raw pointers and would not release
    // them.
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        HoldTexture(stage, nullptr);
    for (UINT stream = 0; stream < kD3D8MaxStreams; ++stream)
        HoldStream(stream, nullptr);
    HoldIndices(nullptr);
}

// The new texture gains its reference before the old one loses it. If both are the same object and
// this block has the last count on it, the other order would delete it and then store a dangling
// pointer.
void StateBlock::HoldTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    IDirect3DBaseTexture8*& slot = m_Values.textures[stage];
    if (texture)
        AsTexture(texture)->AddInternalRef();
    if (slot)
        AsTexture(slot)->ReleaseInternalRef();
    slot = texture;
}

// Swaps the buffer alone; callers set the stride, which needs no counting.
void StateBlock::HoldStream(UINT stream, IDirect3DVertexBuffer8* buffer)
{
    IDirect3DVertexBuffer8*& slot = m_Values.streams[stream].buffer;
    if (buffer)
        AsVertexBuffer(buffer)->AddInternalRef();
    if (slot)
        AsVertexBuffer(slot)->ReleaseInternalRef();
    slot = buffer;
}

void StateBlock::HoldIndices(IDirect3DIndexBuffer8* indices)
{
    if (indices)
        AsIndexBuffer(indices)->AddInternalRef();
    if (m_Values.indices)
        AsIndexBuffer(m_Values.indices)->ReleaseInternalRef();
    m_Values.indices = indices;
}

// Lights are found by their index value, not by position, as an application may use sparse indices
// such as 0 and 7. A missing one is appended with both has-flags false, so it applies nothing
// until a Record method sets one. The reference is good until m_Lights next changes size.
StateBlock::LightRecord& StateBlock::LightAt(DWORD index)
{
    for (LightRecord& record : m_Lights)
        if (record.index == index)
            return record;
    m_Lights.push_back(LightRecord{index, false, {}, false, false});
    return m_Lights.back();
}

void StateBlock::SelectAll()
{
    for (bool& held : m_RenderStates)
        held = true;
    for (auto& stage : m_StageStates)
        for (bool& held : stage)
            held = true;
    for (bool& held : m_World)
        held = true;
    m_View = m_Projection = true;
    for (bool& held : m_TextureMatrices)
        held = true;
    m_Material = true;
    for (bool& held : m_ClipPlanes)
        held = true;
    for (bool& held : m_Textures)
        held = true;
    for (bool& held : m_Streams)
        held = true;
    m_Indices = m_VertexShader = m_Viewport = true;
    // No lights are read here; Capture builds the list when it sees this flag.
    m_AllLights = true;
}

void StateBlock::Capture(const DeviceState& device)
{
    for (int i = 0; i < D3DRS_SLOT_COUNT; ++i)
        if (m_RenderStates[i])
            m_Values.renderStates[i] = device.renderStates[i];
    for (int stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        for (int i = 0; i < D3DTSS_SLOT_COUNT; ++i)
            if (m_StageStates[stage][i])
                m_Values.textureStageStates[stage][i] = device.textureStageStates[stage][i];
    for (int i = 0; i < kD3D8MaxWorldMatrices; ++i)
        if (m_World[i])
            m_Values.world[i] = device.world[i];
    if (m_View)
        m_Values.view = device.view;
    if (m_Projection)
        m_Values.projection = device.projection;
    for (int i = 0; i < D3D8_MAX_TEXTURE_STAGES; ++i)
        if (m_TextureMatrices[i])
            m_Values.texture[i] = device.texture[i];
    if (m_Material)
        m_Values.material = device.material;
    for (int i = 0; i < kD3D8MaxClipPlanes; ++i)
        if (m_ClipPlanes[i])
            for (int c = 0; c < 4; ++c)
                m_Values.clipPlanes[i][c] = device.clipPlanes[i][c];
    // HoldTexture rather than a plain copy, since the block must keep the texture alive after the
    // device unbinds it.
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        if (m_Textures[stage])
            HoldTexture(stage, device.textures[stage]);
    for (UINT stream = 0; stream < kD3D8MaxStreams; ++stream) {
        if (m_Streams[stream]) {
            HoldStream(stream, device.streams[stream].buffer);
            m_Values.streams[stream].stride = device.streams[stream].stride;
        }
    }
    if (m_Indices) {
        HoldIndices(device.indices);
        m_Values.baseVertexIndex = device.baseVertexIndex;
    }
    if (m_VertexShader)
        m_Values.vertexShader = device.vertexShader;
    if (m_Viewport)
        m_Values.viewport = device.viewport;
    if (m_AllLights) {
        // Rebuilt from nothing on each capture, so lights the device has gained since are included
        // and both parts of every record are held.
        m_Lights.clear();
        for (const LightSlot& slot : device.lights)
            m_Lights.push_back(LightRecord{slot.index, true, slot.light, true, slot.enabled});
        return;
    }
    // A recorded block: only the lights it holds.
    for (LightRecord& record : m_Lights) {
        const LightSlot* slot = FindLight(device, record.index);
        // The device has no such light, so the record keeps its earlier values.
        if (!slot)
            continue;
        if (record.hasLight)
            record.light = slot->light;
        if (record.hasEnable)
            record.enabled = slot->enabled;
    }
}

void StateBlock::Apply(Device& device) const
{
    for (int i = 0; i < D3DRS_SLOT_COUNT; ++i)
        if (m_RenderStates[i])
            device.SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), m_Values.renderStates[i]);
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        for (int i = 0; i < D3DTSS_SLOT_COUNT; ++i)
            if (m_StageStates[stage][i])
                device.SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(i),
                                            m_Values.textureStageStates[stage][i]);
    for (int i = 0; i < kD3D8MaxWorldMatrices; ++i)
        if (m_World[i])
            device.SetTransform(D3DTS_WORLDMATRIX(i), &m_Values.world[i]);
    if (m_View)
        device.SetTransform(D3DTS_VIEW, &m_Values.view);
    if (m_Projection)
        device.SetTransform(D3DTS_PROJECTION, &m_Values.projection);
    for (int i = 0; i < D3D8_MAX_TEXTURE_STAGES; ++i)
        if (m_TextureMatrices[i])
            device.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i),
                                &m_Values.texture[i]);
    if (m_Material)
        device.SetMaterial(&m_Values.material);
    // If the block knows lights 0 and 1 and the device also has 5 switched on, 5 is switched off
    // here; an unknown light that is already off is left alone.
    if (m_AllLights) {
        for (const LightSlot& slot : device.State().lights) {
            const bool known = std::any_of(m_Lights.begin(), m_Lights.end(),
                                           [&](const LightRecord& r) { return r.index == slot.index; });
            if (!known && slot.enabled)
                device.LightEnable(slot.index, FALSE);
        }
    }
    for (const LightRecord& record : m_Lights) {
        // Values go before the enable, so a light is defined by the time it is switched on. A
        // recorded block may hold just one of the two parts and then replays only that call.
        if (record.hasLight)
            device.SetLight(record.index, &record.light);
        if (record.hasEnable)
            device.LightEnable(record.index, record.enabled);
    }
    for (DWORD i = 0; i < kD3D8MaxClipPlanes; ++i)
        if (m_ClipPlanes[i])
            device.SetClipPlane(i, m_Values.clipPlanes[i]);
    // A null texture is replayed too, as a held empty stage has to end up unbound.
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        if (m_Textures[stage])
            device.SetTexture(stage, m_Values.textures[stage]);
    for (UINT stream = 0; stream < kD3D8MaxStreams; ++stream)
        if (m_Streams[stream])
            device.SetStreamSource(stream, m_Values.streams[stream].buffer,
                                   m_Values.streams[stream].stride);
    if (m_Indices)
        device.SetIndices(m_Values.indices, m_Values.baseVertexIndex);
    if (m_VertexShader)
        device.SetVertexShader(m_Values.vertexShader);
    if (m_Viewport)
        device.SetViewport(&m_Values.viewport);
}

// The state indexes both arrays unchecked, so the caller must pass a value below D3DRS_SLOT_COUNT.
void StateBlock::RecordRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    m_Values.renderStates[state] = value;
    m_RenderStates[state] = true;
}

void StateBlock::RecordStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    m_Values.textureStageStates[stage][type] = value;
    m_StageStates[stage][type] = true;
}

void StateBlock::RecordTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix)
{
    // A type without a slot is dropped, and nothing is marked.
    D3DMATRIX* slot = TransformSlot(m_Values, type);
    if (!slot)
        return;
    *slot = matrix;
    // World matrices start at D3DTS_WORLD (256), so D3DTS_WORLDMATRIX(3) is 259 and marks
    // m_World[3]. The final branch does no check and relies on TransformSlot having refused other
    // types.
    const DWORD t = static_cast<DWORD>(type);
    if (t >= D3DTS_WORLD)
        m_World[t - D3DTS_WORLD] = true;
    else if (t == D3DTS_VIEW)
        m_View = true;
    else if (t == D3DTS_PROJECTION)
        m_Projection = true;
    else
        m_TextureMatrices[t - D3DTS_TEXTURE0] = true;
}

void StateBlock::RecordMaterial(const D3DMATERIAL8& material)
{
    m_Values.material = material;
    m_Material = true;
}

// Leaves hasEnable alone, so setting a light in a recording does not record whether it is on.
void StateBlock::RecordLight(DWORD index, const D3DLIGHT8& light)
{
    LightRecord& record = LightAt(index);
    record.light = light;
    record.hasLight = true;
}

void StateBlock::RecordLightEnable(DWORD index, bool enable)
{
    LightRecord& record = LightAt(index);
    record.enabled = enable;
    record.hasEnable = true;
}

void StateBlock::RecordClipPlane(DWORD index, const float* plane)
{
    for (int c = 0; c < 4; ++c)
        m_Values.clipPlanes[index][c] = plane[c];
    m_ClipPlanes[index] = true;
}

// The flag is set for null as well: unbinding a texture is a recorded change.
void StateBlock::RecordTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    HoldTexture(stage, texture);
    m_Textures[stage] = true;
}

void StateBlock::RecordStream(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    HoldStream(stream, buffer);
    m_Values.streams[stream].stride = stride;
    m_Streams[stream] = true;
}

// The base vertex index travels with the buffer because SetIndices takes both in one call.
void StateBlock::RecordIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex)
{
    HoldIndices(indices);
    m_Values.baseVertexIndex = baseVertexIndex;
    m_Indices = true;
}

// The handle is kept as a number, without any reference on a shader.
void StateBlock::RecordVertexShader(DWORD handle)
{
    m_Values.vertexShader = handle;
    m_VertexShader = true;
}

void StateBlock::RecordViewport(const D3DVIEWPORT8& viewport)
{
    m_Values.viewport = viewport;
    m_Viewport = true;
}

} // namespace OrvaneD3d8
