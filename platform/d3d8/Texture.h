// Internal to the Direct3D 8 layer: IDirect3DTexture8, a 2D texture with its mip levels.
// Managed (and other non-render-target) textures keep every level in CPU memory in the D3D
// format and upload a level's locked rectangle when it is unlocked. Render-target textures
// (D3DUSAGE_RENDERTARGET, default pool) live in GL only and are drawn into through
// framebuffer objects; locking one of their levels reads it back.
#pragma once

#include "platform/d3d8/FormatTable.h"
#include "platform/d3d8/Resource.h"

#include <vector>

namespace OrvaneD3d8 {

class Surface;

class Texture final : public Resource<IDirect3DTexture8> {
public:
    static HRESULT Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

    // ---- internal ----
    GLuint GLName() const { return m_GLTexture; }
    // Sends the levels whose contents GL does not hold yet; before GL samples the texture.
    void SendContents();
    bool IsRenderTarget() const { return (m_Usage & D3DUSAGE_RENDERTARGET) != 0; }
    const FormatInfo& Format() const { return *m_Format; }
    // Sends rect of a CPU-copied level to GL.
    void UploadLevel(UINT level, const RECT& rect);

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // ---- IDirect3DResource8 ----
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }

    // ---- IDirect3DBaseTexture8 ----
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return m_Lod; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Levels.size()); }

    // ---- IDirect3DTexture8 ----
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* dirtyRect) override;

private:
    Texture(Device* device, DWORD usage, D3DPOOL pool, const FormatInfo& format);
    ~Texture() override;
    bool Allocate(UINT width, UINT height, UINT levels);
    void SendLevel(UINT level, const RECT& rect);
    RECT WholeLevel(UINT level) const;

    DWORD m_Usage;
    D3DPOOL m_Pool;
    const FormatInfo* m_Format;
    GLuint m_GLTexture = 0;
    DWORD m_Lod = 0;
    std::vector<Surface*> m_Levels; // owned; their reference counts are this texture's
    std::vector<bool> m_Sent;       // per level: GL holds its contents (not only its storage)
    bool m_AllSent = true;
};

// The texture object behind a base-texture pointer of this layer (null stays null).
inline Texture* AsTexture(IDirect3DBaseTexture8* texture)
{
    return static_cast<Texture*>(static_cast<IDirect3DTexture8*>(texture));
}

} // namespace OrvaneD3d8
