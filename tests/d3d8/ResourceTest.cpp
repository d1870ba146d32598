// Resources: buffer locks (whole, part, DISCARD, NOOVERWRITE, READONLY) seen through draws,
// descriptions, texture levels, LockRect round trips in every format, private data, and
// reference counts.
#include "DeviceFixture.h"

#include <cstring>

namespace D3d8Test {
namespace {

// Checks the Direct3D 8 resource calls by what a caller can see: return codes, descriptions,
// locked bytes, reference counts and the pixels a draw leaves behind. Each test starts from a
// target cleared to opaque black, makes its own resources, changes them through a lock or a copy
// and often reads pixels back. The quad helpers work as a chain: one builds a black buffer, one
// rewrites single quads in locked memory, one draws the result. Tests unbind and release what they
// create, because several compare exact counts on the shared device.
class ResourceTest : public DeviceTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines after it already use the device.
        DeviceTest::SetUp();
        PlainStates();
        // Depth is cleared to 1.0, the far end, while the vertices in these tests lie at 0.5.
        // Opaque black is the background that later pixel checks compare against.
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }

    // A vertex buffer of quads: quad i covers pixels [8i, 8i + 8) x [0, 8), colour black.
    IDirect3DVertexBuffer8* MakeQuads(int quads, DWORD usage = D3DUSAGE_WRITEONLY)
    {
        // The caller owns the one reference returned and has to release it. Size and offset 0 in
        // the lock below mean the whole buffer, and quad i then starts at vertex 6i, which the
        // tests rely on when they compute lock offsets and start vertices.
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateVertexBuffer(quads * 6 * sizeof(ScreenVertex), usage,
                                               kScreenFvf, D3DPOOL_DEFAULT, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        for (int i = 0; i < quads; ++i)
            WriteQuad(reinterpret_cast<ScreenVertex*>(data) + i * 6, i, 0xFF000000u);
        buffer->Unlock();
        return buffer;
    }

    // The index only sets the position on screen, while v is where the bytes go. A caller that
    // locked just one quad therefore passes the locked pointer itself. Quad 2 gets x from 16 to 24
    // wherever v points. Both triangles run clockwise on screen, so counter-clockwise culling
    // keeps them.
    static void WriteQuad(ScreenVertex* v, int i, D3DCOLOR color)
    {
        const float x0 = float(i * 8);
        const float x1 = x0 + 8;
        const ScreenVertex corners[6] = {{x0, 0, 0.5f, 1, color}, {x1, 0, 0.5f, 1, color},
                                         {x0, 8, 0.5f, 1, color}, {x1, 0, 0.5f, 1, color},
                                         {x1, 8, 0.5f, 1, color}, {x0, 8, 0.5f, 1, color}};
        std::memcpy(v, corners, sizeof corners);
    }

    // Each quad is two triangles, so 4 quads make 8 primitives. The stream is unbound at the end
    // so that the device no longer holds the buffer when the caller releases it.
    void DrawQuads(IDirect3DVertexBuffer8* buffer, int quads)
    {
        m_Device->SetVertexShader(kScreenFvf);
        m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
        EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, quads * 2), D3D_OK);
        m_Device->SetStreamSource(0, nullptr, 0);
    }
};

// Four quads start black and only the third is turned red. Pixel 20 lies in quad 2 (16 to 23),
// pixel 4 in quad 0 and pixel 28 in quad 3, so a write landing at the wrong offset shows up as a
// missing or misplaced red.
TEST_F(ResourceTest, PartialLockUpdatesOnlyThatRange)
{
    IDirect3DVertexBuffer8* buffer = MakeQuads(4);
    BYTE* data = nullptr;
    // Quad 2 only: offset and size in bytes.
    ASSERT_EQ(buffer->Lock(2 * 6 * sizeof(ScreenVertex), 6 * sizeof(ScreenVertex), &data, 0),
              D3D_OK);
    // The pointer from a partial lock already stands at the requested offset, so adding 2 * 6
    // vertices here would write past the locked range.
    WriteQuad(reinterpret_cast<ScreenVertex*>(data), 2, 0xFFFF0000u);
    buffer->Unlock();
    DrawQuads(buffer, 4);
    SaveTarget("lock_partial");
    EXPECT_EQ(PixelAt(4, 4), 0xFF000000u);
    EXPECT_EQ(PixelAt(20, 4), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(28, 4), 0xFF000000u);
    buffer->Release();
}

