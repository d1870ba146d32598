/*
 * Holds the look of one surface and programs the Direct3D 8 fixed-function pipeline with it.
 * UpdateAnimation evaluates the envelopes into members without touching the device; Enable then
 * sends the lit material, the texture stages and the render states. The two stage helpers hand a
 * stage number along, so the reflection map lands on stage 0 or 1 depending on whether there is a
 * colour texture, and Enable closes the chain behind them. Device state outlives a material, so
 * the helpers write the states they depend on instead of counting on defaults.
 */
#include "engine/scene/Material.h"

#include "engine/core/CountedSlot.h"
#include "engine/core/NameCopy.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/RenderContext.h"

namespace OrvaneEngine {

namespace {

// Maps a camera-space normal component range of -1..1 to the texture range 0..1.
D3DXMATRIX SphereMapMatrix()
{
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMATRIX result;
    // Scaling has to come first: -1 becomes -0.5 and then 0, 0 becomes 0.5, and 1 becomes 1.
    // Translating first would send -1 to -0.25, outside the texture.
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
    D3DXMatrixTranslation(&translation, 0.5f, 0.5f, 0.5f);
    return *D3DXMatrixMultiply(&result, &scaling, &translation);
}

// Alpha is scaled as well, so an intensity of 0.5 turns an alpha of 1 into 0.5. Results are not
// clamped.
D3DCOLORVALUE Scaled(const D3DXCOLOR& color, float intensity)
{
    return D3DCOLORVALUE{color.r * intensity, color.g * intensity, color.b * intensity,
                         color.a * intensity};
}

} // namespace

CMaterial::CMaterial()
{
    // Only diffuse and specular are made white here; the ambient and emissive colours and the
    // transparency keep what their envelope types construct. Intensities of 1 send the colours
    // unscaled.
    const D3DXCOLOR white(1.0f, 1.0f, 1.0f, 1.0f);
    *static_cast<D3DXCOLOR*>(m_DiffuseColor) = white;
    *static_cast<D3DXCOLOR*>(m_SpecularColor) = white;
    m_AmbientIntensity = 1.0f;
    m_DiffuseIntensity = 1.0f;
    m_SpecularIntensity = 1.0f;
    m_SpecularPower = 1.0f;
    m_EmissiveIntensity = 1.0f;
    const D3DXMATRIX sphereMap = SphereMapMatrix();
    // The reflection stage picks its matrix by stage number, which depends on the textures set
    // later, so every entry starts as the sphere map.
    for (D3DXMATRIX& matrix : m_TextureTransform)
        matrix = sphereMap;
}

// Clears the name and both textures through the helpers the setters use, which gives back the name
// copy and the texture references.
CMaterial::~CMaterial()
{
    SetName(nullptr);
    SetCountedSlot(m_TextureMap, nullptr);
    SetCountedSlot(m_ReflectionMap, nullptr);
}

// The pointer is to the material's own copy, which the next SetName replaces, so callers must
// neither free it nor hold on to it.
char* CMaterial::GetName() { return m_Name; }

void CMaterial::SetName(const char* name)
{
    SetNameCopy(m_Name, name);
}

// ---- Colours and intensities ------------------------------------------------------------

D3DXCOLOR* CMaterial::GetAmbientColor() { return m_AmbientColor; }
// The colour is copied at once and must not be null. The other three colour setters have the same
// precondition.
void CMaterial::SetAmbientColor(D3DXCOLOR* color) { *static_cast<D3DXCOLOR*>(m_AmbientColor) = *color; }
CEnvelope* CMaterial::GetAmbientColorEnvelope(int channel) { return m_AmbientColor.GetEnvelope(channel); }
void CMaterial::SetAmbientColorEnvelope(int channel, CEnvelope* envelope) { m_AmbientColor.SetEnvelope(channel, envelope); }
float CMaterial::GetAmbientIntensity() { return m_AmbientIntensity; }
void CMaterial::SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }
CEnvelope* CMaterial::GetAmbientIntensityEnvelope() { return m_AmbientIntensity.GetEnvelope(); }
void CMaterial::SetAmbientIntensityEnvelope(CEnvelope* envelope) { m_AmbientIntensity.SetEnvelope(envelope); }

