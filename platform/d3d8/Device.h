// Internal to the Direct3D 8 layer: IDirect3DDevice8 over OpenGL 3.3 core. The device keeps the
// whole Direct3D state in a DeviceState, draws through the fixed-function program cache and a
// GL state cache, and renders every target (the back buffer included) into framebuffer
// objects with y flipped so that row 0 in memory is the top row.
//
// The methods are spread over Device.cpp (creation, lifetime, resources, render targets,
// Present), DeviceStates.cpp (Set/Get of states, state blocks), DeviceDraw.cpp (drawing and
// the mapping of render states to GL) and DeviceUnsupported.cpp (the rest).
#pragma once

#include "platform/d3d8/DeviceJournal.h"
#include "platform/d3d8/DeviceState.h"
#include "platform/d3d8/GLStateCache.h"
#include "platform/d3d8/RefCounted.h"
#include "platform/d3d8/d3d8.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace OrvaneD3d8 {

class FixedFunctionCache;

class Direct3D8;
class GLContext;
class RingBuffer;
class StateBlock;
class Surface;
class Texture;
class VertexBuffer;
class IndexBuffer;

// Counts for the benchmark and the tests.
struct DeviceStatistics {
    unsigned long long glCalls;  // GL calls of the device (state cache + counted calls)
    unsigned long long draws;    // Draw* calls that reached GL
    unsigned long long uniformUploads; // sections uploaded by the fixed-function uniforms
    unsigned long long programs; // fixed-function programs built so far
    unsigned long long primitives; // primitives of the Draw* calls that reached GL
    // Successful Lock calls of the device's vertex and index buffers, and those among them
    // that carried D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE or D3DLOCK_READONLY.
    unsigned long long bufferLocks;
    unsigned long long discardLocks;
    unsigned long long noOverwriteLocks;
    unsigned long long readOnlyLocks;
};

// The largest side of a texture, render target or depth-stencil surface this layer makes
// (the GL may allow less). The back buffer may be as large as the GL allows.
constexpr UINT kMaxResourceSize = 8192;

class Device final : public RefCounted<IDirect3DDevice8> {
public:
    static HRESULT Create(Direct3D8* parent, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                          DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                          IDirect3DDevice8** device);

    // ---- Internal services for the resources of this device ----
    void MakeCurrent();
    GLStateCache& Cache() { return m_Cache; }
    // A framebuffer with color (a colour surface, may be null) and depth (may be null).
    GLuint FramebufferFor(Surface* color, Surface* depth);
    // Drops every framebuffer that uses surface (called before the surface dies).
    void ForgetSurface(Surface* surface);
    // A resource of this device was created or destroyed: the device lives while any does.
    void AddChild() { AddInternalRef(); }
    void ReleaseChild() { ReleaseInternalRef(); }
    // Vertex buffers report their deletion so the attribute cache does not reuse a stale name.
    void ForgetVertexBuffer(GLuint buffer);
    // A buffer of this device was locked with these flags.
    void CountBufferLock(DWORD flags);
    // Whether a texture, render target or depth-stencil surface of this size can be made:
    // neither side 0 nor beyond what the GL takes (and at most kMaxResourceSize).
    bool FitsResource(UINT width, UINT height) const;
    DeviceStatistics Statistics() const;
    const DeviceState& State() const { return m_State; }
    // For drawing into the frame with GL outside the device (an overlay before Present): makes
    // the back buffer GL's draw framebuffer and leaves the device's state as it is. Render
    // targets are bound lazily, at the next draw or clear, so the GL may still be bound to an
    // earlier target, or to a texture the frame set last and did not draw into; the next draw
    // or clear binds the device's own target again. No GL call when the back buffer is bound.
    void BindBackBufferForGL();
    // Appends every later buffer lock, unlock and draw to journal; null stops recording. The
    // journal belongs to the caller and must outlive the recording.
    void SetJournal(DeviceJournal* journal) { m_Journal = journal; }
    void Record(const JournalEntry& entry)
    {
        if (m_Journal)
            m_Journal->push_back(entry);
    }
    // A draw entry, with a copy of the state the draw used.
    void RecordDraw(JournalEntry entry)
    {
        if (!m_Journal)
            return;
        entry.state = std::make_shared<const DeviceState>(m_State);
        m_Journal->push_back(std::move(entry));
    }