// Ranges that reach past the end are refused, and a refused lock leaves both the output pointer
// and the lock state alone. That is why the pointer is still null after the first call and why the
// first unlock fails.
TEST_F(ResourceTest, LockRangeIsChecked)
{
    IDirect3DVertexBuffer8* buffer = MakeQuads(1);
    const UINT size = 6 * sizeof(ScreenVertex);
    BYTE* data = nullptr;
    EXPECT_EQ(buffer->Lock(size, 1, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    // Both the offset and the size are valid alone, but their sum is 8 bytes too long, so the
    // check has to be made on the end of the range.
    EXPECT_EQ(buffer->Lock(8, size, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL); // nothing locked
    ASSERT_EQ(buffer->Lock(size, 0, &data, 0), D3D_OK); // empty range at the end
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    buffer->Release();
}

// A locked buffer makes the draw fail rather than read half-written data. The binding itself stays
// good: after the unlock the same draw succeeds without setting the stream again.
TEST_F(ResourceTest, DrawingFromALockedBufferFails)
{
    IDirect3DVertexBuffer8* buffer = MakeQuads(1);
    BYTE* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    m_Device->SetVertexShader(kScreenFvf);
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
    buffer->Unlock();
    EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Past the end of the buffer.
    EXPECT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 2), D3DERR_INVALIDCALL);
    m_Device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// The append pattern: DISCARD starts a new buffer, NOOVERWRITE appends behind data that
// earlier draws of the frame still read.
TEST_F(ResourceTest, DiscardAndNoOverwriteKeepEarlierDrawsIntact)
{
    // All quads start black, so a draw that read old contents instead of the newly written quad
    // would leave black pixels rather than its colour.
    IDirect3DVertexBuffer8* buffer = MakeQuads(4, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
    const UINT quadBytes = 6 * sizeof(ScreenVertex);
    m_Device->SetVertexShader(kScreenFvf);
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    const D3DCOLOR colors[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) {
        BYTE* data = nullptr;
        // Only the first lock discards. A discard later in the loop would give up the quads
        // already written, whereas the no-overwrite locks promise to touch only bytes that no
        // pending draw uses, here the next quad along.
        const DWORD flags = i == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
        ASSERT_EQ(buffer->Lock(i * quadBytes, quadBytes, &data, flags), D3D_OK);
        WriteQuad(reinterpret_cast<ScreenVertex*>(data), i, colors[i]);
        buffer->Unlock();
        // Quad i starts at vertex 6i, and each draw reads only the quad just written. The contents
        // of the rest of the buffer after the discard therefore do not matter.
        ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, i * 6, 2), D3D_OK);
    }
    m_Device->SetStreamSource(0, nullptr, 0);
    // Pixels are read only after all four draws, at x = 4, 12, 20 and 28, so that a later lock
    // which disturbed an earlier draw's data would be seen.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(i * 8 + 4, 4), colors[i]) << "quad " << i;
    buffer->Release();
}

TEST_F(ResourceTest, ReadOnlyLockSeesTheDataAndChangesNothing)
{
    IDirect3DVertexBuffer8* buffer = MakeQuads(1);
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    // Vertex 4 is the bottom right corner of the second triangle, and for quad 0 its x is 0 + 8.
    EXPECT_EQ(reinterpret_cast<ScreenVertex*>(data)[4].x, 8.0f);
    EXPECT_EQ(reinterpret_cast<ScreenVertex*>(data)[0].color, 0xFF000000u);
    // A write through a read-only lock is the caller's fault: it is not sent to the GPU.
    reinterpret_cast<ScreenVertex*>(data)[0].color = 0xFFFFFFFFu;
    buffer->Unlock();
    // The quad is black like the usual background, so the target is made blue first; otherwise a
    // draw that did nothing would pass. Pixel (1, 1) is close to vertex 0, the one overwritten
    // with white, where the stray write would show most.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    DrawQuads(buffer, 1);
    EXPECT_EQ(PixelAt(1, 1), 0xFF000000u);
    buffer->Release();
}

// Each description must give back the values passed at creation, plus the resource type, and for
// vertex buffers the fixed vertex data format. The end covers refused creations: a colour format
// for indices and a vertex buffer of length zero.
TEST_F(ResourceTest, BufferDescriptions)
{
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(440, D3DUSAGE_WRITEONLY, 0x252, D3DPOOL_DEFAULT,
                                           &vertices),
              D3D_OK);
    D3DVERTEXBUFFER_DESC vdesc;
    ASSERT_EQ(vertices->GetDesc(&vdesc), D3D_OK);
    EXPECT_EQ(vdesc.Format, D3DFMT_VERTEXDATA);
    EXPECT_EQ(vdesc.Type, D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(vdesc.Usage, D3DUSAGE_WRITEONLY);
    EXPECT_EQ(vdesc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vdesc.Size, 440u);
    EXPECT_EQ(vdesc.FVF, 0x252u);
    EXPECT_EQ(vertices->GetType(), D3DRTYPE_VERTEXBUFFER);
    vertices->Release();

    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3D_OK);
    D3DINDEXBUFFER_DESC idesc;
    ASSERT_EQ(indices->GetDesc(&idesc), D3D_OK);
    EXPECT_EQ(idesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(idesc.Type, D3DRTYPE_INDEXBUFFER);
    EXPECT_EQ(idesc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(idesc.Size, 60u);
    indices->Release();

    EXPECT_EQ(m_Device->CreateIndexBuffer(60, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &vertices),
              D3DERR_INVALIDCALL);
}

// Indexed drawing: D3D8 argument order, and the base vertex index given to SetIndices.
TEST_F(ResourceTest, IndexedDrawUsesTheBaseVertexIndex)
{
    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(8 * sizeof(ScreenVertex), 0, kScreenFvf,
                                           D3DPOOL_DEFAULT, &buffer),
              D3D_OK);
    BYTE* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    ScreenVertex* v = reinterpret_cast<ScreenVertex*>(data);
    // Quad 0 is red at x 0 to 16 from vertices 0 to 3, quad 1 is green at x 32 to 48 from vertices
    // 4 to 7. Drawing with the wrong base would thus change both place and colour.
    for (int quad = 0; quad < 2; ++quad) {
        const float x0 = quad * 32.0f;
        const D3DCOLOR color = quad == 0 ? 0xFFFF0000u : 0xFF00FF00u;
        v[quad * 4 + 0] = {x0, 0, 0.5f, 1, color};
        v[quad * 4 + 1] = {x0 + 16, 0, 0.5f, 1, color};
        v[quad * 4 + 2] = {x0 + 16, 16, 0.5f, 1, color};
        v[quad * 4 + 3] = {x0, 16, 0.5f, 1, color};
    }
    buffer->Unlock();
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_Device->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices),
              D3D_OK);
    indices->Lock(0, 0, &data, 0);
    // The leading nines form triangles with three equal corners, which cover nothing, so a draw
    // that ignored the start index would not show the quad.
    const WORD list[12] = {9, 9, 9, 9, 9, 9, 0, 1, 2, 0, 2, 3}; // the quad starts at index 6
    std::memcpy(data, list, sizeof list);
    indices->Unlock();

    m_Device->SetVertexShader(kScreenFvf);
    m_Device->SetStreamSource(0, buffer, sizeof(ScreenVertex));
    m_Device->SetIndices(indices, 4); // the second quad's vertices
    // After the type come the lowest index used (0), the number of vertices (4), the first index
    // (6) and the triangle count (2). The base of 4 is added to every index, so 0, 1, 2, 0, 2, 3
    // fetch vertices 4, 5, 6, 4, 6, 7.
    ASSERT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), D3D_OK);
    EXPECT_EQ(PixelAt(40, 8), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(8, 8), 0xFF000000u);
    // Two triangles from index 8 would need indices 8 to 13, but the buffer ends at 11.
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 8, 2), D3DERR_INVALIDCALL);

    m_Device->SetIndices(nullptr, 0);
    m_Device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
    indices->Release();
}

