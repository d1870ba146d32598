#pragma once

#include "engine/anim/ColorEnvelope.h"
#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

class CRenderContext;

// One surface: the four lit colours of the fixed-function material, each with its own
// intensity, blending, culling, shading, vertex-colour use, a colour texture and a
// sphere-mapped reflection texture. Colours and intensities are animated by envelopes.
// Mesh material groups and particle systems call Enable before they draw; the scene calls
// UpdateAnimation on every registered material once per frame.
class CMaterial : public CBase {
public:
    static constexpr int TEXTURE_MATRIX_COUNT = 8;
    // The power the device always receives, whatever the specular power says.
    static constexpr float DEVICE_SPECULAR_POWER = 8.0f;

    CMaterial();

    char* GetName();
    void SetName(const char* name); // a heap copy; null clears

    // Ambient colour: value, channel envelopes (0..3 = r, g, b, a), intensity.
    D3DXCOLOR* GetAmbientColor();
    void SetAmbientColor(D3DXCOLOR* color);
    CEnvelope* GetAmbientColorEnvelope(int channel);
    void SetAmbientColorEnvelope(int channel, CEnvelope* envelope);
    float GetAmbientIntensity();
    void SetAmbientIntensity(float intensity);
    CEnvelope* GetAmbientIntensityEnvelope();
    void SetAmbientIntensityEnvelope(CEnvelope* envelope);

    D3DXCOLOR* GetDiffuseColor();
    void SetDiffuseColor(D3DXCOLOR* color);
    CEnvelope* GetDiffuseColorEnvelope(int channel);
    void SetDiffuseColorEnvelope(int channel, CEnvelope* envelope);
    float GetDiffuseIntensity();
    void SetDiffuseIntensity(float intensity);
    CEnvelope* GetDiffuseIntensityEnvelope();
    void SetDiffuseIntensityEnvelope(CEnvelope* envelope);

    D3DXCOLOR* GetSpecularColor();
    void SetSpecularColor(D3DXCOLOR* color);
    CEnvelope* GetSpecularColorEnvelope(int channel);
    void SetSpecularColorEnvelope(int channel, CEnvelope* envelope);
    float GetSpecularIntensity();
    void SetSpecularIntensity(float intensity);
    CEnvelope* GetSpecularIntensityEnvelope();
    void SetSpecularIntensityEnvelope(CEnvelope* envelope);

    D3DXCOLOR* GetEmissiveColor();
    void SetEmissiveColor(D3DXCOLOR* color);
    CEnvelope* GetEmissiveColorEnvelope(int channel);
    void SetEmissiveColorEnvelope(int channel, CEnvelope* envelope);
    float GetEmissiveIntensity();
    void SetEmissiveIntensity(float intensity);
    CEnvelope* GetEmissiveIntensityEnvelope();
    void SetEmissiveIntensityEnvelope(CEnvelope* envelope);

    // Kept and animated; the device always gets DEVICE_SPECULAR_POWER.
    float GetSpecularPower();
    void SetSpecularPower(float power);
    CEnvelope* GetSpecularPowerEnvelope();
    void SetSpecularPowerEnvelope(CEnvelope* envelope);

    // Stored and animated only: blending comes from the blend settings alone.
    float GetTransparency();
    void SetTransparency(float transparency);
    CEnvelope* GetTransparencyEnvelope();
    void SetTransparencyEnvelope(CEnvelope* envelope);
    int GetTransparencyType();
    void SetTransparencyType(int type);

    int GetCullOp();        // a D3DCULL value; D3DCULL_CCW until set
    void SetCullOp(int op);
    int EnableBlend();      // whether the material blends; also picks its render pass
    void EnableBlend(int enable);
    int GetSrcBlend();      // a D3DBLEND value
    void SetSrcBlend(int blend);
    int GetDstBlend();
    void SetDstBlend(int blend);
    int GetBlendOp();       // a D3DBLENDOP value
    void SetBlendOp(int op);
    int EnableSpecularHighlight();
    void EnableSpecularHighlight(int enable);
    int GetShading();       // a D3DSHADEMODE value
    void SetShading(int shading);
    // On: the diffuse colour comes from the vertices.
    int EnableVertexMaterialColor();
    void EnableVertexMaterialColor(int enable);

    // The setters release the previous texture and reference the new one; null clears.
    IDirect3DTexture8* GetTextureMap();
    void SetTextureMap(IDirect3DTexture8* texture);
    IDirect3DTexture8* GetReflectionMap();
    void SetReflectionMap(IDirect3DTexture8* texture);

    // Matrix 0..TEXTURE_MATRIX_COUNT - 1; only the reflection stage's matrix is used.
    D3DXMATRIX* GetTextureTransformMatrix(int index);
    void SetTextureTransformMatrix(int index, D3DXMATRIX* matrix);

    // Evaluates every colour, intensity, the specular power and the transparency at the
    // context's time.
    void UpdateAnimation(CRenderContext* context);
    // Sends the material, the texture stages and the blend, cull and shading states to the
    // active device.
    void Enable();

protected:
    ~CMaterial() override;

private:
    void SendMaterial(IDirect3DDevice8* device);
    // Stages set up from stage 0; returns the first stage left unused.
    DWORD SetTextureStage(IDirect3DDevice8* device);
    DWORD SetReflectionStage(IDirect3DDevice8* device, DWORD stage);
    void SendRenderStates(IDirect3DDevice8* device);

    char* m_Name = nullptr;
    CColorEnvelope m_AmbientColor;
    CSingleEnvelope m_AmbientIntensity;
    CColorEnvelope m_DiffuseColor;
    CSingleEnvelope m_DiffuseIntensity;
    CColorEnvelope m_SpecularColor;
    CSingleEnvelope m_SpecularIntensity;
    CSingleEnvelope m_SpecularPower;
    CColorEnvelope m_EmissiveColor;
    CSingleEnvelope m_EmissiveIntensity;
    int m_TransparencyType = 0;
    CSingleEnvelope m_Transparency;
    int m_CullOp = D3DCULL_CCW;
    int m_BlendEnabled = 0;
    int m_SrcBlend = D3DBLEND_ONE;
    int m_DstBlend = D3DBLEND_ONE;
    int m_BlendOp = D3DBLENDOP_ADD;
    int m_SpecularHighlight = 0;
    int m_Shading = D3DSHADE_GOURAUD;
    int m_VertexMaterialColor = 0;
    IDirect3DTexture8* m_TextureMap = nullptr;
    IDirect3DTexture8* m_ReflectionMap = nullptr;
    D3DXMATRIX m_TextureTransform[TEXTURE_MATRIX_COUNT];
};

} // namespace OrvaneEngine