    // ---- IUnknown ----
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // ---- IDirect3DDevice8 ----
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT ResourceManagerDiscardBytes(DWORD bytes) override;
    HRESULT GetDirect3D(IDirect3D8** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT xHotSpot, UINT yHotSpot,
                                IDirect3DSurface8* cursorBitmap) override;
    void SetCursorPosition(UINT xScreenSpace, UINT yScreenSpace, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentParameters,
                                      IDirect3DSwapChain8** swapChain) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentParameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface8** surface) override;
    HRESULT GetRasterStatus(D3DRASTER_STATUS* rasterStatus) override;
    void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(D3DGAMMARAMP* ramp) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture8** volumeTexture) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture8** cubeTexture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                               IDirect3DSurface8** surface) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                               IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* sourceSurface, const RECT* sourceRects, UINT rectCount,
                      IDirect3DSurface8* destinationSurface, const POINT* destPoints) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture8* sourceTexture,
                          IDirect3DBaseTexture8* destinationTexture) override;
    HRESULT GetFrontBuffer(IDirect3DSurface8* destSurface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget,
                            IDirect3DSurface8* newZStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetClipPlane(DWORD index, const float* plane) override;
    HRESULT GetClipPlane(DWORD index, float* plane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(DWORD* token) override;
    HRESULT ApplyStateBlock(DWORD token) override;
    HRESULT CaptureStateBlock(DWORD token) override;
    HRESULT DeleteStateBlock(DWORD token) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) override;
    HRESULT SetClipStatus(const D3DCLIPSTATUS8* clipStatus) override;
    HRESULT GetClipStatus(D3DCLIPSTATUS8* clipStatus) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                 DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                 DWORD value) override;
    HRESULT ValidateDevice(DWORD* numPasses) override;
    HRESULT GetInfo(DWORD devInfoId, void* devInfoStruct, DWORD devInfoStructSize) override;
    HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) override;
    HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) override;
    HRESULT SetCurrentTexturePalette(UINT paletteNumber) override;
    HRESULT GetCurrentTexturePalette(UINT* paletteNumber) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                          UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT minIndex,
                                 UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                            const void* vertexStreamZeroData,
                            UINT vertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex,
                                   UINT numVertexIndices, UINT primitiveCount,
                                   const void* indexData, D3DFORMAT indexDataFormat,
                                   const void* vertexStreamZeroData,
                                   UINT vertexStreamZeroStride) override;
    HRESULT ProcessVertices(UINT srcStartIndex, UINT destIndex, UINT vertexCount,
                            IDirect3DVertexBuffer8* destBuffer, DWORD flags) override;
    HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                               DWORD usage) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT GetVertexShader(DWORD* handle) override;
    HRESULT DeleteVertexShader(DWORD handle) override;
    HRESULT SetVertexShaderConstant(DWORD registerIndex, const void* constantData,
                                    DWORD constantCount) override;
    HRESULT GetVertexShaderConstant(DWORD registerIndex, void* constantData,
                                    DWORD constantCount) override;
    HRESULT GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* sizeOfData) override;
    HRESULT GetVertexShaderFunction(DWORD handle, void* data, DWORD* sizeOfData) override;
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                            UINT stride) override;
    HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                            UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) override;
    HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) override;
    HRESULT SetPixelShader(DWORD handle) override;
    HRESULT GetPixelShader(DWORD* handle) override;
    HRESULT DeletePixelShader(DWORD handle) override;
    HRESULT SetPixelShaderConstant(DWORD registerIndex, const void* constantData,
                                   DWORD constantCount) override;
    HRESULT GetPixelShaderConstant(DWORD registerIndex, void* constantData,
                                   DWORD constantCount) override;
    HRESULT GetPixelShaderFunction(DWORD handle, void* data, DWORD* sizeOfData) override;
    HRESULT DrawRectPatch(UINT handle, const float* numSegs,
                          const D3DRECTPATCH_INFO* rectPatchInfo) override;
    HRESULT DrawTriPatch(UINT handle, const float* numSegs,
                         const D3DTRIPATCH_INFO* triPatchInfo) override;
    HRESULT DeletePatch(UINT handle) override;