// The lowest index is given as 1 with 4 vertices, so the indices span 1 to 4. They still count
// from the start of the vertex array and not from that lowest one: vertex 0 is a decoy at the
// origin that no triangle may use.
TEST_F(ResourceTest, IndexedUserPointerDraw)
{
    const ScreenVertex v[5] = {{0, 0, 0.5f, 1, 0},
                               {10, 10, 0.5f, 1, 0xFF00FFFFu},
                               {30, 10, 0.5f, 1, 0xFF00FFFFu},
                               {30, 30, 0.5f, 1, 0xFF00FFFFu},
                               {10, 30, 0.5f, 1, 0xFF00FFFFu}};
    const WORD indices[6] = {1, 2, 3, 1, 3, 4};
    m_Device->SetVertexShader(kScreenFvf);
    ASSERT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, indices,
                                               D3DFMT_INDEX16, v, sizeof v[0]),
              D3D_OK);
    EXPECT_EQ(PixelAt(20, 20), 0xFF00FFFFu);
    EXPECT_EQ(PixelAt(5, 5), 0xFF000000u);
}

// ---- Private data ----------------------------------------------------------------------

const GUID kNameTag = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from the other tag in its last byte only, so a lookup has to compare the whole GUID to
// tell them apart.
const GUID kOtherTag = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 9}};

