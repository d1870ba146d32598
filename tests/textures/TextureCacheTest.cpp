// CTextureManager's cache on a headless CRenderDevice: loading by name once, formats, levels,
// the alpha image, the stored names and the list's references.
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureManager.h"
#include "platform/d3dx8/d3dx8.h"
#include "tests/textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using OrvaneEngine::CRenderDevice;
using OrvaneEngine::CTextureManager;
using OrvaneEngine::CTextureParam;
using namespace TextureTest;

namespace {

// Release returns the count that remains, so the pair reads it without changing it: 2 goes to 3
// and back to 2. The object must still be held by someone when this is called.
ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

D3DFORMAT FormatOf(IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc = {};
    texture->GetLevelDesc(0, &desc);
    return desc.Format;
}

// The 32-bit pixels of a level, rows from the top.
std::vector<DWORD> ReadLevel(IDirect3DTexture8* texture, UINT level)
{
    std::vector<DWORD> pixels;
    D3DSURFACE_DESC desc = {};
    D3DLOCKED_RECT locked = {};
    // An ASSERT cannot be used here because the function returns a value. A level that cannot be
    // read is reported as a failure and gives an empty vector, so callers should check the size
    // before indexing.
    if (FAILED(texture->GetLevelDesc(level, &desc)) ||
        FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "level " << level << " cannot be read";
        return pixels;
    }
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch is in bytes and may be larger than the row's pixels, so the row address is
        // computed on a byte pointer. The cast to DWORD makes this fit for 32-bit formats only.
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                         y * locked.Pitch);
        pixels.insert(pixels.end(), row, row + desc.Width);
    }
    texture->UnlockRect(level);
    return pixels;
}

// The colours have no alpha bits, so pixels are masked with 0xFFFFFF before they are compared with
// them.
constexpr DWORD R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;

// 4 x 4, top-left origin: rows R G B W, G B W R, B W R G, W R G B.
std::string ColourTga()
{
    TgaHeader header;
    header.width = 4;
    header.height = 4;
    // Bit 5 of the TGA descriptor puts the first row at the top. Without it the first row is the
    // bottom one, as in AlphaTga.
    header.descriptor = 0x20;
    return header.Bytes() + RawPacket({R, G, B, W}) + RawPacket({G, B, W, R}) +
           RawPacket({B, W, R, G}) + RawPacket({W, R, G, B});
}

// 2 x 2, bottom-left origin; its grey map reads 252 99 on top, 0 47 below.
std::string AlphaTga()
{
    TgaHeader header;
    header.width = 2;
    header.height = 2;
    // The lower row is written first. 0x303030 has the channel sum 144, and 144 x 0.33 = 47.52
    // gives 47.
    return header.Bytes() + RawPacket({0, 0x303030}) + RawPacket({W, 0x646464});
}

std::string SolidTga(int size, DWORD rgb)
{
    TgaHeader header;
    header.width = size;
    header.height = size;
    // One run covers all the rows. A TGA run packet holds at most 128 pixels; the largest image
    // made here, 8 x 8, needs 64.
    return header.Bytes() + RunPacket(size * size, rgb);
}

// Shares one device among the tests of a suite, because the texture manager reaches the device and
// its list through statics. TearDown empties the list after each test, so the tests can compare
// the texture count with absolute numbers. Each test gets its own directory, and with it names
// that no other test has cached.
class TextureCache : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Device = new CRenderDevice();
        if (!s_Device->Create(-1, 64, 64, OrvaneEngine::RENDERDEVICE_WINDOWED, "textures",
                              nullptr)) {
            // The device is reference counted, so a failed one is given up through Release too.
            // The null pointer keeps TearDownTestSuite from releasing it again.
            s_Device->Release();
            s_Device = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        if (s_Device != nullptr)
            s_Device->Release();
        s_Device = nullptr;
    }

    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests themselves use
        // the device unchecked.
        ASSERT_NE(nullptr, CRenderDevice::GetDirect3DDevice()) << "no headless device";
        m_Dir.WriteFile("colour.tga", ColourTga());
        m_Dir.WriteFile("alpha.tga", AlphaTga());
    }

    // The list's references go while the device still exists, since the suite releases it only
    // after its last test.
    void TearDown() override { CTextureManager::UnloadTextures(); }

    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }

    // Makes a 1 x 1 texture outside the cache, with no name. The caller owns its single reference.
    IDirect3DTexture8* NewTexture()
    {
        IDirect3DTexture8* texture = nullptr;
        CRenderDevice::GetDirect3DDevice()->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8,
                                                          D3DPOOL_MANAGED, &texture);
        EXPECT_NE(nullptr, texture);
        return texture;
    }

    static CRenderDevice* s_Device;
    OrvaneTest::TempDir m_Dir;
    // No scaling, one level and quality 1. This gives a 32-bit texture, so ReadLevel can read it
    // and the colours come out exactly as in the file.
    CTextureParam m_Exact{D3DX_FILTER_NONE, 1, D3DX_FILTER_BOX, 1};
};

