/*
 * Implements image, render target, depth-stencil and texture-level surfaces in one class, with
 * m_Kind and m_Implicit choosing who owns the GL object and who counts references. A level
 * forwards its counts to its texture, an implicit surface keeps a separate count and is deleted by
 * DestroyImplicit, and the others use RefCounted. LockRect exposes either m_Bits or a staging copy
 * read from GL, and UnlockRect passes the locked rectangle to WriteBack, which sends it to GL
 * unless the surface is an image.
 */
#include "platform/d3d8/Surface.h"

#include "platform/d3d8/Device.h"
#include "platform/d3d8/Texture.h"

#include <cstring>

namespace OrvaneD3d8 {

// Right and bottom are exclusive, so 0 to 64 fits a width of 64, and empty rectangles fail. The
// signed tests come first, so both edges are known to be positive when they are cast.
bool IsValidRect(const RECT& rect, UINT width, UINT height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

Surface::Surface(Device* device, Kind kind, UINT width, UINT height, const FormatInfo& format,
                 DWORD usage, D3DPOOL pool, bool implicit)
    : m_Device(device), m_Kind(kind), m_Implicit(implicit), m_Format(&format)
{
    m_Desc.Format = format.format;
    m_Desc.Type = D3DRTYPE_SURFACE;
    m_Desc.Usage = usage;
    m_Desc.Pool = pool;
    m_Desc.Size = ImageSize(format, width, height);
    m_Desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_Desc.Width = width;
    m_Desc.Height = height;
    // Two holds: the public reference shows in the device's count and goes with the last Release;
    // the child hold lasts until the destructor. An implicit surface takes neither, since it
    // belongs to the device, which would then keep itself alive.
    if (!implicit) {
        m_Device->AddRef();
        m_Device->AddChild();
    }
}

// A level is part of its texture, so it takes no device hold of its own and keeps a plain pointer
// to the container.
Surface::Surface(Texture* container, UINT level, UINT width, UINT height,
                 const FormatInfo& format, DWORD usage, D3DPOOL pool, bool cpuCopy)
    : m_Device(container->OwnerDevice()), m_Container(container), m_Level(level),
      m_Kind(Kind::TextureLevel), m_Format(&format)
{
    m_Desc.Format = format.format;
    m_Desc.Type = D3DRTYPE_SURFACE;
    m_Desc.Usage = usage;
    m_Desc.Pool = pool;
    m_Desc.Size = ImageSize(format, width, height);
    m_Desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_Desc.Width = width;
    m_Desc.Height = height;
    if (cpuCopy)
        m_Bits.assign(m_Desc.Size, 0);
}

Surface* Surface::CreateImage(Device* device, UINT width, UINT height, const FormatInfo& format)
{
    Surface* surface = new Surface(device, Kind::Image, width, height, format, 0,
                                   D3DPOOL_SYSTEMMEM, false);
    surface->m_Bits.assign(surface->m_Desc.Size, 0);
    return surface;
}

Surface* Surface::CreateRenderTarget(Device* device, UINT width, UINT height,
                                     const FormatInfo& format, bool implicit)
{
    Surface* surface = new Surface(device, Kind::RenderTarget, width, height, format,
                                   D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, implicit);
    device->MakeCurrent();
    glGenTextures(1, &surface->m_GLTexture);
    device->Cache().BindTexture(0, surface->m_GLTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, width, height, 0, format.pixelFormat,
                 format.pixelType, nullptr);
    // The default minifying filter samples mipmaps, so with just level 0 defined the texture would
    // be incomplete without this limit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    device->Cache().Count(3);
    return surface;
}

Surface* Surface::CreateDepthStencil(Device* device, UINT width, UINT height,
                                     const FormatInfo& format, bool implicit)
{
    Surface* surface = new Surface(device, Kind::DepthStencil, width, height, format,
                                   D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, implicit);
    device->MakeCurrent();
    glGenRenderbuffers(1, &surface->m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->m_Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format.internalFormat, width, height);
    device->Cache().Count(3);
    return surface;
}

Surface::~Surface()
{
    if (m_Kind == Kind::TextureLevel)
        return; // the texture owns the GL object and the device reference
    m_Device->MakeCurrent();
    m_Device->ForgetSurface(this);
    if (m_GLTexture) {
        // The name may be reused after deletion, so the cache must drop it first.
        m_Device->Cache().ForgetTexture(m_GLTexture);
        glDeleteTextures(1, &m_GLTexture);
    }
    if (m_Renderbuffer)
        glDeleteRenderbuffers(1, &m_Renderbuffer);
    // Last, because the device may be destroyed once its final child goes.
    if (!m_Implicit)
        m_Device->ReleaseChild();
}

// The counts never delete an implicit surface, so its owner has to call this.
void Surface::DestroyImplicit()
{
    delete this;
}

// Gives up the public reference on the device; the child hold remains, so the destructor can still
// use m_Device.
void Surface::OnFinalPublicRelease()
{
    if (m_Kind != Kind::TextureLevel && !m_Implicit)
        m_Device->Release();
}

void Surface::OnPublicRevived()
{
    if (m_Kind != Kind::TextureLevel && !m_Implicit)
        m_Device->AddRef();
}

GLuint Surface::GLTexture() const
{
    if (m_Kind == Kind::TextureLevel)
        return m_Container->GLName();
    return m_GLTexture;
}

// ---- Reference counts: a level counts with its texture; an implicit surface with its device.

ULONG Surface::AddRef()
{
    if (m_Kind == Kind::TextureLevel)
        return m_Container->AddRef();
    if (m_Implicit) {
        // The first application reference takes one on the device and the last returns it, so
        // counts of 1, 2, 1, 0 touch the device twice.
        if (m_ImplicitRefs++ == 0)
            m_Device->AddRef();
        return m_ImplicitRefs;
    }
    return RefCounted::AddRef();
}

ULONG Surface::Release()
{
    if (m_Kind == Kind::TextureLevel)
        return m_Container->Release();
    if (m_Implicit) {
        if (m_ImplicitRefs == 0)
            return 0;
        const ULONG count = --m_ImplicitRefs;
        if (count == 0)
            m_Device->Release();
        return count;
    }
    return RefCounted::Release();
}

// Binding a level has to keep the whole texture alive. For an implicit surface there is nothing to
// count, as counts do not govern its life.
void Surface::AddInternalRef()
{
    if (m_Kind == Kind::TextureLevel)
        m_Container->AddInternalRef();
    else if (!m_Implicit)
        RefCounted::AddInternalRef();
}

void Surface::ReleaseInternalRef()
{
    if (m_Kind == Kind::TextureLevel)
        m_Container->ReleaseInternalRef();
    else if (!m_Implicit)
        RefCounted::ReleaseInternalRef();
}

HRESULT Surface::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DSurface8) {
        AddRef();
        *object = static_cast<IDirect3DSurface8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// ---- IDirect3DSurface8 ----

HRESULT Surface::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_Device->AddRef();
    *device = m_Device;
    return D3D_OK;
}

HRESULT Surface::SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags)
{
    return m_PrivateData.Set(guid, data, size, flags);
}