TEST_F(ResourceTest, PrivateDataStoresBytesExactly)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    // The size passed below includes the terminating null, so 19 bytes are stored and expected
    // back. The data is treated as raw bytes, not as a string.
    const char name[] = "textures\\Stone.TGA";
    ASSERT_EQ(texture->SetPrivateData(kNameTag, name, sizeof name, 0), D3D_OK);

    // The size is both input and output: it carries the room available in and the bytes stored
    // out. With a null buffer the call is a plain size query and succeeds.
    DWORD size = 0;
    EXPECT_EQ(texture->GetPrivateData(kNameTag, nullptr, &size), D3D_OK);
    EXPECT_EQ(size, sizeof name);
    char small[4];
    // Four bytes are too few for 19. The call fails, yet still reports the size needed so that a
    // caller can allocate and try again.
    size = sizeof small;
    EXPECT_EQ(texture->GetPrivateData(kNameTag, small, &size), D3DERR_MOREDATA);
    EXPECT_EQ(size, sizeof name);
    char out[64] = {};
    size = sizeof out;
    ASSERT_EQ(texture->GetPrivateData(kNameTag, out, &size), D3D_OK);
    EXPECT_EQ(size, sizeof name);
    EXPECT_EQ(std::memcmp(out, name, sizeof name), 0);

    EXPECT_EQ(texture->GetPrivateData(kOtherTag, out, &size), D3DERR_NOTFOUND);
    // Replacing and freeing.
    ASSERT_EQ(texture->SetPrivateData(kNameTag, "ab", 2, 0), D3D_OK);
    // The size has to be set again before each read, because the calls above overwrite it. The
    // result of 2 shows that the new value replaced the old one whole, with no bytes of the longer
    // string left counted.
    size = sizeof out;
    texture->GetPrivateData(kNameTag, out, &size);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(texture->FreePrivateData(kNameTag), D3D_OK);
    EXPECT_EQ(texture->FreePrivateData(kNameTag), D3DERR_NOTFOUND);
    EXPECT_EQ(texture->GetPrivateData(kNameTag, out, &size), D3DERR_NOTFOUND);
    texture->Release();
}

// With the interface flag, what is stored is the pointer found at the given address, and the
// texture takes a reference on it. The count of the held buffer goes 1, then 2 on storing, 3 on
// reading it back, 2 after that is released, 1 when the data is freed and 0 at the end.
TEST_F(ResourceTest, PrivateDataInterfaceIsReferenced)
{
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* held = nullptr;
    m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    m_Device->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &held);
    ASSERT_EQ(texture->SetPrivateData(kNameTag, &held, sizeof held, D3DSPD_IUNKNOWN), D3D_OK);
    EXPECT_EQ(held->AddRef(), 3u); // ours, the texture's, this one
    held->Release();
    IDirect3DVertexBuffer8* out = nullptr;
    DWORD size = sizeof out;
    ASSERT_EQ(texture->GetPrivateData(kNameTag, &out, &size), D3D_OK);
    EXPECT_EQ(out, held);
    out->Release(); // GetPrivateData handed out a reference
    texture->FreePrivateData(kNameTag);
    EXPECT_EQ(held->Release(), 0u);
    texture->Release();
}

// ---- Reference counts ------------------------------------------------------------------