// Points at the live colour, not a copy: a write through it shows at the next Enable.
D3DXCOLOR* CMaterial::GetDiffuseColor() { return m_DiffuseColor; }
void CMaterial::SetDiffuseColor(D3DXCOLOR* color) { *static_cast<D3DXCOLOR*>(m_DiffuseColor) = *color; }
CEnvelope* CMaterial::GetDiffuseColorEnvelope(int channel) { return m_DiffuseColor.GetEnvelope(channel); }
void CMaterial::SetDiffuseColorEnvelope(int channel, CEnvelope* envelope) { m_DiffuseColor.SetEnvelope(channel, envelope); }
float CMaterial::GetDiffuseIntensity() { return m_DiffuseIntensity; }
void CMaterial::SetDiffuseIntensity(float intensity) { m_DiffuseIntensity = intensity; }
CEnvelope* CMaterial::GetDiffuseIntensityEnvelope() { return m_DiffuseIntensity.GetEnvelope(); }
void CMaterial::SetDiffuseIntensityEnvelope(CEnvelope* envelope) { m_DiffuseIntensity.SetEnvelope(envelope); }

D3DXCOLOR* CMaterial::GetSpecularColor() { return m_SpecularColor; }
void CMaterial::SetSpecularColor(D3DXCOLOR* color) { *static_cast<D3DXCOLOR*>(m_SpecularColor) = *color; }
CEnvelope* CMaterial::GetSpecularColorEnvelope(int channel) { return m_SpecularColor.GetEnvelope(channel); }
void CMaterial::SetSpecularColorEnvelope(int channel, CEnvelope* envelope) { m_SpecularColor.SetEnvelope(channel, envelope); }
float CMaterial::GetSpecularIntensity() { return m_SpecularIntensity; }
void CMaterial::SetSpecularIntensity(float intensity) { m_SpecularIntensity = intensity; }
CEnvelope* CMaterial::GetSpecularIntensityEnvelope() { return m_SpecularIntensity.GetEnvelope(); }
void CMaterial::SetSpecularIntensityEnvelope(CEnvelope* envelope) { m_SpecularIntensity.SetEnvelope(envelope); }

D3DXCOLOR* CMaterial::GetEmissiveColor() { return m_EmissiveColor; }
void CMaterial::SetEmissiveColor(D3DXCOLOR* color) { *static_cast<D3DXCOLOR*>(m_EmissiveColor) = *color; }
CEnvelope* CMaterial::GetEmissiveColorEnvelope(int channel) { return m_EmissiveColor.GetEnvelope(channel); }
void CMaterial::SetEmissiveColorEnvelope(int channel, CEnvelope* envelope) { m_EmissiveColor.SetEnvelope(channel, envelope); }
float CMaterial::GetEmissiveIntensity() { return m_EmissiveIntensity; }
void CMaterial::SetEmissiveIntensity(float intensity) { m_EmissiveIntensity = intensity; }
CEnvelope* CMaterial::GetEmissiveIntensityEnvelope() { return m_EmissiveIntensity.GetEnvelope(); }
void CMaterial::SetEmissiveIntensityEnvelope(CEnvelope* envelope) { m_EmissiveIntensity.SetEnvelope(envelope); }

float CMaterial::GetSpecularPower() { return m_SpecularPower; }
void CMaterial::SetSpecularPower(float power) { m_SpecularPower = power; }
CEnvelope* CMaterial::GetSpecularPowerEnvelope() { return m_SpecularPower.GetEnvelope(); }
void CMaterial::SetSpecularPowerEnvelope(CEnvelope* envelope) { m_SpecularPower.SetEnvelope(envelope); }

float CMaterial::GetTransparency() { return m_Transparency; }
void CMaterial::SetTransparency(float transparency) { m_Transparency = transparency; }
CEnvelope* CMaterial::GetTransparencyEnvelope() { return m_Transparency.GetEnvelope(); }
void CMaterial::SetTransparencyEnvelope(CEnvelope* envelope) { m_Transparency.SetEnvelope(envelope); }
int CMaterial::GetTransparencyType() { return m_TransparencyType; }
void CMaterial::SetTransparencyType(int type) { m_TransparencyType = type; }

