// IDirect3DDevice8: setting and reading back state, and state blocks. While a state block is
// being recorded (BeginStateBlock .. EndStateBlock), Set calls go into the block and leave the
// device as it is.
#include "platform/d3d8/Device.h"

#include "platform/d3d8/IndexBuffer.h"
#include "platform/d3d8/StateBlock.h"
#include "platform/d3d8/Surface.h"
#include "platform/d3d8/Texture.h"
#include "platform/d3d8/VertexBuffer.h"

#include <algorithm>

namespace OrvaneD3d8 {
namespace {

// Value-initialisation zeroes the fields not set here, so ambient, specular, position, range and
// attenuation stay 0.
D3DLIGHT8 DefaultLight()
{
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return light;
}

// Finds the slot of a light index or creates it, disabled, at its sorted place. The order matters
// because CollectEnabledLights takes the first enabled slots it meets as the lowest indices. An
// insertion may move the vector's storage, so the returned reference must be used before the next
// call.
LightSlot& LightSlotAt(DeviceState& state, DWORD index)
{
    auto it = std::lower_bound(state.lights.begin(), state.lights.end(), index,
                               [](const LightSlot& slot, DWORD i) { return slot.index < i; });
    // lower_bound gives the first slot whose index is not below the wanted one. With slots 0 and 5
    // and index 3 it points at 5, which does not match, so the new slot goes in before it: 0, 3,
    // 5.
    if (it == state.lights.end() || it->index != index)
        it = state.lights.insert(it, LightSlot{index, DefaultLight(), false});
    return *it;
}

// Tells the stage states that belong to the texture sampler from those of the blending cascade.
// ADDRESSW is tested by itself because its enum value lies outside the run from ADDRESSU to
// MAXANISOTROPY.
bool IsSamplerState(D3DTEXTURESTAGESTATETYPE type)
{
    return (type >= D3DTSS_ADDRESSU && type <= D3DTSS_MAXANISOTROPY) || type == D3DTSS_ADDRESSW;
}

// Plain row-by-column product a * b. With Direct3D's row vectors, a acts on a vertex first and b
// second. The sum goes into a separate result, so neither input changes while it is still being
// read.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX result{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[row][k] * b.m[k][column];
            result.m[row][column] = sum;
        }
    return result;
}

} // namespace

// ---- Transforms, viewport, material, lights, clip planes --------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    // The type and pointer are checked before the recording test, so a bad call fails in the same
    // way during recording and never reaches the block.
    D3DMATRIX* slot = TransformSlot(m_State, state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordTransform(state, *matrix);
        return D3D_OK;
    }
    *slot = *matrix;
    return D3D_OK;
}

// Reads the device's own state even during recording, so a matrix recorded into a block is not
// seen here. The other getters work the same way.
HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    const D3DMATRIX* slot = TransformSlot(m_State, state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

// The current matrix times the given one (the given one acts after the current one).
HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    const D3DMATRIX* slot = TransformSlot(m_State, state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    // The product is formed in a local and handed to SetTransform, which decides whether it goes
    // to the device or to the block being recorded.
    const D3DMATRIX product = Multiply(*slot, *matrix);
    return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // The rectangle must fit in the bound render target; without a target there is nothing to
    // check against. The sums are 64-bit because a 32-bit one could wrap: X = 0xFFFFFFFF with
    // Width = 2 would give 1 and pass. A viewport that ends exactly on the edge is accepted.
    const Surface* target = AsSurface(m_State.renderTarget);
    if (target && (std::uint64_t(viewport->X) + viewport->Width > target->Width() ||
                   std::uint64_t(viewport->Y) + viewport->Height > target->Height()))
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordViewport(*viewport);
        return D3D_OK;
    }
    m_State.viewport = *viewport;
    // Raised only when the device's own state changed; the recording path returns before it.
    // SetRenderState raises the same flag.
    m_RasterDirty = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_State.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordMaterial(*material);
        return D3D_OK;
    }
    // The material is copied whole and its values are not range-checked.
    m_State.material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_State.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light)
{
    // Rejects type values outside point, spot and directional (1 to 3), so a zero-filled D3DLIGHT8
    // fails here.
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordLight(index, *light);
        return D3D_OK;
    }
    // Only the light data is replaced. A slot that is already enabled stays enabled, and one
    // created by this call starts disabled.
    LightSlotAt(m_State, index).light = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light)
{
    // A lookup that does not create: asking for an index never touched fails and leaves the light
    // list as it was.
    const LightSlot* slot = FindLight(m_State, index);
    if (!light || !slot)
        return D3DERR_INVALIDCALL;
    *light = slot->light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (Recording()) {
        m_Recording->RecordLightEnable(index, enable != FALSE);
        return D3D_OK;
    }
    // Creates the slot even when enable is FALSE, after which GetLight succeeds for that index and
    // returns the default light. The comparison turns any nonzero BOOL into true.
    LightSlotAt(m_State, index).enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    const LightSlot* slot = FindLight(m_State, index);
    if (!enable || !slot)
        return D3DERR_INVALIDCALL;
    *enable = slot->enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane)
{
    // Valid indices are 0 to 5. The plane must point at four floats, since the copy below reads
    // exactly that many.
    if (index >= DWORD(kD3D8MaxClipPlanes) || !plane)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordClipPlane(index, plane);
        return D3D_OK;
    }
    std::copy(plane, plane + 4, m_State.clipPlanes[index]);
    return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane)
{
    if (index >= DWORD(kD3D8MaxClipPlanes) || !plane)
        return D3DERR_INVALIDCALL;
    std::copy(m_State.clipPlanes[index], m_State.clipPlanes[index] + 4, plane);
    return D3D_OK;
}