TEST_F(ResourceTest, ResourcesHoldTheirDevice)
{
    // AddRef followed by Release is how these tests read a count, as each returns the new value. A
    // result of 2 means the fixture's reference was the only one.
    EXPECT_EQ(m_Device->AddRef(), 2u);
    EXPECT_EQ(m_Device->Release(), 1u);
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
    EXPECT_EQ(m_Device->AddRef(), 3u); // ours, the texture's, this one
    m_Device->Release();
    IDirect3DDevice8* owner = nullptr;
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, m_Device);
    owner->Release();
    // The texture's last release also gives up its reference on the device, which the next AddRef
    // shows: back to 2 from the 3 seen while the texture lived.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(m_Device->AddRef(), 2u);
    m_Device->Release();
}

// A level surface has no count of its own; references to it are added to its texture's. One
// texture and one level make 2, the probe makes 3, and releasing the level returns the 1 that is
// left for the texture.
TEST_F(ResourceTest, SurfaceLevelsCountWithTheirTexture)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    IDirect3DTexture8* container = nullptr;
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture8, reinterpret_cast<void**>(&container)),
              D3D_OK);
    EXPECT_EQ(container, texture);
    container->Release();
    EXPECT_EQ(level->Release(), 1u);
    EXPECT_EQ(texture->Release(), 0u);
}

// Binding holds the object alive without changing its count; Get hands out a reference.
TEST_F(ResourceTest, BoundObjectsSurviveTheirLastRelease)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // Steps through a 2x2 texture while honouring the pitch. For i = 2 the index is 2 + (Pitch / 4
    // - 2), which is the first texel of row 1, and for i = 3 the one after it.
    for (int i = 0; i < 4; ++i)
        static_cast<DWORD*>(locked.pBits)[i + (i / 2) * (locked.Pitch / 4 - 2)] = 0xFF00FF00u;
    texture->UnlockRect(0);
    ASSERT_EQ(m_Device->SetTexture(0, texture), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 2u);
    texture->Release();
    IDirect3DBaseTexture8* bound = nullptr;
    ASSERT_EQ(m_Device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    EXPECT_EQ(bound->Release(), 1u);
    EXPECT_EQ(texture->Release(), 0u); // still bound: the texture lives on

    // The test owns no reference at this point, so the pointer must not be used again; the draw
    // reaches the texture through the device's binding alone.
    DrawTexturedScreenRect(16, 16);
    EXPECT_EQ(PixelAt(8, 8), 0xFF00FF00u);
    m_Device->SetTexture(0, nullptr); // now it goes
}

// Fetching the back buffer raises its count from 0 to 1 and takes one reference on the device.
// Both getters return the same object, so the second fetch adds to the same count. When it falls
// back to 0 the device reference is given up as well, which the probe of 2 confirms.
TEST_F(ResourceTest, RenderTargetReferencesReachTheDevice)
{
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_Device->GetRenderTarget(&back), D3D_OK);
    EXPECT_EQ(m_Device->AddRef(), 3u); // ours, the back buffer's, this one
    m_Device->Release();
    IDirect3DSurface8* again = nullptr;
    ASSERT_EQ(m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &again), D3D_OK);
    EXPECT_EQ(again, back);
    EXPECT_EQ(again->Release(), 1u);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(m_Device->AddRef(), 2u);
    m_Device->Release();

    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_Device->GetDepthStencilSurface(&depth), D3D_OK);
    D3DSURFACE_DESC desc;
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DEPTHSTENCIL);
    depth->Release();
}