CRenderDevice* TextureCache::s_Device = nullptr;

// Load adds a reference for its caller on a cache hit as well, while GetTexture adds none. The
// count goes from 2 to 3 with the second Load, and after two releases it is 1 despite the
// GetTexture calls in between.
TEST_F(TextureCache, TheSameFileLoadsOnceAndEachCallerGetsAReference)
{
    const std::string name = PathOf("colour.tga");
    IDirect3DTexture8* first = CTextureManager::Load(name.c_str(), &m_Exact);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(2u, RefCount(first)); // the caller's and the list's
    IDirect3DTexture8* second = CTextureManager::Load(name.c_str(), &m_Exact);
    EXPECT_EQ(first, second);
    EXPECT_EQ(3u, RefCount(first));
    EXPECT_EQ(1, CTextureManager::GetTextureCount());
    EXPECT_EQ(first, CTextureManager::GetTexture(name.c_str()));
    EXPECT_EQ(first, CTextureManager::GetTexture(0));

    // Releasing the callers' references leaves the texture cached.
    first->Release();
    second->Release();
    EXPECT_EQ(1u, RefCount(first));
    EXPECT_EQ(first, CTextureManager::GetTexture(name.c_str()));
}

// The cache compares the name as a string, without regard to case. The first load decides what a
// name stands for, whatever later callers pass along with it.
TEST_F(TextureCache, TheKeyIsTheNameIgnoringCaseNotTheFile)
{
    const std::string name = PathOf("colour.tga");
    IDirect3DTexture8* texture = CTextureManager::Load(name.c_str(), &m_Exact);
    ASSERT_NE(nullptr, texture);

    std::string upper = PathOf("COLOUR.TGA");
    IDirect3DTexture8* byCase = CTextureManager::Load(upper.c_str(), &m_Exact);
    EXPECT_EQ(texture, byCase);
    EXPECT_EQ(texture, CTextureManager::GetTexture(upper.c_str()));

    // Another alpha image or other parameters still get the first texture.
    CTextureParam other(D3DX_DEFAULT, 3, D3DX_DEFAULT, 0);
    IDirect3DTexture8* withAlpha =
        CTextureManager::Load(name.c_str(), PathOf("alpha.tga").c_str(), &other);
    EXPECT_EQ(texture, withAlpha);
    // A fresh load with this alpha image would have given A8R8G8B8, so the old format shows that
    // nothing was built again.
    EXPECT_EQ(D3DFMT_X8R8G8B8, FormatOf(withAlpha));

    // Another path string to the same file is another entry.
    std::string otherPath = (m_Dir.Path() / "." / "colour.tga").string();
    IDirect3DTexture8* again = CTextureManager::Load(otherPath.c_str(), &m_Exact);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(texture, again);
    EXPECT_EQ(2, CTextureManager::GetTextureCount());

    // Three of the four pointers are the same texture, but each came from a Load of its own and
    // owes its own release.
    for (IDirect3DTexture8* t : {texture, byCase, withAlpha, again})
        t->Release();
}

