/*
 * Runs the D3DX texture functions on the device supplied by the fixture, from correcting a request
 * to drawing the finished texture. The table test covers how sizes, level counts and formats are
 * adjusted, and the tests after it cover usage flags, optional pointers and rejected calls. The
 * last two load pixels from memory into a surface and read them back. Each test releases the
 * textures and surfaces it obtains.
 */
#include "tests/d3dx8tex/D3dxDeviceTest.h"

namespace {

using OrvaneTest::D3dxDeviceTest;

class CreateTextureTest : public D3dxDeviceTest {};

// The first four members are the request and the rest is what the created texture must report for
// it.
struct CreateCase {
    UINT width;
    UINT height;
    UINT levels;
    D3DFORMAT format;
    UINT expectedWidth;
    UINT expectedHeight;
    UINT expectedLevels;
    D3DFORMAT expectedFormat;
};

// A level count of 0 or D3DX_DEFAULT asks for the full chain, halving and rounding down until both
// sides are 1: 640 goes 640, 320, 160, 80, 40, 20, 10, 5, 2, 1, which is 10 levels. A larger count
// is limited to that chain. If both sizes are D3DX_DEFAULT they become 256, if only one is it
// takes the other's value, and a size of 0 becomes 1.
const CreateCase kCreates[] = {
    {256, 256, 0, D3DFMT_A8R8G8B8, 256, 256, 9, D3DFMT_A8R8G8B8},
    {256, 128, 1, D3DFMT_X8R8G8B8, 256, 128, 1, D3DFMT_X8R8G8B8},
    {640, 480, D3DX_DEFAULT, D3DFMT_R5G6B5, 640, 480, 10, D3DFMT_R5G6B5}, // sizes kept
    {100, 30, 3, D3DFMT_A4R4G4B4, 100, 30, 3, D3DFMT_A4R4G4B4},
    {8, 8, 20, D3DFMT_A1R5G5B5, 8, 8, 4, D3DFMT_A1R5G5B5},               // cut to the chain
    {D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_X1R5G5B5, 256, 256, 1, D3DFMT_X1R5G5B5},
    {D3DX_DEFAULT, 64, 0, D3DFMT_R8G8B8, 64, 64, 7, D3DFMT_R8G8B8},
    {0, 0, 0, D3DFMT_A8R8G8B8, 1, 1, 1, D3DFMT_A8R8G8B8},
    // Formats the device cannot make fall back to one it can.
    {16, 16, 1, D3DFMT_UNKNOWN, 16, 16, 1, D3DFMT_A8R8G8B8},
    {16, 16, 1, D3DFMT_L8, 16, 16, 1, D3DFMT_X8R8G8B8},
    {16, 16, 1, D3DFMT_A8, 16, 16, 1, D3DFMT_A8R8G8B8},
    {16, 16, 1, D3DFMT_R3G3B2, 16, 16, 1, D3DFMT_R5G6B5},
    {16, 16, 1, D3DFMT_A8R3G3B2, 16, 16, 1, D3DFMT_A8R8G8B8},
    {16, 16, 1, D3DFMT_DXT1, 16, 16, 1, D3DFMT_A8R8G8B8},
};

TEST_F(CreateTextureTest, CorrectsTheRequestAndCreatesIt)
{
    for (const CreateCase& c : kCreates) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", levels " << c.levels
                                        << ", format " << c.format);
        IDirect3DTexture8* texture = nullptr;
        // These checks stop the test on failure because the lines below call through the pointer.
        ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_Device, c.width, c.height, c.levels, 0, c.format,
                                            D3DPOOL_MANAGED, &texture));
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.expectedLevels, texture->GetLevelCount());
        D3DSURFACE_DESC top = {};
        ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &top));
        EXPECT_EQ(c.expectedWidth, top.Width);
        EXPECT_EQ(c.expectedHeight, top.Height);
        EXPECT_EQ(c.expectedFormat, top.Format);
        EXPECT_EQ(D3DPOOL_MANAGED, top.Pool);
        // Release returns the remaining count, so 0 shows that creation handed over exactly one
        // reference and nothing else still holds the texture.
        EXPECT_EQ(0u, texture->Release());
    }
}