TEST_F(ResourceTest, QueryInterfaceFollowsTheInterfaces)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    void* object = nullptr;
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DBaseTexture8, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDirect3DBaseTexture8*>(texture));
    // Pays back the reference that the successful query added. The refused query adds none and
    // clears the output pointer, so the final release reaches 0.
    texture->Release();
    EXPECT_EQ(texture->QueryInterface(IID_IDirect3DVertexBuffer8, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// ---- Textures and formats --------------------------------------------------------------

TEST_F(ResourceTest, TextureLevelsAndDescriptions)
{
    IDirect3DTexture8* texture = nullptr;
    // Zero levels asks for the full chain. Each side halves until it reaches 1 and then stays
    // there, so the longer side decides the count: 32 gives 6 levels.
    ASSERT_EQ(m_Device->CreateTexture(32, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 6u); // 32x8, 16x4, 8x2, 4x1, 2x1, 1x1
    const UINT widths[6] = {32, 16, 8, 4, 2, 1};
    const UINT heights[6] = {8, 4, 2, 1, 1, 1};
    for (UINT level = 0; level < 6; ++level) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, widths[level]);
        EXPECT_EQ(desc.Height, heights[level]);
        EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
        // Two bytes a texel in this format: level 0 takes 32 * 8 * 2 = 512 bytes, the last level
        // 2.
        EXPECT_EQ(desc.Size, widths[level] * heights[level] * 2);
    }
    D3DSURFACE_DESC desc;
    // Levels count from 0, so 6 is the first that does not exist.
    EXPECT_EQ(texture->GetLevelDesc(6, &desc), D3DERR_INVALIDCALL);
    IDirect3DSurface8* surface = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(6, &surface), D3DERR_INVALIDCALL);
    texture->Release();

    ASSERT_EQ(m_Device->CreateTexture(16, 16, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    texture->Release();
    // Neither a depth format nor a render target can be made in the managed pool.
    EXPECT_EQ(m_Device->CreateTexture(16, 16, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_Device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                      D3DPOOL_MANAGED, &texture),
              D3DERR_INVALIDCALL);
}

TEST_F(ResourceTest, LockRectOfASubRectangle)
{
    IDirect3DTexture8* texture = nullptr;
    m_Device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT whole;
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(whole.Pitch, 32);
    const RECT part{2, 3, 5, 6};
    D3DLOCKED_RECT locked;
    // A level takes one lock at a time, even when the second asks for only a part of it.
    EXPECT_EQ(texture->LockRect(0, &locked, &part, 0), D3DERR_INVALIDCALL); // already locked
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
    // The start of the part is 3 rows of 32 bytes plus 2 texels of 4, or 104 bytes in. The first
    // address comes from a lock already ended, so this also needs the level's memory to stay in
    // the same place between locks.
    EXPECT_EQ(static_cast<BYTE*>(locked.pBits) - static_cast<BYTE*>(whole.pBits), 3 * 32 + 2 * 4);
    texture->UnlockRect(0);
    // The right edge is 9 in a level 8 texels wide. The next rectangle has equal left and right
    // edges, so it holds no texels. Both are refused and leave nothing locked, hence the failing
    // unlock.
    const RECT outside{4, 4, 9, 5};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    const RECT empty{4, 4, 4, 5};
    EXPECT_EQ(texture->LockRect(0, &locked, &empty, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    texture->Release();
}

// Every colour format of render targets: a clear colour read back through LockRect in the
// surface's own layout equals the colour reduced to the format's bits.
TEST_F(ResourceTest, RenderTargetFormatsRoundTripThroughLockRect)
{
    // The clear colour has alpha 0x80, red 0xFF, green 0x80 and blue 0x40. In 5-6-5 that becomes
    // red 31, green 128 / 4 = 32 and blue 64 / 8 = 8; in 4-4-4-4 it becomes 8, 15, 8 and 4.
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        std::uint32_t expected; // the clear colour 0x80FF8040 in the format
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, 0x80FF8040u},
        {D3DFMT_X8R8G8B8, 4, 0x00FF8040u}, // X bits not compared
        {D3DFMT_R8G8B8, 3, 0xFF8040u},
        {D3DFMT_R5G6B5, 2, (31u << 11) | (32u << 5) | 8u},
        {D3DFMT_X1R5G5B5, 2, (31u << 10) | (16u << 5) | 8u},
        {D3DFMT_A1R5G5B5, 2, (1u << 15) | (31u << 10) | (16u << 5) | 8u},
        {D3DFMT_A4R4G4B4, 2, (8u << 12) | (15u << 8) | (8u << 4) | 4u},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, c.format,
                                          D3DPOOL_DEFAULT, &texture),
                  D3D_OK)
            << c.format;
        IDirect3DSurface8* surface = nullptr;
        texture->GetSurfaceLevel(0, &surface);
        // No depth surface goes with this target, so the clear that follows names the colour
        // target only.
        ASSERT_EQ(m_Device->SetRenderTarget(surface, nullptr), D3D_OK) << c.format;
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF8040u, 1.0f, 0);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::uint32_t value = 0;
        // Reads pixel (1, 1), one pitch down and one pixel in. The value starts at zero because
        // only 2 to 4 bytes are copied into its low end, and the rest must compare as zero.
        std::memcpy(&value, static_cast<BYTE*>(locked.pBits) + locked.Pitch + c.bytes, c.bytes);
        surface->UnlockRect();
        // Four bytes need their own case, since shifting a 32-bit value by 32 is undefined. Two
        // bytes give 0xFFFF and three give 0xFFFFFF.
        std::uint32_t mask = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (c.bytes * 8)) - 1;
        if (c.format == D3DFMT_X8R8G8B8)
            mask = 0x00FFFFFFu;
        if (c.format == D3DFMT_X1R5G5B5)
            mask = 0x7FFFu;
        // 5- and 6-bit channels may round either way.
        const std::uint32_t got = value & mask;
        // For these formats the low five bits are compared, which hold blue in each of them. Blue
        // is expected as 8, so 7, 8 and 9 pass.
        if (c.bytes == 2 && c.format != D3DFMT_A4R4G4B4) {
            EXPECT_LE(std::abs(int(got & 0x1F) - int(c.expected & 0x1F)), 1) << c.format;
        } else {
            EXPECT_EQ(got, c.expected & mask) << c.format << " got " << Hex(got);
        }
        // Makes the back buffer the target again before the texture is let go, so that the device
        // does not keep drawing into it. The depth pointer starts null and is tested before its
        // release, because this target was set without a depth surface.
        IDirect3DSurface8* back = nullptr;
        m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
        IDirect3DSurface8* depth = nullptr;
        m_Device->GetDepthStencilSurface(&depth);
        m_Device->SetRenderTarget(back, depth);
        back->Release();
        if (depth)
            depth->Release();
        surface->Release();
        texture->Release();
    }
}