// Every file holds the same valid TGA bytes, so the name alone decides the result. The folders
// with a dot in their name check that the extension is taken from the last part of the path:
// dir.v2/inner.tga loads and folder.tga/inner does not.
TEST_F(TextureCache, OnlyJpgAndTgaExtensionsLoadIgnoringCase)
{
    const std::string tga = ColourTga();
    std::filesystem::create_directories(m_Dir / "dir.v2");
    std::filesystem::create_directories(m_Dir / "folder.tga");
    struct Case {
        const char* file;
        bool loads;
    };
    const Case cases[] = {
        {"upper.TGA", true},   {"mixed.Tga", true},      {"dir.v2/inner.tga", true},
        {"pic.png", false},    {"pic.jpeg", false},      {"pic.tga.bak", false},
        {"noextension", false}, {"folder.tga/inner", false}, {"tga", false},
        {"trailingdot.", false}, {"tga-bytes.jpg", false}, // the JPEG loader refuses them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_Dir.WriteFile(c.file, tga);
        IDirect3DTexture8* texture = CTextureManager::Load(PathOf(c.file).c_str(), &m_Exact);
        EXPECT_EQ(c.loads, texture != nullptr);
        if (texture != nullptr)
            texture->Release();
    }
    // Only the three files that loaded may have left an entry.
    EXPECT_EQ(3, CTextureManager::GetTextureCount());
}

// Width and height differ, so a swap would show. JPEG is lossy even for a solid colour, because of
// colour conversion and quantisation, hence the tolerance of 3 per channel. The upper-case
// extension is deliberate: it must reach the JPEG loader too.
TEST_F(TextureCache, JpegFilesLoadThroughTheirExtension)
{
    if (!HaveJpegTools())
        GTEST_SKIP() << "cjpeg (libjpeg-turbo-progs) is not installed";
    std::vector<unsigned char> rgb;
    for (int i = 0; i < 16 * 8; ++i)
        rgb.insert(rgb.end(), {200, 40, 10});
    ASSERT_TRUE(EncodeJpeg(m_Dir / "solid.JPG", 16, 8, rgb, false, "-quality 95"));
    IDirect3DTexture8* texture = CTextureManager::Load(PathOf("solid.JPG").c_str(), &m_Exact);
    ASSERT_NE(nullptr, texture);
    D3DSURFACE_DESC desc = {};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(16u, desc.Width);
    EXPECT_EQ(8u, desc.Height);
    DWORD pixel = ReadLevel(texture, 0)[0];
    EXPECT_NEAR(200, int(pixel >> 16 & 0xFF), 3);
    EXPECT_NEAR(40, int(pixel >> 8 & 0xFF), 3);
    EXPECT_NEAR(10, int(pixel & 0xFF), 3);
    texture->Release();
}

// A usable alpha image decides the format whatever the quality. Without one, quality 1 gives 32
// bits and the values 0 and 2 give 16. An alpha image that cannot be used does not fail the load;
// the texture is made as if none had been named.
TEST_F(TextureCache, FormatFollowsQualityOrTheAlphaImage)
{
    // The content is a valid TGA, so only the extension can be the reason for ignoring it.
    m_Dir.WriteFile("alpha.png", AlphaTga());
    struct Case {
        const char* what;
        unsigned int quality;
        const char* alpha;
        D3DFORMAT format;
    };
    const Case cases[] = {
        {"quality 0", 0, nullptr, D3DFMT_R5G6B5},
        {"quality 1", 1, nullptr, D3DFMT_X8R8G8B8},
        {"quality 2", 2, nullptr, D3DFMT_R5G6B5},
        {"alpha image, quality 0", 0, "alpha.tga", D3DFMT_A8R8G8B8},
        {"alpha image, quality 1", 1, "alpha.tga", D3DFMT_A8R8G8B8},
        {"alpha image of another extension is ignored", 1, "alpha.png", D3DFMT_X8R8G8B8},
        {"missing alpha image is ignored", 0, "missing.tga", D3DFMT_R5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTextureParam param(D3DX_FILTER_NONE, 1, D3DX_FILTER_NONE, c.quality);
        std::string alpha = c.alpha != nullptr ? PathOf(c.alpha) : std::string();
        IDirect3DTexture8* texture = CTextureManager::Load(
            PathOf("colour.tga").c_str(), c.alpha != nullptr ? alpha.c_str() : nullptr, &param);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.format, FormatOf(texture));
        texture->Release();
        // The cases share one file name, so without this the next case would get the cached
        // texture with the previous format.
        CTextureManager::UnloadTextures();
    }
}

