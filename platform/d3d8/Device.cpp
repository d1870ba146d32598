// IDirect3DDevice8: creation, lifetime, resources, render targets and Present.
#include "platform/d3d8/Device.h"

#include "platform/d3d8/Direct3D8.h"
#include "platform/d3d8/FixedFunctionCache.h"
#include "platform/d3d8/GLContext.h"
#include "platform/d3d8/IndexBuffer.h"
#include "platform/d3d8/RingBuffer.h"
#include "platform/d3d8/StateBlock.h"
#include "platform/d3d8/Surface.h"
#include "platform/d3d8/Texture.h"
#include "platform/d3d8/VertexBuffer.h"
#include "platform/win32/WindowSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

namespace OrvaneD3d8 {
namespace {

constexpr UINT kHeadlessWidth = 640;
constexpr UINT kHeadlessHeight = 480;

// Adapts the cache's member function to the plain callback FixedFunctionCache takes; context must
// be the GLStateCache passed beside it in Initialise. Calling glUseProgram directly instead would
// leave the cache with a stale idea of the current program.
void UseProgramThroughCache(void* context, unsigned int program)
{
    static_cast<GLStateCache*>(context)->UseProgram(program);
}

// The largest side the current GL context takes for a texture, a renderbuffer and a viewport.
UINT QueryMaxSurfaceSize()
{
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smallest of the four limits wins, since a surface may serve in each of these roles. The
    // outer max stops a negative value from becoming a huge unsigned one; a result of 0 makes
    // FitsSwapChain refuse every size.
    return UINT(std::max(0, std::min({texture, renderbuffer, viewport[0], viewport[1]})));
}

// Fills a BGRA texture of width x height with black through bands of at most 4 MiB, so that a
// large front buffer needs no image-sized copy in memory.
void UploadBlack(UINT width, UINT height)
{
    const std::size_t row = std::size_t(width) * 4;
    // At width 2048 a row is 8192 bytes, so a band holds 512 rows and a height of 1536 takes three
    // uploads. The clamp gives at least one row and no more than the image has; width and height
    // must not be zero.
    const UINT rows = UINT(std::clamp<std::size_t>((4u << 20) / row, 1, height));
    const std::vector<BYTE> black(row * rows, 0);
    for (UINT y = 0; y < height; y += rows) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLint(y), GLsizei(width),
                        GLsizei(std::min(rows, height - y)), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, black.data());
    }
}

} // namespace

// ---- Creation and lifetime --------------------------------------------------------------

HRESULT Device::Create(Direct3D8* parent, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                       DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice8** device)
{
    Device* made = new (std::nothrow) Device(parent, adapter, type, focusWindow, behaviorFlags);
    if (!made)
        return E_OUTOFMEMORY;
    // Set-up that can fail lives in Initialise rather than the constructor, so its HRESULT can
    // reach the caller. On failure the half-built device goes through Release, which is why the
    // teardown code checks what was really made.
    const HRESULT result = made->Initialise(*parameters);
    if (FAILED(result)) {
        made->Release();
        return result;
    }
    *parameters = made->m_Presentation; // sizes and formats as the device chose them
    *device = made;
    return D3D_OK;
}

Device::Device(Direct3D8* parent, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
               DWORD behaviorFlags)
    : m_Parent(parent), m_Creation{adapter, type, focusWindow, behaviorFlags}
{
    // Keeps the parent alive as long as this object; the destructor gives the reference back on
    // every path, even when no context was made.
    m_Parent->AddRef();
    // Gives the state defined defaults before any surface exists. CreateSwapChainSurfaces repeats
    // this with the real size once the back buffer is there.
    ResetDeviceState(m_State, false, 0, 0);
}