HRESULT Surface::GetPrivateData(REFGUID guid, void* data, DWORD* size)
{
    return m_PrivateData.Get(guid, data, size);
}

HRESULT Surface::FreePrivateData(REFGUID guid)
{
    return m_PrivateData.Free(guid);
}

HRESULT Surface::GetContainer(REFIID riid, void** container)
{
    if (!container)
        return D3DERR_INVALIDCALL;
    if (m_Container)
        return m_Container->QueryInterface(riid, container);
    // A surface without a texture has the device as its container.
    return m_Device->QueryInterface(riid, container);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

void Surface::ReadPixels(const RECT& rect, GLenum format, GLenum type, void* out)
{
    m_Device->MakeCurrent();
    // glReadPixels reads from the bound read framebuffer, so one that has this surface attached
    // must be bound first.
    m_Device->Cache().BindReadFramebuffer(m_Device->FramebufferFor(this, nullptr));
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, format,
                 type, out);
    m_Device->Cache().Count();
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    // A second lock is refused until UnlockRect, as there is one m_LockRect and one staging
    // buffer.
    if (!lockedRect || m_Locked || m_Kind == Kind::DepthStencil)
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(m_Desc.Width), static_cast<LONG>(m_Desc.Height)};
    const RECT area = rect ? *rect : whole;
    if (!IsValidRect(area, m_Desc.Width, m_Desc.Height))
        return D3DERR_INVALIDCALL;

    BYTE* base;
    if (HasCpuCopy()) {
        base = m_Bits.data();
    } else {
        // A GL-only colour surface: read the whole surface into the staging copy.
        m_Staging.resize(m_Desc.Size);
        // Read whole even for a small rectangle, so that pitch and offsets work the same as for a
        // CPU copy.
        ReadPixels(whole, m_Format->pixelFormat, m_Format->pixelType, m_Staging.data());
        base = m_Staging.data();
    }
    const UINT bpp = m_Format->bytesPerPixel;
    lockedRect->Pitch = static_cast<INT>(Pitch());
    // With a pitch of 256 and 4 bytes per pixel, left 10 and top 2 give 2 * 256 + 10 * 4 = 552.
    lockedRect->pBits = base + area.top * Pitch() + area.left * bpp;
    m_Locked = true;
    m_LockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    m_LockRect = area;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    // Uses the rectangle saved by LockRect, so writes outside it may never reach GL.
    if (!m_LockReadOnly)
        WriteBack(m_LockRect);
    // Assigning a new vector frees the memory, which clear() would keep.
    if (!HasCpuCopy())
        m_Staging = std::vector<BYTE>();
    return D3D_OK;
}

void Surface::WriteBack(const RECT& rect)
{
    if (m_Kind == Kind::Image)
        return;
    if (HasCpuCopy()) {
        m_Container->UploadLevel(m_Level, rect);
        return;
    }
    // GL-only colour surface: send the locked rectangle of the staging copy back.
    m_Device->MakeCurrent();
    m_Device->Cache().BindTexture(0, GLTexture());
    // Staging rows are as wide as the surface while the rectangle may be narrower, so GL needs the
    // full row length to step.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(m_Desc.Width));
    const BYTE* first = m_Staging.data() + rect.top * Pitch() + rect.left * m_Format->bytesPerPixel;
    glTexSubImage2D(GL_TEXTURE_2D, GLLevel(), rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, m_Format->pixelFormat, m_Format->pixelType, first);
    // Back to the default, or later uploads would step by this surface's width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_Device->Cache().Count(3);
}

} // namespace OrvaneD3d8