// Each row of the picture is the one above it shifted by one colour, so a flipped, mirrored or
// shifted copy would differ from the expected list.
TEST_F(TextureCache, TheImageFillsTheTopLevel)
{
    IDirect3DTexture8* texture = CTextureManager::Load(PathOf("colour.tga").c_str(), &m_Exact);
    ASSERT_NE(nullptr, texture);
    const std::vector<DWORD> expected = {R, G, B, W, G, B, W, R, B, W, R, G, W, R, G, B};
    std::vector<DWORD> pixels = ReadLevel(texture, 0);
    ASSERT_EQ(expected.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(expected[i], pixels[i] & 0xFFFFFF) << "pixel " << i;
    texture->Release();
}

TEST_F(TextureCache, TheAlphaImageIsScaledIntoTheAlphaBytes)
{
    // Quality 0 alone would give a 16-bit texture. The alpha image raises it to A8R8G8B8, which
    // ReadLevel needs.
    CTextureParam param(D3DX_FILTER_NONE, 1, D3DX_FILTER_NONE, 0);
    IDirect3DTexture8* texture = CTextureManager::Load(PathOf("colour.tga").c_str(),
                                                       PathOf("alpha.tga").c_str(), &param);
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(D3DFMT_A8R8G8B8, FormatOf(texture));
    EXPECT_TRUE(CTextureManager::TextureGotAlphaChannel(texture));
    const std::vector<DWORD> colours = {R, G, B, W, G, B, W, R, B, W, R, G, W, R, G, B};
    // Each byte of the 2 x 2 grey map covers a block of 2 x 2 pixels: 252 and 99 in the upper
    // half, 0 and 47 in the lower.
    const DWORD alphas[4][4] = {
        {252, 252, 99, 99}, {252, 252, 99, 99}, {0, 0, 47, 47}, {0, 0, 47, 47}};
    std::vector<DWORD> pixels = ReadLevel(texture, 0);
    ASSERT_EQ(16u, pixels.size());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            DWORD pixel = pixels[size_t(y) * 4 + x];
            EXPECT_EQ(alphas[y][x], pixel >> 24) << "alpha at (" << x << ", " << y << ")";
            EXPECT_EQ(colours[size_t(y) * 4 + x], pixel & 0xFFFFFF);
        }
    }
    texture->Release();
}

TEST_F(TextureCache, MipmapsGiveTheLevelsAndFilterThem)
{
    // Averaging pixels of one colour gives that colour again, so the lower levels can be compared
    // exactly.
    m_Dir.WriteFile("solid.tga", SolidTga(8, 0x4080C0));
    struct Case {
        unsigned int mipmaps;
        DWORD levels;
    };
    // An 8 x 8 texture has four levels at most (8, 4, 2, 1), so a request for 10 gives 4. A
    // request for 0 gives the top level alone, not a full chain.
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mipmaps);
        CTextureParam param(D3DX_FILTER_NONE, c.mipmaps, D3DX_FILTER_BOX, 1);
        IDirect3DTexture8* texture = CTextureManager::Load(PathOf("solid.tga").c_str(), &param);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.levels, texture->GetLevelCount());
        // Every lower level was built from the top one.
        for (DWORD level = 1; level < texture->GetLevelCount(); ++level) {
            for (DWORD pixel : ReadLevel(texture, level))
                ASSERT_EQ(0x4080C0u, pixel & 0xFFFFFF) << "level " << level;
        }
        texture->Release();
        // The name is the same for all cases; a cached texture would keep the level count of the
        // case before.
        CTextureManager::UnloadTextures();
    }
}