HRESULT Device::Initialise(const D3DPRESENT_PARAMETERS& parameters)
{
    m_Presentation = parameters;
    // The window named for presentation wins over the focus window. With neither, sdlWindow stays
    // null and the device draws headless.
    HWND window = parameters.hDeviceWindow ? parameters.hDeviceWindow : m_Creation.hFocusWindow;
    SDL_Window* sdlWindow = window ? OrvWindowSdlHandle(window) : nullptr;

    // One missing side replaces both: 800 x 0 takes width and height from the window, not 800 and
    // a guessed height. A side the window cannot supply falls back to the headless size.
    if (m_Presentation.BackBufferWidth == 0 || m_Presentation.BackBufferHeight == 0) {
        int width = 0;
        int height = 0;
        if (sdlWindow)
            SDL_GetWindowSize(sdlWindow, &width, &height);
        m_Presentation.BackBufferWidth = width > 0 ? UINT(width) : kHeadlessWidth;
        m_Presentation.BackBufferHeight = height > 0 ? UINT(height) : kHeadlessHeight;
    }
    if (m_Presentation.BackBufferFormat == D3DFMT_UNKNOWN)
        m_Presentation.BackBufferFormat = CurrentDisplayMode().Format;
    if (m_Presentation.BackBufferCount == 0)
        m_Presentation.BackBufferCount = 1;
    // Both formats are checked before any GL work, and ahead of CreateSwapChainSurfaces, which
    // dereferences what FindFormat returns for them.
    if (!IsColorFormat(m_Presentation.BackBufferFormat))
        return D3DERR_INVALIDCALL;
    if (m_Presentation.EnableAutoDepthStencil &&
        !IsDepthFormat(m_Presentation.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;

    GLContext* context = GLContext::Create(sdlWindow);
    if (!context && sdlWindow)
        context = GLContext::Create(nullptr); // draw headless rather than not at all
    if (!context)
        return D3DERR_NOTAVAILABLE;
    m_Context.reset(context);
    m_Cache.Forget();
    // A back buffer the GL cannot hold fails here, before anything of its size is allocated.
    m_MaxSurfaceSize = QueryMaxSurfaceSize();
    if (!FitsSwapChain(m_Presentation))
        return D3DERR_INVALIDCALL;

    glGenVertexArrays(1, &m_Vao);
    m_Cache.BindVertexArray(m_Vao);
    glGenSamplers(D3D8_MAX_TEXTURE_STAGES, m_Samplers);
    m_Cache.Count(2);
    m_Ring = std::make_unique<RingBuffer>(m_Cache);
    m_Ffp = std::make_unique<FixedFunctionCache>(&UseProgramThroughCache, &m_Cache);

    const HRESULT result = CreateSwapChainSurfaces();
    if (FAILED(result))
        return result;

    if (!m_Context->IsHeadless()) {
        const bool immediate =
            m_Presentation.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
        // True only when an interval of 1 was asked for and accepted. In immediate mode it stays
        // false, but Present tests for that mode separately and does not pace then.
        m_VsyncGranted = m_Context->SetSwapInterval(immediate ? 0 : 1) && !immediate;
    }
    // Pace measures the first frame's wait from here.
    m_LastPresent = std::chrono::steady_clock::now();
    return D3D_OK;
}

bool Device::FitsSwapChain(const D3DPRESENT_PARAMETERS& parameters) const
{
    // Tests against the GL limits alone; FitsResource adds the layer's own ceiling for surfaces
    // the application creates.
    return parameters.BackBufferWidth > 0 && parameters.BackBufferHeight > 0 &&
           parameters.BackBufferWidth <= m_MaxSurfaceSize &&
           parameters.BackBufferHeight <= m_MaxSurfaceSize;
}

// Builds the back buffer, the optional depth buffer and the front buffer from m_Presentation, then
// resets the device state around them. Initialise and Reset both call it, after they have
// validated the sizes and formats; Reset must release the old set first.
HRESULT Device::CreateSwapChainSurfaces()
{
    const UINT width = m_Presentation.BackBufferWidth;
    const UINT height = m_Presentation.BackBufferHeight;
    // The last argument is true for the swap chain's own surfaces and false for those the
    // application creates. The swap chain's are taken down with DestroyImplicit in
    // ReleaseSwapChainSurfaces.
    m_BackBuffer = Surface::CreateRenderTarget(this, width, height,
                                               *FindFormat(m_Presentation.BackBufferFormat), true);
    if (m_Presentation.EnableAutoDepthStencil)
        m_AutoDepth = Surface::CreateDepthStencil(
            this, width, height, *FindFormat(m_Presentation.AutoDepthStencilFormat), true);

    // The front buffer: what the last Present showed, black before the first.
    glGenTextures(1, &m_FrontTexture);
    m_Cache.BindTexture(0, m_FrontTexture);
    // A null pointer only reserves the storage and leaves its contents undefined, so the black
    // upload has to follow while this texture is still bound.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    UploadBlack(width, height);
    // The texture has a single level. With GL's default maximum level it would count as lacking
    // its mipmaps and be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &m_FrontFramebuffer);
    m_Cache.BindReadFramebuffer(m_FrontFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           m_FrontTexture, 0);
    m_Cache.Count(5);
    if (glGetError() != GL_NO_ERROR)
        return D3DERR_OUTOFVIDEOMEMORY;

    ResetDeviceState(m_State, m_AutoDepth != nullptr, width, height);
    m_State.renderTarget = m_BackBuffer;
    m_State.depthStencil = m_AutoDepth;
    // The state was replaced as a whole, so whatever was last sent to GL no longer matches it and
    // has to be sent again.
    m_TargetDirty = true;
    m_RasterDirty = true;
    m_SamplerDirty = 0xFFu;
    return D3D_OK;
}

// Copes with a partly built swap chain: each object is tested before it is destroyed and cleared
// afterwards, so a second call does nothing more. The destructor relies on this when Initialise
// failed part way.
void Device::ReleaseSwapChainSurfaces()
{
    MakeCurrent();
    // Unbinding comes first so that m_State does not keep pointers to surfaces that are about to
    // be destroyed.
    BindRenderTarget(nullptr, nullptr);
    if (m_BackBuffer)
        m_BackBuffer->DestroyImplicit();
    if (m_AutoDepth)
        m_AutoDepth->DestroyImplicit();
    m_BackBuffer = nullptr;
    m_AutoDepth = nullptr;
    if (m_FrontFramebuffer) {
        // The cache must drop the name before GL does; otherwise a later object given the same
        // number could look already bound and its bind be skipped.
        m_Cache.ForgetFramebuffer(m_FrontFramebuffer);
        glDeleteFramebuffers(1, &m_FrontFramebuffer);
    }
    if (m_FrontTexture) {
        m_Cache.ForgetTexture(m_FrontTexture);
        glDeleteTextures(1, &m_FrontTexture);
    }
    m_FrontFramebuffer = 0;
    m_FrontTexture = 0;
}

// The application let go of the device: drop everything bound to it. The object itself stays
// until its last resource is gone (each resource still uses its GL objects).
void Device::OnFinalPublicRelease()
{
    // A recording still open is dropped before UnbindEverything runs, because in Direct3D a setter
    // called while recording goes into the state block instead of changing the device.
    delete m_Recording;
    m_Recording = nullptr;
    for (auto& [token, block] : m_StateBlocks)
        delete block;
    m_StateBlocks.clear();
    UnbindEverything();
}

// Clears textures, streams and indices through the ordinary setters, then goes back to the
// implicit target and depth buffer. Surfaces the application had bound thereby lose the device's
// internal reference. Either implicit surface may be null here, for instance after a failed
// Initialise.
void Device::UnbindEverything()
{
    for (DWORD stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage)
        SetTexture(stage, nullptr);
    for (UINT stream = 0; stream < kD3D8MaxStreams; ++stream)
        SetStreamSource(stream, nullptr, 0);
    SetIndices(nullptr, 0);
    BindRenderTarget(m_BackBuffer, m_AutoDepth);
}

Device::~Device()
{
    // Without a context Initialise failed before making any GL object, and only the parent
    // reference is left to return.
    if (m_Context) {
        MakeCurrent();
        ReleaseSwapChainSurfaces();
        // Destroying the swap chain may already have removed some entries through ForgetSurface;
        // this loop takes the rest.
        for (const FramebufferEntry& entry : m_Framebuffers)
            glDeleteFramebuffers(1, &entry.framebuffer);
        m_Framebuffers.clear();
        // These own GL objects or use the cache, so they go while the context is still current;
        // the context itself is reset last.
        m_Ffp.reset();
        m_Ring.reset();
        glDeleteSamplers(D3D8_MAX_TEXTURE_STAGES, m_Samplers);
        glDeleteVertexArrays(1, &m_Vao);
        m_Context.reset();
    }
    m_Parent->Release();
}

HRESULT Device::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirect3DDevice8) {
        AddRef();
        *object = static_cast<IDirect3DDevice8*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// ---- Internal services ------------------------------------------------------------------

void Device::MakeCurrent()
{
    if (m_Context)
        m_Context->MakeCurrent();
}

// Returns the framebuffer for this exact pair of surfaces, making it on first use. The pair is
// matched by pointer, and either may be null: the back buffer alone, used for blits, and the back
// buffer with its depth buffer are two entries. A hit changes no binding, but a miss leaves the
// new framebuffer on the read binding.
GLuint Device::FramebufferFor(Surface* color, Surface* depth)
{
    for (const FramebufferEntry& entry : m_Framebuffers)
        if (entry.color == color && entry.depth == depth)
            return entry.framebuffer;

    // Made on the read binding so the draw binding stays as it is.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    m_Cache.BindReadFramebuffer(framebuffer);
    if (color)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               color->GLTexture(), color->GLLevel());
    if (depth) {
        // A format with stencil bits attaches to both points at once; attached as depth alone, its
        // stencil part would not be available to draws.
        const GLenum attachment =
            depth->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                  depth->Renderbuffer());
    }
    m_Cache.Count(3);
    m_Framebuffers.push_back(FramebufferEntry{color, depth, framebuffer});
    return framebuffer;
}