private:
    Device(Direct3D8* parent, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
           DWORD behaviorFlags);
    ~Device() override;
    HRESULT Initialise(const D3DPRESENT_PARAMETERS& parameters);
    // Whether the GL can hold the back buffer (and the depth buffer) that parameters ask for.
    bool FitsSwapChain(const D3DPRESENT_PARAMETERS& parameters) const;
    HRESULT CreateSwapChainSurfaces();
    void ReleaseSwapChainSurfaces();
    void OnFinalPublicRelease() override;
    void UnbindEverything();

    // Bindings hold an internal reference on what they bind.
    void BindRenderTarget(Surface* color, Surface* depth);

    // Drawing (DeviceDraw.cpp).
    bool PrepareDraw(D3DPRIMITIVETYPE primitive, GLuint vertexBuffer, UINT stride);
    void ApplyTarget();
    void ApplyRasterState();
    void ApplyViewport(bool pointList);
    void ApplyVertexAttributes(GLuint buffer, UINT stride);
    void ApplyTextures(unsigned int sampledStages);
    void ApplySampler(int stage);
    void CountDraw(UINT primitives);

    // Present (Device.cpp).
    void CopyBackBufferToFront();
    void ShowInWindow();
    void Pace();

    // State recording (DeviceStates.cpp): while a block records, Set calls go to it.
    bool Recording() const { return m_Recording != nullptr; }

    Direct3D8* m_Parent;
    D3DDEVICE_CREATION_PARAMETERS m_Creation;
    D3DPRESENT_PARAMETERS m_Presentation{};
    std::unique_ptr<GLContext> m_Context;
    UINT m_MaxSurfaceSize = 0; // the GL's largest texture, renderbuffer and viewport side
    GLStateCache m_Cache;
    std::unique_ptr<FixedFunctionCache> m_Ffp;
    std::unique_ptr<RingBuffer> m_Ring;
    GLuint m_Vao = 0;
    GLuint m_Samplers[D3D8_MAX_TEXTURE_STAGES] = {};
    // What each sampler object holds (GL values), so unchanged parameters are not sent.
    struct SamplerValues {
        GLint wrapS, wrapT, wrapR, minFilter, magFilter;
        DWORD border;
        float lodBias, minLod;
    };
    SamplerValues m_SamplerValues[D3D8_MAX_TEXTURE_STAGES] = {};

    DeviceState m_State;
    Surface* m_BackBuffer = nullptr;  // implicit: owned by the device
    Surface* m_AutoDepth = nullptr;   // implicit: owned by the device, may be null
    GLuint m_FrontTexture = 0;        // the last presented image
    GLuint m_FrontFramebuffer = 0;
    bool m_HasFront = false;

    struct FramebufferEntry {
        Surface* color;
        Surface* depth;
        GLuint framebuffer;
    };
    std::vector<FramebufferEntry> m_Framebuffers;

    std::map<DWORD, StateBlock*> m_StateBlocks;
    DWORD m_NextToken = 1;
    StateBlock* m_Recording = nullptr;

    // What the next draw must send again.
    bool m_TargetDirty = true;
    bool m_RasterDirty = true;
    unsigned int m_SamplerDirty = 0xFFu; // bit per stage
    // Last vertex layout sent: the attributes are set again only when it changes.
    GLuint m_LayoutBuffer = ~0u;
    UINT m_LayoutStride = 0;
    DWORD m_LayoutFvf = ~0u;

    bool m_InScene = false;
    bool m_VsyncGranted = false;
    std::chrono::steady_clock::time_point m_LastPresent{};
    unsigned long long m_Draws = 0;
    DeviceJournal* m_Journal = nullptr;
    unsigned long long m_Primitives = 0;
    unsigned long long m_BufferLocks = 0;
    unsigned long long m_DiscardLocks = 0;
    unsigned long long m_NoOverwriteLocks = 0;
    unsigned long long m_ReadOnlyLocks = 0;

    friend class StateBlock;
};

} // namespace OrvaneD3d8