// ---- Plain settings ---------------------------------------------------------------------

int CMaterial::GetCullOp() { return m_CullOp; }
// Stored unchecked and passed straight to the device by SendRenderStates, so the value must be a
// valid Direct3D constant. The same holds for the blend and shading setters.
void CMaterial::SetCullOp(int op) { m_CullOp = op; }
// Without an argument this reads the flag; the overload that takes one sets it. The specular
// highlight and vertex colour pairs work the same way.
int CMaterial::EnableBlend() { return m_BlendEnabled; }
void CMaterial::EnableBlend(int enable) { m_BlendEnabled = enable; }
int CMaterial::GetSrcBlend() { return m_SrcBlend; }
void CMaterial::SetSrcBlend(int blend) { m_SrcBlend = blend; }
int CMaterial::GetDstBlend() { return m_DstBlend; }
void CMaterial::SetDstBlend(int blend) { m_DstBlend = blend; }
int CMaterial::GetBlendOp() { return m_BlendOp; }
void CMaterial::SetBlendOp(int op) { m_BlendOp = op; }
int CMaterial::EnableSpecularHighlight() { return m_SpecularHighlight; }
void CMaterial::EnableSpecularHighlight(int enable) { m_SpecularHighlight = enable; }
int CMaterial::GetShading() { return m_Shading; }
void CMaterial::SetShading(int shading) { m_Shading = shading; }
int CMaterial::EnableVertexMaterialColor() { return m_VertexMaterialColor; }
void CMaterial::EnableVertexMaterialColor(int enable) { m_VertexMaterialColor = enable; }

// ---- Textures ---------------------------------------------------------------------------

IDirect3DTexture8* CMaterial::GetTextureMap() { return m_TextureMap; }
void CMaterial::SetTextureMap(IDirect3DTexture8* texture) { SetCountedSlot(m_TextureMap, texture); }
// No reference is added for the caller, so one who keeps the texture beyond the material's hold on
// it must add one.
IDirect3DTexture8* CMaterial::GetReflectionMap() { return m_ReflectionMap; }
void CMaterial::SetReflectionMap(IDirect3DTexture8* texture) { SetCountedSlot(m_ReflectionMap, texture); }

// The index is not checked, and the pointer leads into the material's own array, so writing
// through it changes the matrix in place.
D3DXMATRIX* CMaterial::GetTextureTransformMatrix(int index) { return &m_TextureTransform[index]; }
// Copies the matrix. The reflection map uses matrix 1 when a colour texture is set and matrix 0
// otherwise, so a custom mapping must go to the index that fits, or to both.
void CMaterial::SetTextureTransformMatrix(int index, D3DXMATRIX* matrix) { m_TextureTransform[index] = *matrix; }

// ---- Animation and device ---------------------------------------------------------------

void CMaterial::UpdateAnimation(CRenderContext* context)
{
    // One time is read for all channels, so they stay in step. The blend, cull and shading
    // settings have no envelopes and change only through their setters.
    const float time = context->GetTime();
    m_AmbientColor.Eval(time);
    m_AmbientIntensity.Eval(time);
    m_DiffuseColor.Eval(time);
    m_DiffuseIntensity.Eval(time);
    m_SpecularColor.Eval(time);
    m_SpecularIntensity.Eval(time);
    m_SpecularPower.Eval(time);
    m_EmissiveColor.Eval(time);
    m_EmissiveIntensity.Eval(time);
    m_Transparency.Eval(time);
}

void CMaterial::Enable()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return;
    SendMaterial(device);
    // Each helper returns the next free stage. With both textures the reflection gets stage 1 and
    // stage 2 is closed; with only a reflection map it gets stage 0 and stage 1 is closed; with
    // neither, stage 0 is closed and the lit vertex colour passes through.
    DWORD stage = SetTextureStage(device);
    stage = SetReflectionStage(device, stage);
    // Direct3D stops at the first stage whose colour operation is disabled, so this one write also
    // shuts off any later stages a previous material left on. Clearing the texture makes the
    // device let go of the old one.
    device->SetTexture(stage, nullptr);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SendRenderStates(device);
}