// Must be called before a surface goes away: entries are found by address, and a new surface
// allocated at the same address would otherwise be given a framebuffer with the old attachments.
void Device::ForgetSurface(Surface* surface)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();) {
        if (it->color == surface || it->depth == surface) {
            m_Cache.ForgetFramebuffer(it->framebuffer);
            glDeleteFramebuffers(1, &it->framebuffer);
            it = m_Framebuffers.erase(it);
            // The deleted framebuffer may have been the draw binding, which GL then resets to 0,
            // so the target has to be bound again.
            m_TargetDirty = true;
        } else {
            ++it;
        }
    }
}

void Device::ForgetVertexBuffer(GLuint buffer)
{
    // Marks the recorded vertex layout as belonging to no buffer. GL can reuse the name, and a new
    // buffer with the same number would otherwise seem to be set up already.
    if (m_LayoutBuffer == buffer)
        m_LayoutBuffer = ~0u;
}

void Device::CountBufferLock(DWORD flags)
{
    ++m_BufferLocks;
    // The flags are counted independently, so a lock with both DISCARD and NOOVERWRITE raises both
    // counters but m_BufferLocks only once.
    m_DiscardLocks += (flags & D3DLOCK_DISCARD) ? 1 : 0;
    m_NoOverwriteLocks += (flags & D3DLOCK_NOOVERWRITE) ? 1 : 0;
    m_ReadOnlyLocks += (flags & D3DLOCK_READONLY) ? 1 : 0;
}