// Loads one good texture first, so that the final count of 1 shows both that the failures added
// nothing and that they removed nothing.
TEST_F(TextureCache, FailuresLeaveTheListUnchanged)
{
    // 30 bytes are enough for the 18-byte TGA header but end within the pixel data.
    m_Dir.WriteFile("broken.tga", ColourTga().substr(0, 30));
    m_Dir.WriteFile("zero.tga", SolidTga(0, R));
    IDirect3DTexture8* kept = CTextureManager::Load(PathOf("colour.tga").c_str(), &m_Exact);
    ASSERT_NE(nullptr, kept);
    for (const char* name : {"broken.tga", "zero.tga", "missing.tga", "missing.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, CTextureManager::Load(PathOf(name).c_str(), &m_Exact));
    }
    EXPECT_EQ(nullptr, CTextureManager::Load(nullptr, &m_Exact));
    EXPECT_EQ(1, CTextureManager::GetTextureCount());
    kept->Release();
}

// The cache is searched before the parameters are needed: the same null that stops a first load is
// accepted once the name is listed. The hit still hands out a reference, so both pointers are
// released.
TEST_F(TextureCache, ANullParameterLoadsNothingButFindsTheCache)
{
    const std::string name = PathOf("colour.tga");
    EXPECT_EQ(nullptr, CTextureManager::Load(name.c_str(), nullptr));
    EXPECT_EQ(0, CTextureManager::GetTextureCount());
    IDirect3DTexture8* texture = CTextureManager::Load(name.c_str(), &m_Exact);
    ASSERT_NE(nullptr, texture);
    IDirect3DTexture8* cached = CTextureManager::Load(name.c_str(), nullptr);
    EXPECT_EQ(texture, cached);
    texture->Release();
    cached->Release();
}

TEST_F(TextureCache, TheHundredAndFirstTextureGrowsTheListKeepingItsOrder)
{
    // The capacity is back at its start value here because UnloadTextures, which ran after any
    // earlier test, also shrinks the list.
    EXPECT_EQ(100, CTextureManager::m_TextureList.GetCapacity());
    std::vector<IDirect3DTexture8*> textures;
    for (int i = 0; i < 101; ++i) {
        textures.push_back(NewTexture());
        CTextureManager::AddTexture(textures.back());
        textures.back()->Release(); // the list's reference remains
        // The hundredth texture just fills the list. Growth may come only with the next one.
        if (i == 99) {
            EXPECT_EQ(100, CTextureManager::m_TextureList.GetCapacity());
        }
    }
    EXPECT_EQ(200, CTextureManager::m_TextureList.GetCapacity());
    ASSERT_EQ(101, CTextureManager::GetTextureCount());
    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(textures[size_t(i)], CTextureManager::GetTexture(i)) << "index " << i;
    // With 101 entries the last index is 100, so an index one past the end gives null.
    EXPECT_EQ(nullptr, CTextureManager::GetTexture(101));

    CTextureManager::UnloadTextures();
    EXPECT_EQ(0, CTextureManager::GetTextureCount());
    // Unloading drops the grown storage as well as the entries.
    EXPECT_EQ(100, CTextureManager::m_TextureList.GetCapacity());
}

// A texture added twice is listed twice and referenced twice: 1 + 2 = 3. Unloading gives back one
// reference for each listing, which leaves the caller's. A null texture is ignored and takes no
// entry.
TEST_F(TextureCache, AddTextureTakesAReferenceForEveryListing)
{
    CTextureManager::AddTexture(nullptr);
    EXPECT_EQ(0, CTextureManager::GetTextureCount());

    IDirect3DTexture8* texture = NewTexture();
    CTextureManager::AddTexture(texture);
    CTextureManager::AddTexture(texture);
    EXPECT_EQ(2, CTextureManager::GetTextureCount());
    EXPECT_EQ(3u, RefCount(texture));
    CTextureManager::UnloadTextures();
    EXPECT_EQ(1u, RefCount(texture));
    texture->Release();
}

// The name is stored with the texture, but the lookups go through the list. A name set on an
// unlisted texture is accepted and stays invisible until AddTexture, after which both directions
// work without setting it again.
TEST_F(TextureCache, FileNamesAreReadOnlyFromListedTextures)
{
    char buffer[CTextureManager::NAME_BUFFER_SIZE];
    IDirect3DTexture8* unlisted = NewTexture();
    EXPECT_TRUE(CTextureManager::SetTextureFileName(unlisted, "unlisted.tga"));
    EXPECT_EQ(nullptr, CTextureManager::GetTextureFileName(unlisted, buffer));
    EXPECT_EQ(nullptr, CTextureManager::GetTexture("unlisted.tga"));

    IDirect3DTexture8* nameless = NewTexture();
    CTextureManager::AddTexture(nameless);
    // Being listed is not enough: a texture without a name gives null.
    EXPECT_EQ(nullptr, CTextureManager::GetTextureFileName(nameless, buffer));

    CTextureManager::AddTexture(unlisted);
    // On success the function returns the caller's own buffer, so it is the pointer that is
    // compared here and the text on the next line.
    EXPECT_EQ(buffer, CTextureManager::GetTextureFileName(unlisted, buffer));
    EXPECT_STREQ("unlisted.tga", buffer);
    EXPECT_EQ(unlisted, CTextureManager::GetTexture("UNLISTED.tga"));

    // Load stores the full path it was given, so a loaded texture answers with that string and not
    // with the bare file name.
    IDirect3DTexture8* loaded = CTextureManager::Load(PathOf("colour.tga").c_str(), &m_Exact);
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ(PathOf("colour.tga").c_str(), CTextureManager::GetTextureFileName(loaded, buffer));

    EXPECT_FALSE(CTextureManager::SetTextureFileName(nullptr, "x"));
    EXPECT_EQ(nullptr, CTextureManager::GetTextureFileName(nullptr, buffer));
    unlisted->Release();
    nameless->Release();
    loaded->Release();
}

TEST_F(TextureCache, NamesMustFitTheNameBuffer)
{
    // One character fewer than the buffer leaves room for the terminating zero, so this is the
    // longest name that works. One character more makes the texture impossible to find by name,
    // though it can still be listed.
    const std::string fits(CTextureManager::NAME_BUFFER_SIZE - 1, 'f');
    const std::string tooLong(CTextureManager::NAME_BUFFER_SIZE, 'l');
    IDirect3DTexture8* a = NewTexture();
    IDirect3DTexture8* b = NewTexture();
    CTextureManager::SetTextureFileName(a, fits.c_str());
    CTextureManager::SetTextureFileName(b, tooLong.c_str());
    CTextureManager::AddTexture(a);
    CTextureManager::AddTexture(b);
    char buffer[CTextureManager::NAME_BUFFER_SIZE];
    EXPECT_EQ(a, CTextureManager::GetTexture(fits.c_str()));
    EXPECT_EQ(nullptr, CTextureManager::GetTexture(tooLong.c_str()));
    EXPECT_EQ(nullptr, CTextureManager::GetTextureFileName(b, buffer));
    a->Release();
    b->Release();
}

// A texture that only reports the format of its top level.
class FormatOnlyTexture : public IDirect3DTexture8 {
public:
    explicit FormatOnlyTexture(D3DFORMAT format) : m_Format(format) {}

    // Answers for level 0 alone. The description is cleared first, so the size and the other
    // fields read as zero.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override
    {
        if (level != 0 || desc == nullptr)
            return D3DERR_INVALIDCALL;
        *desc = {};
        desc->Format = m_Format;
        return D3D_OK;
    }

    // The remaining methods are stubs; those that would deliver something report E_NOTIMPL, so
    // code that came to depend on more than the format would get an error.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    // The count is fixed because the test keeps the object on the stack, where Release must not
    // delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(IDirect3DDevice8**) override { return E_NOTIMPL; }
    HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT FreePrivateData(REFGUID) override { return E_NOTIMPL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetSurfaceLevel(UINT, IDirect3DSurface8**) override { return E_NOTIMPL; }
    HRESULT LockRect(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRect(UINT) override { return E_NOTIMPL; }
    HRESULT AddDirtyRect(const RECT*) override { return E_NOTIMPL; }

private:
    D3DFORMAT m_Format;
};

// Having alpha bits is not the whole condition: A8, A8L8 and DXT5 carry alpha too and still give
// false. The fake texture allows formats to be tested without a device having to create them.
TEST(TextureGotAlphaChannel, IsTrueForTheFourFormatsWithAlphaBits)
{
    struct Case {
        D3DFORMAT format;
        bool alpha;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, true},  {D3DFMT_A1R5G5B5, true},  {D3DFMT_A4R4G4B4, true},
        {D3DFMT_A8R3G3B2, true},  {D3DFMT_X8R8G8B8, false}, {D3DFMT_R5G6B5, false},
        {D3DFMT_X1R5G5B5, false}, {D3DFMT_X4R4G4B4, false}, {D3DFMT_R8G8B8, false},
        {D3DFMT_A8, false},       {D3DFMT_A8L8, false},     {D3DFMT_DXT5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        FormatOnlyTexture texture(c.format);
        EXPECT_EQ(c.alpha, CTextureManager::TextureGotAlphaChannel(&texture));
    }
    EXPECT_FALSE(CTextureManager::TextureGotAlphaChannel(nullptr));
}

TEST(TextureCacheWithoutDevice, LoadGivesNullAndListsNothing)
{
    // Relies on no other suite having left a device behind. A plain TEST is used so that the
    // fixture does not create one.
    ASSERT_EQ(nullptr, CRenderDevice::GetDirect3DDevice());
    OrvaneTest::TempDir dir;
    dir.WriteFile("colour.tga", ColourTga());
    CTextureParam param(D3DX_DEFAULT, 1, D3DX_DEFAULT);
    // The fourth constructor argument was left out, so this pins the default quality to 0.
    EXPECT_EQ(0u, param.m_Quality);
    EXPECT_EQ(nullptr, CTextureManager::Load((dir / "colour.tga").string().c_str(), &param));
    EXPECT_EQ(0, CTextureManager::GetTextureCount());
}


// A live reload: the textures of changed files go, the others are handed to the new demo when
// it asks for them as they were made, and what it does not ask for leaves the cache.
class TextureReload : public TextureCache {
protected:
    // The base SetUp checks the device and writes the two usual images, so it has to run before
    // this one adds a third.
    void SetUp() override
    {
        TextureCache::SetUp();
        m_Dir.WriteFile("other.tga", SolidTga(2, G));
    }
    // Returns a pointer without a reference. It stays valid only while the list, or a reference
    // taken by the test, holds the texture. The temporary path strings live until Load returns.
    IDirect3DTexture8* LoadNamed(const std::string& name, const char* alpha,
                                 CTextureParam* param)
    {
        IDirect3DTexture8* texture = CTextureManager::Load(
            PathOf(name).c_str(), alpha ? PathOf(alpha).c_str() : nullptr, param);
        if (texture != nullptr)
            texture->Release();  // the list keeps it
        return texture;
    }
};

// Loads the first texture directly, to own a reference that outlives the unloading, and the second
// through LoadNamed, so that the list alone holds it.
TEST_F(TextureReload, UnloadTexturesOfMatchesImageAndAlphaNamesIgnoringCaseAndSeparators)
{
    IDirect3DTexture8* colour = CTextureManager::Load(PathOf("colour.tga").c_str(), &m_Exact);
    ASSERT_NE(nullptr, colour);
    IDirect3DTexture8* withAlpha = LoadNamed("other.tga", "alpha.tga", &m_Exact);
    ASSERT_NE(nullptr, withAlpha);
    char name[CTextureManager::NAME_BUFFER_SIZE];
    ASSERT_NE(nullptr, CTextureManager::GetTextureAlphaFileName(withAlpha, name));
    EXPECT_EQ(PathOf("alpha.tga"), name);
    EXPECT_EQ(nullptr, CTextureManager::GetTextureAlphaFileName(colour, name));

    std::string upper = PathOf("COLOUR.TGA");
    std::replace(upper.begin(), upper.end(), '/', '\\');
    // The whole path has to match: neither a path without its extension nor a bare file name
    // removes anything.
    EXPECT_EQ(0, CTextureManager::UnloadTexturesOf({PathOf("colour"), "colour.tga"}));
    EXPECT_EQ(1, CTextureManager::UnloadTexturesOf({upper}));
    EXPECT_EQ(nullptr, CTextureManager::GetTexture(PathOf("colour.tga").c_str()));
    EXPECT_EQ(1u, RefCount(colour)) << "the caller's reference stays";
    colour->Release();

    // The image file of this texture is not in the list of changes. The name of its alpha image is
    // enough to drop it.
    EXPECT_EQ(1, CTextureManager::UnloadTexturesOf({PathOf("alpha.tga")}));
    EXPECT_EQ(0, CTextureManager::GetTextureCount());
}

// Four textures cover the four outcomes. One is asked for unchanged and kept, one is asked for
// with another quality and remade, one has a changed file and is read again, and one is never
// asked for and goes at the end.
TEST_F(TextureReload, TheNewDemoGetsWhatDidNotChangeAsAFreshLoadWouldMakeIt)
{
    CTextureParam quality0(D3DX_FILTER_NONE, 1, D3DX_FILTER_BOX, 0);
    IDirect3DTexture8* kept = LoadNamed("colour.tga", nullptr, &m_Exact);
    IDirect3DTexture8* resettled = LoadNamed("other.tga", nullptr, &m_Exact);
    IDirect3DTexture8* changed = LoadNamed("alpha.tga", nullptr, &m_Exact);
    m_Dir.WriteFile("unused.tga", SolidTga(2, B));
    IDirect3DTexture8* unused = LoadNamed("unused.tga", nullptr, &m_Exact);
    ASSERT_TRUE(kept && resettled && changed && unused);
    // The old demo's references, held until the new one is built.
    for (IDirect3DTexture8* texture : {kept, resettled, changed, unused})
        texture->AddRef();

    // The references taken above keep the old textures alive, so a new texture cannot get the
    // address of an old one and upset the pointer comparisons below.
    CTextureManager::BeginReload({PathOf("alpha.tga")});
    // The changed texture leaves at once. The unused one is still listed, since only EndReload can
    // know that nobody asked for it.
    EXPECT_EQ(3, CTextureManager::GetTextureCount());
    EXPECT_EQ(kept, LoadNamed("colour.tga", nullptr, &m_Exact));
    IDirect3DTexture8* remade = LoadNamed("other.tga", nullptr, &quality0);
    ASSERT_NE(nullptr, remade);
    EXPECT_NE(resettled, remade) << "asked for with another quality";
    EXPECT_EQ(D3DFMT_R5G6B5, FormatOf(remade));
    // Asked for a second time within the new demo: the cache's usual rule.
    EXPECT_EQ(remade, LoadNamed("other.tga", nullptr, &m_Exact));
    // This name was dropped at the start, so the request reads the file again and must give a new
    // object.
    IDirect3DTexture8* reread = LoadNamed("alpha.tga", nullptr, &m_Exact);
    EXPECT_NE(nullptr, reread);
    EXPECT_NE(changed, reread);
    CTextureManager::EndReload(true);

    // The kept, the remade and the reread texture remain.
    EXPECT_EQ(3, CTextureManager::GetTextureCount());
    EXPECT_EQ(nullptr, CTextureManager::GetTexture(PathOf("unused.tga").c_str()));
    for (IDirect3DTexture8* old : {resettled, changed, unused})
        EXPECT_EQ(0u, old->Release()) << "only the old demo held it";
    // One reference is left after this release, the one of the list, so the texture was carried
    // over and not dropped.
    EXPECT_EQ(1u, kept->Release());
}

// The build fails before anything is asked for. With true, EndReload would drop the texture as
// unused; with false it stays listed.
TEST_F(TextureReload, AFailedBuildEndsTheReloadWithoutDroppingMore)
{
    IDirect3DTexture8* texture = LoadNamed("colour.tga", nullptr, &m_Exact);
    ASSERT_NE(nullptr, texture);
    CTextureManager::BeginReload({});
    CTextureManager::EndReload(false);
    EXPECT_EQ(texture, CTextureManager::GetTexture(PathOf("colour.tga").c_str()));
    // Nothing is carried over any more: another request gets the cached texture.
    CTextureParam other(D3DX_DEFAULT, 3, D3DX_DEFAULT, 0);
    // During a reload a request with another quality makes a new texture, as in the test above.
    // Getting the old one here shows that the cache is back to its normal rule.
    EXPECT_EQ(texture, LoadNamed("colour.tga", nullptr, &other));
}

} // namespace