TEST_F(CreateTextureTest, FullChainEndsAtOnePixel)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_Device, 40, 12, 0, 0, D3DFMT_X8R8G8B8,
                                        D3DPOOL_MANAGED, &texture));
    // The levels are 40x12, 20x6, 10x3, 5x1, 2x1 and 1x1. The shorter side stays at 1 while the
    // longer one goes on halving.
    ASSERT_EQ(6u, texture->GetLevelCount());
    D3DSURFACE_DESC last = {};
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(5, &last));
    EXPECT_EQ(1u, last.Width);
    EXPECT_EQ(1u, last.Height);
    texture->Release();
}

TEST_F(CreateTextureTest, RenderTargetsAreCreatedWithTheirUsage)
{
    IDirect3DTexture8* texture = nullptr;
    // Direct3D 8 allows render targets only in the default pool, so this test cannot use the
    // managed pool as the others do.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_Device, 64, 32, 1, D3DUSAGE_RENDERTARGET,
                                        D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture));
    D3DSURFACE_DESC desc = {};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DUSAGE_RENDERTARGET, desc.Usage & D3DUSAGE_RENDERTARGET);
    texture->Release();
}

TEST_F(CreateTextureTest, CheckRequirementsWritesOnlyWhatItIsGiven)
{
    UINT width = D3DX_DEFAULT;
    UINT levels = 0;
    D3DFORMAT format = D3DFMT_L8;
    // The pointers are both input and output: each one given is read as the request and
    // overwritten with the corrected value. A full chain from 256 has 9 levels.
    ASSERT_EQ(D3D_OK, D3DXCheckTextureRequirements(m_Device, &width, nullptr, &levels, 0,
                                                   &format, D3DPOOL_MANAGED));
    EXPECT_EQ(256u, width); // an absent height counts as D3DX_DEFAULT
    EXPECT_EQ(9u, levels);
    EXPECT_EQ(D3DFMT_X8R8G8B8, format);
    EXPECT_EQ(D3D_OK, D3DXCheckTextureRequirements(m_Device, nullptr, nullptr, nullptr, 0,
                                                   nullptr, D3DPOOL_MANAGED));
}

TEST_F(CreateTextureTest, RejectsMissingArguments)
{
    // A non-null marker shows that a failed call clears the output. It is only compared, never
    // dereferenced.
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTexture(nullptr, 16, 16, 1, 0, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_MANAGED, &texture));
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTexture(m_Device, 16, 16, 1, 0, D3DFMT_A8R8G8B8,
                                                    D3DPOOL_MANAGED, nullptr));
    UINT width = 4;
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCheckTextureRequirements(nullptr, &width, nullptr, nullptr,
                                                               0, nullptr, D3DPOOL_MANAGED));
}

