// Internal to the Direct3D 8 layer: IDirect3DSurface8. A surface is one of
// - a level of a texture (its reference count is the texture's; managed and plain textures
//   keep the level's pixels in CPU memory, render-target textures only in GL),
// - an image surface (CreateImageSurface: CPU memory only),
// - a colour render target (the back buffer or CreateRenderTarget: a GL texture),
// - a depth-stencil surface (a GL renderbuffer; not lockable).
// The back buffer and the automatic depth-stencil surface are implicit: the device owns them,
// and while the application holds references on one, that surface holds one on the device.
#pragma once

#include "platform/d3d8/FormatTable.h"
#include "platform/d3d8/PrivateData.h"
#include "platform/d3d8/RefCounted.h"

#include <vector>

namespace OrvaneD3d8 {

class Device;
class Texture;

class Surface final : public RefCounted<IDirect3DSurface8> {
public:
    enum class Kind { TextureLevel, Image, RenderTarget, DepthStencil };

    // Null when GL refuses the surface. implicit: owned by the device (see above).
    static Surface* CreateImage(Device* device, UINT width, UINT height,
                                const FormatInfo& format);
    static Surface* CreateRenderTarget(Device* device, UINT width, UINT height,
                                       const FormatInfo& format, bool implicit);
    static Surface* CreateDepthStencil(Device* device, UINT width, UINT height,
                                       const FormatInfo& format, bool implicit);
    // A level of container; cpuCopy: the level keeps its pixels in CPU memory.
    Surface(Texture* container, UINT level, UINT width, UINT height, const FormatInfo& format,
            DWORD usage, D3DPOOL pool, bool cpuCopy);

    // Destroys an implicit surface (the device does, when it is done with it).
    void DestroyImplicit();

    // ---- internal ----
    Kind GetKind() const { return m_Kind; }
    bool IsImplicit() const { return m_Implicit; }
    UINT Width() const { return m_Desc.Width; }
    UINT Height() const { return m_Desc.Height; }
    const FormatInfo& Format() const { return *m_Format; }
    // The GL texture and level holding a colour surface's pixels (0 for image surfaces).
    GLuint GLTexture() const;
    GLint GLLevel() const { return static_cast<GLint>(m_Level); }
    GLuint Renderbuffer() const { return m_Renderbuffer; }
    bool HasStencil() const { return m_Format->hasStencil; }
    // CPU pixels (image surfaces and CPU-copied levels), rows packed: pitch = width * bpp.
    BYTE* Bits() { return m_Bits.data(); }
    UINT Pitch() const { return m_Desc.Width * m_Format->bytesPerPixel; }
    bool HasCpuCopy() const { return !m_Bits.empty(); }
    bool IsLocked() const { return m_Locked; }
    // Reads the GL pixels of a colour surface (rows top first) in the given GL format/type.
    void ReadPixels(const RECT& rect, GLenum format, GLenum type, void* out);

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void AddInternalRef() override;
    void ReleaseInternalRef() override;

    // ---- IDirect3DSurface8 ----
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD sizeOfData,
                           DWORD flags) override;
    HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* sizeOfData) override;
    HRESULT FreePrivateData(REFGUID guid) override;
    HRESULT GetContainer(REFIID riid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    Surface(Device* device, Kind kind, UINT width, UINT height, const FormatInfo& format,
            DWORD usage, D3DPOOL pool, bool implicit);
    ~Surface() override;
    void OnFinalPublicRelease() override;
    void OnPublicRevived() override;
    void WriteBack(const RECT& rect);
    friend class Texture;

    Device* m_Device;
    Texture* m_Container = nullptr;
    UINT m_Level = 0;
    Kind m_Kind;
    bool m_Implicit = false;
    ULONG m_ImplicitRefs = 0; // public references on an implicit surface
    D3DSURFACE_DESC m_Desc{};
    const FormatInfo* m_Format;
    PrivateData m_PrivateData;

    std::vector<BYTE> m_Bits;    // CPU pixels (image, CPU-copied level)
    std::vector<BYTE> m_Staging; // pixels of a locked GL-only surface
    GLuint m_GLTexture = 0;      // colour render target
    GLuint m_Renderbuffer = 0;   // depth-stencil

    bool m_Locked = false;
    bool m_LockReadOnly = false;
    RECT m_LockRect{};
};

// The surface object behind an interface pointer of this layer (null stays null).
inline Surface* AsSurface(IDirect3DSurface8* surface) { return static_cast<Surface*>(surface); }

// Whether rect lies inside a width x height surface and is not empty.
bool IsValidRect(const RECT& rect, UINT width, UINT height);

} // namespace OrvaneD3d8