// Managed textures in every format: what LockRect writes is what a later LockRect reads,
// including after the upload, and a textured draw shows it.
TEST_F(ResourceTest, ManagedTexturePixelsRoundTrip)
{
    // The 16-bit texels use channels that are either full or empty, so they widen to exactly 0xFF
    // or 0. For instance 0xFF0F in 4-4-4-4 has alpha, red and blue at 15 and draws as 0xFFFF00FF.
    // Formats without alpha draw opaque, even where the X byte is 0.
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        std::uint32_t texel;
        std::uint32_t drawn; // ARGB the texel draws as
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, 0xFF20A0E0u, 0xFF20A0E0u},
        {D3DFMT_X8R8G8B8, 4, 0x0020A0E0u, 0xFF20A0E0u},
        {D3DFMT_R8G8B8, 3, 0x20A0E0u, 0xFF20A0E0u},
        {D3DFMT_R5G6B5, 2, 0xF800u, 0xFFFF0000u},
        {D3DFMT_X1R5G5B5, 2, 0x03E0u, 0xFF00FF00u},
        {D3DFMT_A1R5G5B5, 2, 0x801Fu, 0xFF0000FFu},
        {D3DFMT_A4R4G4B4, 2, 0xFF0Fu, 0xFFFF00FFu},
    };
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * c.bytes,
                            &c.texel, c.bytes);
        texture->UnlockRect(0);
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The last texel (3, 3) is the one read back, as it is the furthest off if the pitch or
        // texel size is wrong. The zero start keeps the unused high bytes equal to those of the
        // expected texel.
        std::uint32_t back = 0;
        std::memcpy(&back, static_cast<BYTE*>(locked.pBits) + 3 * locked.Pitch + 3 * c.bytes,
                    c.bytes);
        texture->UnlockRect(0);
        EXPECT_EQ(back, c.texel) << c.format;

        m_Device->SetTexture(0, texture);
        DrawTexturedScreenRect(16, 16);
        EXPECT_TRUE(ColorNear(PixelAt(8, 8), c.drawn, 1, false)) << c.format;
        m_Device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// A managed texture starts zeroed in every texel GL samples: never locked, and outside the