DeviceStatistics Device::Statistics() const
{
    DeviceStatistics statistics{};
    // m_Ffp is null until Initialise has made it, so its figures read as 0 before then. Uniform
    // calls are counted apart from the cache's and added here.
    statistics.glCalls = m_Cache.Calls() + (m_Ffp ? m_Ffp->Uniforms().GLCallCount() : 0);
    statistics.draws = m_Draws;
    statistics.uniformUploads = m_Ffp ? m_Ffp->Uniforms().UploadCount() : 0;
    statistics.programs = m_Ffp ? m_Ffp->ProgramCount() : 0;
    statistics.primitives = m_Primitives;
    statistics.bufferLocks = m_BufferLocks;
    statistics.discardLocks = m_DiscardLocks;
    statistics.noOverwriteLocks = m_NoOverwriteLocks;
    statistics.readOnlyLocks = m_ReadOnlyLocks;
    return statistics;
}

// ---- Device information -----------------------------------------------------------------

HRESULT Device::TestCooperativeLevel()
{
    // This device does not report itself lost, so an application's loop for a lost device is not
    // entered from here.
    return D3D_OK;
}

UINT Device::GetAvailableTextureMem()
{
    // A fixed answer of 268,435,456 bytes (256 MiB); it does not fall as textures are created.
    return 256u << 20;
}

HRESULT Device::ResourceManagerDiscardBytes(DWORD)
{
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D8** direct3d)
{
    if (!direct3d)
        return D3DERR_INVALIDCALL;
    // The caller receives its own reference and has to release it.
    m_Parent->AddRef();
    *direct3d = m_Parent;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8*)
{
    return D3DERR_NOTAVAILABLE; // this layer declares no caps structure
}

