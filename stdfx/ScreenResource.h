#pragma once

#include "engine/core/Resource.h"

namespace OrvaneStdFx {

// A screen: a render target with its depth surface and viewport. An off-screen screen
// ("createScreen") renders into a texture of its own; the default screen ("getDefaultScreen")
// is the back buffer and has none. GetTexture answers null either way: the render-screen
// effect asks for GetScreenTexture. Type 0.
class CScreenResource : public OrvaneEngine::CResource {
public:
    // Takes a reference of its own on every object that is not null.
    CScreenResource(int id, IDirect3DTexture8* texture, IDirect3DSurface8* colorSurface,
                    IDirect3DSurface8* depthSurface, const D3DVIEWPORT8& viewport);

    IDirect3DTexture8* GetTexture() override;
    int GetType() override;
    int GetId() override;
    void SetId(int id) override;

    // Borrowed; the texture is null for the default screen, the depth surface may be null.
    IDirect3DTexture8* GetScreenTexture() const;
    IDirect3DSurface8* GetColorSurface() const;
    IDirect3DSurface8* GetDepthSurface() const;
    const D3DVIEWPORT8& GetViewport() const;

protected:
    ~CScreenResource() override;  // releases the colour surface, the texture, the depth surface

private:
    int m_Id;
    IDirect3DTexture8* m_Texture;
    IDirect3DSurface8* m_ColorSurface;
    IDirect3DSurface8* m_DepthSurface;
    D3DVIEWPORT8 m_Viewport;
};

} // namespace OrvaneStdFx