// What the texture manager does with a decoded image: create, fill the top level from
// memory, build the mipmaps; then the texture is drawn.
TEST_F(CreateTextureTest, LoadsFiltersAndDrawsAnImage)
{
    const UINT size = 8;
    // The left half is red and the right half blue, so each level down to 2 x 2 can keep a clean
    // edge and only the last one has to mix them.
    std::vector<DWORD> image(size * size);
    for (UINT y = 0; y < size; ++y)
        for (UINT x = 0; x < size; ++x)
            image[y * size + x] = x < size / 2 ? 0xFFFF0000u : 0xFF0000FFu;

    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_Device, size, size, 4, 0, D3DFMT_R5G6B5,
                                        D3DPOOL_MANAGED, &texture));
    IDirect3DSurface8* top = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &top));
    RECT source = {0, 0, LONG(size), LONG(size)};
    // The null destination rectangle means the whole surface. The pitch is size * 4 = 32 bytes,
    // one row of 32-bit pixels, and the load converts them to the 16-bit format of the texture.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(top, nullptr, nullptr, image.data(),
                                                D3DFMT_X8R8G8B8, size * 4, nullptr, &source,
                                                D3DX_DEFAULT, 0));
    // GetSurfaceLevel added a reference that this test owns, separate from the one on the texture.
    top->Release();
    ASSERT_EQ(D3D_OK, D3DXFilterTexture(texture, nullptr, D3DX_DEFAULT, D3DX_DEFAULT));

    std::vector<D3DCOLOR> level0 = ReadLevel(texture, 0);
    EXPECT_EQ(0xFFFF0000u, level0[0]);
    EXPECT_EQ(0xFF0000FFu, level0[size - 1]);
    std::vector<D3DCOLOR> level2 = ReadLevel(texture, 2); // 2 x 2
    EXPECT_EQ(0xFFFF0000u, level2[0]);
    EXPECT_EQ(0xFF0000FFu, level2[1]);
    std::vector<D3DCOLOR> level3 = ReadLevel(texture, 3); // 1 x 1: half red, half blue
    // Half of the 5-bit maximum is 15.5, stored as 16. Widened to 8 bits by repeating its top
    // bits, 16 becomes 128 + 4 = 132, or 0x84, in both red and blue.
    EXPECT_EQ(0xFF840084u, level3[0]) << std::hex << level3[0];

    // Drawn 1:1 with point sampling, the top level is what the screen shows.
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    // The positions are already in screen space, with rhw = 1. Direct3D 8 puts pixel centres at
    // whole coordinates, so the shift by half a pixel makes pixel 0 sample u = 0.5 / 8, the centre
    // of texel 0. The corners are in strip order, and white leaves the texel colour unchanged when
    // the two are multiplied.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                            {size - 0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0},
                            {-0.5f, size - 0.5f, 0, 1, 0xFFFFFFFFu, 0, 1},
                            {size - 0.5f, size - 0.5f, 0, 1, 0xFFFFFFFFu, 1, 1}};
    Clear(0xFF000000u);
    m_Device->BeginScene();
    m_Device->SetTexture(0, texture);
    m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    // Without a mip filter only the top level is sampled, so the smaller levels cannot affect the
    // picture.
    m_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    m_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(D3D_OK, m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)));
    m_Device->EndScene();
    // A bound texture is referenced by the device, so it is unbound before the test gives up its
    // own reference.
    m_Device->SetTexture(0, nullptr);
    std::vector<D3DCOLOR> screen = ReadTarget();
    // Row 3 is sampled at column 1 in the red half, column 6 in the blue half, and column 9 beyond
    // the 8 pixel quad, where the clear colour must remain. The mask ignores the top byte, which
    // need not hold alpha in a render target.
    EXPECT_EQ(0xFF0000u, screen[3 * kWidth + 1] & 0xFFFFFFu);
    EXPECT_EQ(0x0000FFu, screen[3 * kWidth + 6] & 0xFFFFFFu);
    EXPECT_EQ(0u, screen[3 * kWidth + 9] & 0xFFFFFFu);
    texture->Release();
}

TEST_F(CreateTextureTest, LoadsIntoARectangleOfARealSurface)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_Device, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        &texture));
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &surface));
    const DWORD black = 0x00000000u;
    RECT one = {0, 0, 1, 1};
    // One source pixel is stretched over the whole surface, so every texel has a known value
    // before the smaller load.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, &black,
                                                D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                                D3DX_FILTER_POINT, 0));
    const DWORD green = 0xFF00FF00u;
    // The right and bottom edges are exclusive, so this covers columns 1 and 2 of row 1. In a 4
    // wide image those are indices 1*4 + 1 = 5 and 6, and the loop below expects every other texel
    // to be untouched.
    RECT dest = {1, 1, 3, 2};
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromMemory(surface, nullptr, &dest, &green,
                                                D3DFMT_A8R8G8B8, 4, nullptr, &one,
                                                D3DX_FILTER_POINT, 0));
    surface->Release();
    std::vector<D3DCOLOR> pixels = ReadLevel(texture, 0);
    for (UINT i = 0; i < 16; ++i)
        EXPECT_EQ(i == 5 || i == 6 ? green : black, pixels[i]) << i;
    texture->Release();
}

} // namespace