// Our display is the window: its mode is the back buffer's size and format.
HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    mode->Width = m_Presentation.BackBufferWidth;
    mode->Height = m_Presentation.BackBufferHeight;
    mode->RefreshRate = CurrentDisplayMode().RefreshRate;
    mode->Format = m_Presentation.BackBufferFormat;
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = m_Creation;
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* presentParameters)
{
    if (!presentParameters)
        return D3DERR_INVALIDCALL;
    // Works on a copy so that a refused call changes neither the device nor the caller's
    // structure. Every check is done before the first teardown step.
    D3DPRESENT_PARAMETERS parameters = *presentParameters;
    // Missing sizes come from the present back buffer, not from the window as in Initialise: a
    // 1024 x 768 device reset with 0 x 0 stays at 1024 x 768.
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
        parameters.BackBufferWidth = m_Presentation.BackBufferWidth;
        parameters.BackBufferHeight = m_Presentation.BackBufferHeight;
    }
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
        parameters.BackBufferFormat = m_Presentation.BackBufferFormat;
    if (!IsColorFormat(parameters.BackBufferFormat) ||
        (parameters.EnableAutoDepthStencil && !IsDepthFormat(parameters.AutoDepthStencilFormat)))
        return D3DERR_INVALIDCALL;
    if (parameters.BackBufferCount == 0)
        parameters.BackBufferCount = 1;
    if (!FitsSwapChain(parameters))
        return D3DERR_INVALIDCALL; // the device stays as it was

    // The order matters: the recording ends so that the setters act on the device, the bindings go
    // so that nothing points at the old surfaces, and only then are those surfaces destroyed.
    // m_Presentation changes last, just before the new set is built from it.
    MakeCurrent();
    delete m_Recording;
    m_Recording = nullptr;
    UnbindEverything();
    ReleaseSwapChainSurfaces();
    m_Presentation = parameters;
    const HRESULT result = CreateSwapChainSurfaces();
    if (SUCCEEDED(result))
        *presentParameters = m_Presentation;
    return result;
}

// ---- Resources --------------------------------------------------------------------------

bool Device::FitsResource(UINT width, UINT height) const
{
    // The tighter of the layer's own limit and the context's limit applies, and a side of zero is
    // refused.
    const UINT most = std::min(kMaxResourceSize, m_MaxSurfaceSize);
    return width > 0 && height > 0 && width <= most && height <= most;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    return Texture::Create(this, width, height, levels, usage, format, pool, texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer8** vertexBuffer)
{
    return VertexBuffer::Create(this, length, usage, fvf, pool, vertexBuffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** indexBuffer)
{
    return IndexBuffer::Create(this, length, usage, format, pool, indexBuffer);
}

// The multisample type and the lockable flag are accepted but have no effect. The output is set to
// null before the format and size checks, so a refused request leaves no stale pointer with the
// caller.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE, BOOL, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    if (!info || info->isDepth || !FitsResource(width, height))
        return D3DERR_INVALIDCALL;
    *surface = Surface::CreateRenderTarget(this, width, height, *info, false);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // The mirror of the test in CreateRenderTarget: here only depth formats pass.
    if (!info || !info->isDepth || !FitsResource(width, height))
        return D3DERR_INVALIDCALL;
    *surface = Surface::CreateDepthStencil(this, width, height, *info, false);
    return D3D_OK;
}

HRESULT Device::CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                   IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const FormatInfo* info = FindFormat(format);
    // Image surfaces have a fixed limit of 16384 a side, and unlike FitsResource this test does
    // not depend on the GL context.
    if (!info || info->isDepth || width == 0 || height == 0 || width > 16384 ||
        height > 16384)
        return D3DERR_INVALIDCALL;
    *surface = Surface::CreateImage(this, width, height, *info);
    return D3D_OK;
}