void CMaterial::SendMaterial(IDirect3DDevice8* device)
{
    D3DMATERIAL8 material = {};
    // Intensities are applied to the outgoing copy only. The stored colours stay unscaled, so
    // repeated Enable calls do not compound them.
    material.Diffuse = Scaled(*m_DiffuseColor, m_DiffuseIntensity);
    material.Ambient = Scaled(*m_AmbientColor, m_AmbientIntensity);
    material.Specular = Scaled(*m_SpecularColor, m_SpecularIntensity);
    material.Emissive = Scaled(*m_EmissiveColor, m_EmissiveIntensity);
    material.Power = DEVICE_SPECULAR_POWER;
    device->SetMaterial(&material);
}

DWORD CMaterial::SetTextureStage(IDirect3DDevice8* device)
{
    // Returning 0 leaves stage 0 free for the reflection map.
    if (!m_TextureMap)
        return 0;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTexture(0, m_TextureMap);
    // A material with only a reflection map leaves stage 0 on generated normals with a
    // two-component transform. These writes bring back the mesh's first coordinate set,
    // untransformed.
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // Texel times lit diffuse colour: 0.5 by 0.5 gives 0.25, so this stage can darken the texture
    // but not brighten it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    if (CTextureManager::TextureGotAlphaChannel(m_TextureMap)) {
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        // Without an alpha channel in the texture, the diffuse alpha alone decides opacity.
        // SELECTARG1 ignores the second argument, so it needs no value here.
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    return 1;
}

DWORD CMaterial::SetReflectionStage(IDirect3DDevice8* device, DWORD stage)
{
    if (!m_ReflectionMap)
        return stage;
    device->SetTexture(stage, m_ReflectionMap);
    // The coordinates are generated from the vertex normal in camera space, so the mesh needs no
    // extra texture coordinates and the reflection shifts as the camera turns.
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    // Only the first two components of the transformed normal are used, as u and v; without this
    // flag the matrix would be ignored.
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The texture transform states are numbered consecutively, so stage 1 gives D3DTS_TEXTURE1 and
    // takes matrix 1.
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage),
                         &m_TextureTransform[stage]);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // D3DTA_CURRENT is the result of the stage before, or the diffuse colour when this is stage 0,
    // so the same setup serves both cases.
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // The product is doubled, so a reflection texel of 0.5 leaves the colour as it is, darker ones
    // dim it, and 0.75 raises it by half, up to the limit of 1.
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    const bool alpha = CTextureManager::TextureGotAlphaChannel(m_ReflectionMap);
    // The reflection map's alpha, if it has any, replaces the alpha so far instead of multiplying
    // it; otherwise the earlier alpha passes through.
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alpha ? D3DTA_TEXTURE : D3DTA_CURRENT);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    return stage + 1;
}

void CMaterial::SendRenderStates(IDirect3DDevice8* device)
{
    // The factors and operation below are sent even when blending is off; the device ignores them
    // then.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, DWORD(m_BlendEnabled));
    device->SetRenderState(D3DRS_SRCBLEND, DWORD(m_SrcBlend));
    device->SetRenderState(D3DRS_DESTBLEND, DWORD(m_DstBlend));
    device->SetRenderState(D3DRS_BLENDOP, DWORD(m_BlendOp));
    device->SetRenderState(D3DRS_CULLMODE, DWORD(m_CullOp));
    device->SetRenderState(D3DRS_SPECULARENABLE, DWORD(m_SpecularHighlight));
    device->SetRenderState(D3DRS_SHADEMODE, DWORD(m_Shading));
    // Both branches write both states, so a material without vertex colours undoes what the one
    // before it switched on. With vertex colours on, the vertex diffuse replaces the material's,
    // and the diffuse intensity no longer affects it.
    if (m_VertexMaterialColor) {
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    } else {
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    }
}

} // namespace OrvaneEngine