// rectangle of its first lock.
TEST_F(ResourceTest, ManagedTextureTexelsNeverWrittenDrawAsZero)
{
    IDirect3DTexture8* untouched = nullptr;
    IDirect3DTexture8* corner = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &untouched),
              D3D_OK);
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &corner),
              D3D_OK);
    // Only the 2x2 corner is locked and filled with white; the other twelve texels are left as
    // creation made them.
    const RECT topLeft = {0, 0, 2, 2};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(corner->LockRect(0, &locked, &topLeft, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4,
                        "\xFF\xFF\xFF\xFF", 4);
    corner->UnlockRect(0);

    // Grey sets the background apart from both results: black can then only come from zero texels
    // and white only from written ones.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    m_Device->SetTexture(0, untouched);
    DrawTexturedScreenRect(16, 16);
    EXPECT_TRUE(ColorNear(PixelAt(8, 8), 0xFF000000u, 0, false));

    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1.0f, 0);
    m_Device->SetTexture(0, corner);
    DrawTexturedScreenRect(16, 16);
    // Each of the 4x4 texels covers 4x4 pixels of the rectangle. Pixel (2, 2) falls in texel (0,
    // 0), which was written, while 12 falls in texel 3, outside the locked corner, for the other
    // three checks.
    EXPECT_TRUE(ColorNear(PixelAt(2, 2), 0xFFFFFFFFu, 0, false));
    EXPECT_TRUE(ColorNear(PixelAt(12, 2), 0xFF000000u, 0, false));
    EXPECT_TRUE(ColorNear(PixelAt(2, 12), 0xFF000000u, 0, false));
    EXPECT_TRUE(ColorNear(PixelAt(12, 12), 0xFF000000u, 0, false));
    m_Device->SetTexture(0, nullptr);
    untouched->Release();
    corner->Release();
}

// A texture whose zeros are first sent at a draw leaves the other stages' textures bound
// where they were.
TEST_F(ResourceTest, SendingAFreshTextureKeepsTheOtherStagesBindings)
{
    IDirect3DTexture8* red = nullptr;
    IDirect3DTexture8* fresh = nullptr;
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &red),
              D3D_OK);
    ASSERT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &fresh),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(red->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4,
                        "\x00\x00\xFF\xFF", 4);
    red->UnlockRect(0);

    m_Device->SetTexture(0, red);
    // This texture has never been locked, so its zeros are still to be sent when the draw below
    // starts, with the red one already bound to stage 0.
    m_Device->SetTexture(1, fresh);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Stage 1 adds its texture to the result of stage 0, so red plus zero stays red. Had sending
    // the zeros left the fresh texture bound at stage 0, both terms would be zero and the pixel
    // black.
    m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_Device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Lets stage 1 sample with coordinate set 0, the same one as stage 0.
    m_Device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    DrawTexturedScreenRect(16, 16);
    EXPECT_TRUE(ColorNear(PixelAt(8, 8), 0xFFFF0000u, 0, false));
    m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_Device->SetTexture(0, nullptr);
    m_Device->SetTexture(1, nullptr);
    red->Release();
    fresh->Release();
}

TEST_F(ResourceTest, ImageSurfacesAndCopyRects)
{
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(m_Device->CreateImageSurface(8, 4, D3DFMT_A8R8G8B8, &image), D3D_OK);
    D3DSURFACE_DESC desc;
    image->GetDesc(&desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    D3DLOCKED_RECT locked;
    image->LockRect(&locked, nullptr, 0);
    // Each pixel holds its own number, row * 8 + column, so a copied pixel tells where it came
    // from. The plain index relies on rows of exactly 8 * 4 = 32 bytes.
    for (int i = 0; i < 32; ++i)
        static_cast<DWORD*>(locked.pBits)[i] = 0xFF000000u | DWORD(i);
    image->UnlockRect();

    // Into the back buffer at (10, 20), then back out of it into a second image.
    IDirect3DSurface8* back = nullptr;
    m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    // Right and bottom are exclusive: the part is 4 wide and 2 high and lands on x 10 to 13, y 20
    // to 21. Pixel (14, 21) is the first beyond it and keeps the clear colour.
    const RECT from{2, 1, 6, 3};
    const POINT to{10, 20};
    ASSERT_EQ(m_Device->CopyRects(image, &from, 1, back, &to), D3D_OK);
    EXPECT_EQ(PixelAt(10, 20), 0xFF000000u | 10u); // row 1, column 2 of the image
    EXPECT_EQ(PixelAt(13, 21), 0xFF000000u | 21u); // row 2, column 5
    EXPECT_EQ(PixelAt(14, 21), 0xFF000000u);

    IDirect3DSurface8* wrong = nullptr;
    m_Device->CreateImageSurface(8, 4, D3DFMT_R5G6B5, &wrong);
    // Null rectangles with a count of 0 mean the whole surface. The sizes match, so the differing
    // format alone causes the refusal: the copy does not convert.
    EXPECT_EQ(m_Device->CopyRects(image, nullptr, 0, wrong, nullptr), D3DERR_INVALIDCALL);
    wrong->Release();
    back->Release();
    image->Release();
}

} // namespace
} // namespace D3d8Test