// Copies between colour surfaces of one format, through a CPU copy of each rectangle.
HRESULT Device::CopyRects(IDirect3DSurface8* sourceSurface, const RECT* sourceRects,
                          UINT rectCount, IDirect3DSurface8* destinationSurface,
                          const POINT* destPoints)
{
    Surface* source = AsSurface(sourceSurface);
    Surface* destination = AsSurface(destinationSurface);
    // The formats must be identical because rows are copied as raw bytes, with no conversion.
    // Copying a surface onto itself is refused, even for rectangles that do not overlap.
    if (!source || !destination || source == destination ||
        source->GetKind() == Surface::Kind::DepthStencil ||
        destination->GetKind() == Surface::Kind::DepthStencil ||
        source->Format().format != destination->Format().format)
        return D3DERR_INVALIDCALL;

    const RECT whole{0, 0, LONG(source->Width()), LONG(source->Height())};
    // Without source rectangles rectCount is ignored and the whole surface is copied once;
    // UpdateTexture relies on this by passing 0. A refusal in the loop leaves the rectangles
    // before it already copied.
    const UINT count = sourceRects ? rectCount : 1;
    const UINT bpp = source->Format().bytesPerPixel;
    for (UINT i = 0; i < count; ++i) {
        const RECT from = sourceRects ? sourceRects[i] : whole;
        if (!IsValidRect(from, source->Width(), source->Height()))
            return D3DERR_INVALIDCALL;
        // Without destination points each rectangle keeps its source position.
        const POINT to = destPoints ? destPoints[i] : POINT{from.left, from.top};
        const LONG width = from.right - from.left;
        const LONG height = from.bottom - from.top;
        // The sums are made in 64 bits so that a large destination point cannot overflow. On a
        // surface 100 wide, a rectangle 10 wide fits at x = 90 (90 + 10 = 100) and is refused at
        // 91.
        if (to.x < 0 || to.y < 0 || std::int64_t(to.x) + width > LONG(destination->Width()) ||
            std::int64_t(to.y) + height > LONG(destination->Height()))
            return D3DERR_INVALIDCALL;
        const RECT target{to.x, to.y, to.x + width, to.y + height};

        D3DLOCKED_RECT in;
        D3DLOCKED_RECT out;
        if (FAILED(source->LockRect(&in, &from, D3DLOCK_READONLY)))
            return D3DERR_INVALIDCALL;
        if (FAILED(destination->LockRect(&out, &target, 0))) {
            // The source is already locked at this point and would stay locked if this path simply
            // returned.
            source->UnlockRect();
            return D3DERR_INVALIDCALL;
        }
        // Goes row by row because the two pitches may differ; only width * bpp bytes of each row
        // belong to the rectangle.
        for (LONG row = 0; row < height; ++row)
            std::memcpy(static_cast<BYTE*>(out.pBits) + row * out.Pitch,
                        static_cast<const BYTE*>(in.pBits) + row * in.Pitch, width * bpp);
        destination->UnlockRect();
        source->UnlockRect();
    }
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture8* sourceTexture,
                              IDirect3DBaseTexture8* destinationTexture)
{
    Texture* source = AsTexture(sourceTexture);
    Texture* destination = AsTexture(destinationTexture);
    if (!source || !destination || source->GetLevelCount() != destination->GetLevelCount())
        return D3DERR_INVALIDCALL;
    // Copies every level in full. A level that fails ends the loop, with the earlier levels
    // already changed.
    for (UINT level = 0; level < source->GetLevelCount(); ++level) {
        IDirect3DSurface8* from = nullptr;
        IDirect3DSurface8* to = nullptr;
        source->GetSurfaceLevel(level, &from);
        destination->GetSurfaceLevel(level, &to);
        const HRESULT result = CopyRects(from, nullptr, 0, to, nullptr);
        // GetSurfaceLevel hands out a reference for each surface; both are returned before the
        // result is tested, so the early return leaks neither.
        from->Release();
        to->Release();
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

// ---- Render targets ---------------------------------------------------------------------

void Device::BindRenderTarget(Surface* color, Surface* depth)
{
    Surface* oldColor = AsSurface(m_State.renderTarget);
    Surface* oldDepth = AsSurface(m_State.depthStencil);
    // The new surfaces gain their references before the old ones lose theirs. Rebinding the
    // surface already bound would otherwise drop its count first and could destroy it.
    if (color)
        color->AddInternalRef();
    if (depth)
        depth->AddInternalRef();
    m_State.renderTarget = color;
    m_State.depthStencil = depth;
    if (oldColor)
        oldColor->ReleaseInternalRef();
    if (oldDepth)
        oldDepth->ReleaseInternalRef();
    m_TargetDirty = true;
    m_RasterDirty = true;
}

HRESULT Device::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* newZStencil)
{
    // The two arguments treat null differently: a null target keeps the current one, while a null
    // depth surface unbinds depth.
    Surface* color = renderTarget ? AsSurface(renderTarget) : AsSurface(m_State.renderTarget);
    Surface* depth = AsSurface(newZStencil);
    if (!color)
        return D3DERR_INVALIDCALL;
    // A colour render target, or a level of a render-target texture (kept in GL only).
    const bool colorOk = color->GetKind() == Surface::Kind::RenderTarget ||
                         (color->GetKind() == Surface::Kind::TextureLevel && !color->HasCpuCopy());
    if (!colorOk)
        return D3DERR_INVALIDCALL;
    if (depth && depth->GetKind() != Surface::Kind::DepthStencil)
        return D3DERR_INVALIDCALL;
    // The depth surface may be larger than the target but not smaller on either side: a 640 x 480
    // target accepts 1024 x 512 and refuses 1024 x 256.
    if (depth && (depth->Width() < color->Width() || depth->Height() < color->Height()))
        return D3DERR_INVALIDCALL;

    BindRenderTarget(color, depth);
    // A new render target gets a viewport covering all of it.
    m_State.viewport = D3DVIEWPORT8{0, 0, color->Width(), color->Height(), 0.0f, 1.0f};
    return D3D_OK;
}

void Device::BindBackBufferForGL()
{
    MakeCurrent();
    const bool targetIsBackBuffer = AsSurface(m_State.renderTarget) == m_BackBuffer;
    // With the flag clear, the draw binding already matches the device's target, so nothing is
    // left to do if that target is the back buffer.
    if (!m_TargetDirty && targetIsBackBuffer)
        return;
    // When the application draws to another target, its depth surface need not suit the back
    // buffer, so the automatic one is used, or none if there is none.
    Surface* depth = targetIsBackBuffer ? AsSurface(m_State.depthStencil) : m_AutoDepth;
    m_Cache.BindDrawFramebuffer(FramebufferFor(m_BackBuffer, depth));
    // Bound as the device would bind it only when the back buffer is the device's own target.
    m_TargetDirty = !targetIsBackBuffer;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** renderTarget)
{
    if (!renderTarget)
        return D3DERR_INVALIDCALL;
    *renderTarget = m_State.renderTarget;
    // The caller gets a reference of its own. With nothing bound the output is null and the result
    // D3DERR_NOTFOUND.
    if (*renderTarget)
        (*renderTarget)->AddRef();
    return *renderTarget ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface)
{
    if (!zStencilSurface)
        return D3DERR_INVALIDCALL;
    *zStencilSurface = m_State.depthStencil;
    if (*zStencilSurface)
        (*zStencilSurface)->AddRef();
    return *zStencilSurface ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT Device::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (backBuffer >= m_Presentation.BackBufferCount)
        return D3DERR_INVALIDCALL;
    // Every back buffer is the one frame buffer object: Present copies rather than flips.
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer;
    return D3D_OK;
}

// ---- Scenes and Present -----------------------------------------------------------------

HRESULT Device::BeginScene()
{
    // Scenes are only checked for pairing: a second BeginScene, or an EndScene without a scene, is
    // refused, and no GL work happens in either.
    if (m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = false;
    return D3D_OK;
}

void Device::CopyBackBufferToFront()
{
    const GLint width = GLint(m_BackBuffer->Width());
    const GLint height = GLint(m_BackBuffer->Height());
    // Only colour is copied, so the framebuffer without depth is enough. The front texture was
    // made with the back buffer's size, so the blit is one to one and needs no filtering.
    m_Cache.BindReadFramebuffer(FramebufferFor(m_BackBuffer, nullptr));
    m_Cache.BindDrawFramebuffer(m_FrontFramebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    m_Cache.Count();
}

// The back buffer has its top row at GL row 0; the window's framebuffer has it at the top, so
// the blit flips, and scales to the drawable size.
void Device::ShowInWindow()
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Asked on each Present because the window can change size between frames. With an empty
    // drawable area there is nothing to show, and the swap is skipped too.
    m_Context->DrawableSize(&drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return;
    const GLint width = GLint(m_BackBuffer->Width());
    const GLint height = GLint(m_BackBuffer->Height());
    const bool sameSize = width == drawableWidth && height == drawableHeight;
    m_Cache.BindReadFramebuffer(FramebufferFor(m_BackBuffer, nullptr));
    m_Cache.BindDrawFramebuffer(0);
    // The destination's vertical range runs from drawableHeight down to 0, which turns the image
    // over: in a window 480 high, source row 0 lands in row 479, the top one. Linear filtering is
    // used only when the sizes differ.
    glBlitFramebuffer(0, 0, width, height, 0, drawableHeight, drawableWidth, 0,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    m_Cache.Count();
    m_Context->Swap();
}

// Without vsync from the driver, Present waits out the rest of a display refresh period so
// that a demo does not run unpaced and burn a core.
void Device::Pace()
{
    using namespace std::chrono;
    // A refresh rate reported as 0 counts as 1, which keeps the division below defined.
    const UINT refresh = std::max(1u, CurrentDisplayMode().RefreshRate);
    const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / refresh));
    const auto next = m_LastPresent + period;
    const auto now = steady_clock::now();
    if (now < next)
        std::this_thread::sleep_until(next);
    // At 60 Hz the period is about 16.7 ms. A frame ready 5 ms after the last sleeps until 16.7
    // and that time is stored, so small wake-up delays do not add up. A frame ready after 40 ms
    // does not sleep and stores 40, so later frames are not rushed to catch up.
    m_LastPresent = std::max(next, now);
}

// The rectangles, window override and dirty region are ignored: the whole back buffer goes to the
// device's own window. The image is also kept in the front buffer, where GetFrontBuffer finds it
// even when the device is headless.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    MakeCurrent();
    // Blits obey the scissor test and the colour mask: open both.
    m_Cache.Scissor(false, 0, 0, 0, 0);
    m_Cache.ColorMask(true, true, true, true);
    // The scissor, colour mask and framebuffer bindings now differ from what the application set,
    // so both flags make the device apply its own state again.
    m_RasterDirty = true;
    m_TargetDirty = true;

    CopyBackBufferToFront();
    m_HasFront = true;
    if (!m_Context->IsHeadless()) {
        ShowInWindow();
        const bool immediate =
            m_Presentation.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
        // Waits only when the driver does not and the application did not ask for immediate
        // presentation.
        if (!m_VsyncGranted && !immediate)
            Pace();
    }
    return D3D_OK;
}

HRESULT Device::GetFrontBuffer(IDirect3DSurface8* destSurface)
{
    Surface* destination = AsSurface(destSurface);
    // The pixels are written straight into the surface's memory as 32-bit BGRA without scaling,
    // hence the exact format and size. A locked surface is refused because the application may be
    // using that memory.
    if (!destination || destination->GetKind() != Surface::Kind::Image ||
        destination->Format().format != D3DFMT_A8R8G8B8 ||
        destination->Width() != m_Presentation.BackBufferWidth ||
        destination->Height() != m_Presentation.BackBufferHeight || destination->IsLocked())
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    m_Cache.BindReadFramebuffer(m_FrontFramebuffer);
    // No flip is needed: the front buffer keeps the back buffer's row order, with the top row at
    // GL row 0. Rows of four-byte pixels also meet GL's default pack alignment, so they arrive
    // without padding.
    glReadPixels(0, 0, GLsizei(destination->Width()), GLsizei(destination->Height()), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, destination->Bits());
    m_Cache.Count();
    // The front buffer has no alpha of its own: it reads as opaque.
    BYTE* pixel = destination->Bits();
    const std::size_t count = std::size_t(destination->Width()) * destination->Height();
    // In A8R8G8B8 memory order the bytes are blue, green, red and alpha, so alpha is at offset 3
    // of each pixel.
    for (std::size_t i = 0; i < count; ++i)
        pixel[i * 4 + 3] = 0xFF;
    return D3D_OK;
}

HRESULT Device::GetRasterStatus(D3DRASTER_STATUS* rasterStatus)
{
    if (!rasterStatus)
        return D3DERR_INVALIDCALL;
    // No scan position is tracked; the answer is the same on every call.
    rasterStatus->InVBlank = FALSE;
    rasterStatus->ScanLine = 0;
    return D3D_OK;
}

} // namespace OrvaneD3d8