// ---- Render and texture stage states ----------------------------------------------------

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The cast to unsigned lets one comparison catch negative values as well as large ones, which
    // keeps the array index below in bounds. The value itself is stored unchecked.
    if (DWORD(state) >= D3DRS_SLOT_COUNT)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordRenderState(state, value);
        return D3D_OK;
    }
    m_State.renderStates[state] = value;
    // Raised for whichever render state was written, even when the value is the same as before.
    m_RasterDirty = true;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (DWORD(state) >= D3DRS_SLOT_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_State.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3D8_MAX_TEXTURE_STAGES || DWORD(type) >= D3DTSS_SLOT_COUNT)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordStageState(stage, type, value);
        return D3D_OK;
    }
    m_State.textureStageStates[stage][type] = value;
    // One bit per stage: a filter change on stage 3 sets bit 3 (value 8) and leaves the other
    // stages' bits alone. States of the blending cascade set no bit.
    if (IsSamplerState(type))
        m_SamplerDirty |= 1u << stage;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= D3D8_MAX_TEXTURE_STAGES || DWORD(type) >= D3DTSS_SLOT_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_State.textureStageStates[stage][type];
    return D3D_OK;
}

// ---- Bindings ---------------------------------------------------------------------------

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= D3D8_MAX_TEXTURE_STAGES)
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordTexture(stage, texture);
        return D3D_OK;
    }
    IDirect3DBaseTexture8*& slot = m_State.textures[stage];
    // Binding the texture that is already there changes no reference count.
    if (slot == texture)
        return D3D_OK;
    // The device's hold on a bound texture is an internal reference, taken with AddInternalRef and
    // not with the AddRef that callers use.
    if (texture)
        AsTexture(texture)->AddInternalRef();
    // The slot is overwritten before the old reference is dropped, so the state never points at a
    // texture the device has already let go of.
    IDirect3DBaseTexture8* old = slot;
    slot = texture;
    if (old)
        AsTexture(old)->ReleaseInternalRef();
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= D3D8_MAX_TEXTURE_STAGES || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_State.textures[stage];
    // The caller receives its own reference and must release it. An empty stage gives null with
    // D3D_OK.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                UINT stride)
{
    if (streamNumber >= UINT(kD3D8MaxStreams))
        return D3DERR_INVALIDCALL;
    if (Recording()) {
        m_Recording->RecordStream(streamNumber, streamData, stride);
        return D3D_OK;
    }
    // There is no early return for an unchanged buffer, because the stride may still differ.
    // Taking the new reference before dropping the old one makes rebinding the same buffer
    // harmless: a count of 1 goes to 2 and back to 1, never to 0.
    StreamSource& slot = m_State.streams[streamNumber];
    if (streamData)
        AsVertexBuffer(streamData)->AddInternalRef();
    IDirect3DVertexBuffer8* old = slot.buffer;
    slot.buffer = streamData;
    slot.stride = stride;
    if (old)
        AsVertexBuffer(old)->ReleaseInternalRef();
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                                UINT* stride)
{
    if (streamNumber >= UINT(kD3D8MaxStreams) || !streamData || !stride)
        return D3DERR_INVALIDCALL;
    *streamData = m_State.streams[streamNumber].buffer;
    *stride = m_State.streams[streamNumber].stride;
    // As in GetTexture, the returned buffer carries a reference for the caller; an empty stream
    // gives null and whatever stride was last set.
    if (*streamData)
        (*streamData)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex)
{
    if (Recording()) {
        m_Recording->RecordIndices(indexData, baseVertexIndex);
        return D3D_OK;
    }
    // Same order as in SetStreamSource: new reference, new pointer, then release. A null buffer
    // unbinds, but the base vertex index is stored all the same.
    if (indexData)
        AsIndexBuffer(indexData)->AddInternalRef();
    IDirect3DIndexBuffer8* old = m_State.indices;
    m_State.indices = indexData;
    m_State.baseVertexIndex = baseVertexIndex;
    if (old)
        AsIndexBuffer(old)->ReleaseInternalRef();
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex)
{
    if (!indexData || !baseVertexIndex)
        return D3DERR_INVALIDCALL;
    *indexData = m_State.indices;
    *baseVertexIndex = m_State.baseVertexIndex;
    // Both outputs are required; the buffer, if there is one, comes with a reference the caller
    // must release.
    if (*indexData)
        (*indexData)->AddRef();
    return D3D_OK;
}

// A handle is an FVF code here: this layer has no programmable vertex shaders.
HRESULT Device::SetVertexShader(DWORD handle)
{
    if (Recording()) {
        m_Recording->RecordVertexShader(handle);
        return D3D_OK;
    }
    // The code is stored unchecked, so a bad one is not reported by this call.
    m_State.vertexShader = handle;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* handle)
{
    if (!handle)
        return D3DERR_INVALIDCALL;
    *handle = m_State.vertexShader;
    return D3D_OK;
}

// ---- State blocks -----------------------------------------------------------------------

namespace {

// Returns the next free token and moves the counter past it. The counter is kept by the device, so
// a deleted token is not handed out again until the counter wraps. At 0xFFFFFFFF the loop steps to
// 0, then to 1, and goes on past tokens still in use.
DWORD NextToken(DWORD& next, const std::map<DWORD, StateBlock*>& used)
{
    // 0 and 0xFFFFFFFF are never handed out (0xFFFFFFFF is the invalid token).
    while (next == 0 || next == 0xFFFFFFFFu || used.count(next))
        ++next;
    return next++;
}

} // namespace

HRESULT Device::BeginStateBlock()
{
    // Recordings do not nest: a second Begin fails and the open one goes on.
    if (Recording())
        return D3DERR_INVALIDCALL;
    m_Recording = new StateBlock();
    return D3D_OK;
}

HRESULT Device::EndStateBlock(DWORD* token)
{
    // A null token fails without closing the recording, so the caller can call again with a valid
    // pointer.
    if (!token || !Recording())
        return D3DERR_INVALIDCALL;
    const DWORD handle = NextToken(m_NextToken, m_StateBlocks);
    // Ownership passes from m_Recording to the map. Clearing m_Recording then sends later Set
    // calls to the device again; otherwise they would keep changing the finished block.
    m_StateBlocks[handle] = m_Recording;
    m_Recording = nullptr;
    *token = handle;
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token)
{
    if (!token)
        return D3DERR_INVALIDCALL;
    *token = 0xFFFFFFFFu;
    // Only the whole-device kind: the pixel and vertex subsets are not kept apart here.
    if (type != D3DSBT_ALL || Recording())
        return D3DERR_INVALIDCALL;
    // The block enters the map only after its capture, so a token never names an unfilled block.
    // CaptureStateBlock makes the same Capture call later to refresh it.
    StateBlock* block = new StateBlock();
    block->SelectAll();
    block->Capture(m_State);
    const DWORD handle = NextToken(m_NextToken, m_StateBlocks);
    m_StateBlocks[handle] = block;
    *token = handle;
    return D3D_OK;
}

HRESULT Device::ApplyStateBlock(DWORD token)
{
    // Tokens that were deleted or never issued are not in the map and fail here.
    auto it = m_StateBlocks.find(token);
    if (it == m_StateBlocks.end() || Recording())
        return D3DERR_INVALIDCALL;
    it->second->Apply(*this);
    return D3D_OK;
}

HRESULT Device::CaptureStateBlock(DWORD token)
{
    auto it = m_StateBlocks.find(token);
    if (it == m_StateBlocks.end() || Recording())
        return D3DERR_INVALIDCALL;
    // Takes the device's state as it is now into an existing block; the token stays the same.
    it->second->Capture(m_State);
    return D3D_OK;
}

HRESULT Device::DeleteStateBlock(DWORD token)
{
    auto it = m_StateBlocks.find(token);
    if (it == m_StateBlocks.end() || Recording())
        return D3DERR_INVALIDCALL;
    // The map holds raw pointers, so erasing the entry alone would leak the block. After the erase
    // the token fails in Apply, Capture and Delete.
    delete it->second;
    m_StateBlocks.erase(it);
    return D3D_OK;
}

} // namespace OrvaneD3d8
