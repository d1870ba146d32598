// "loadImage": image resources of TGA and JPEG files through the texture cache, with the
// texture parameters built from the manager's properties.
#include "tests/stdfx/StdFxTestSupport.h"

namespace StdFxTest {
namespace {

// Loads small TGA and JPEG files through the "loadImage" manager and inspects the resulting
// textures: size, format, level count, texels and reference counts. The fixture writes the given
// bytes to disk, then asks the manager for a resource with that path added to the properties under
// test. Textures are cached by file name, so a test that compares settings must use a new name for
// each load. Most results are read straight from the texture; one test draws through the image
// effect instead.
D3DFORMAT FormatOf(IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    return desc.Format;
}

class LoadImageTest : public StdFxFixture {
protected:
    // Writes the file and makes a resource of it; null when none was made.
    CResource* Load(const std::string& fileName, const std::string& bytes,
                    std::vector<std::pair<std::string, std::string>> properties = {}, int id = 1)
    {
        // The file has to exist before AddResource runs, because the texture is loaded while the
        // resource is being made.
        m_Dir.WriteFile(fileName, bytes);
        // properties is a by-value copy, so adding the path does not touch the caller's list.
        properties.emplace_back("filename", (m_Dir / fileName).string());
        return AddResource("loadImage", id, properties);
    }
};

TEST_F(LoadImageTest, ATgaFileBecomesAnImageResourceOfTheCachedTexture)
{
    CResource* image = Load("picture.tga", TgaBytes(FlatPicture(16, 8, kRed)), {}, 42);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetType(), 4);
    EXPECT_EQ(image->GetId(), 42);
    IDirect3DTexture8* texture = image->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CTextureManager::GetTexture((m_Dir / "picture.tga").string().c_str()), texture);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Height, 8u);
    // One reference for the cache and one for the resource; releasing the resource gives its
    // own back.
    EXPECT_EQ(RefCount(texture), 2u);
    // The bare texture pointer stays usable after this because the cache still holds its
    // reference; image must not be used again until it is reassigned below.
    m_Player->RemoveResource(image);
    EXPECT_EQ(RefCount(texture), 1u);

    image = Load("picture.tga", TgaBytes(FlatPicture(16, 8, kRed)), {}, 43);
    EXPECT_EQ(image->GetTexture(), texture) << "the second load comes from the cache";
    image->SetId(7);
    EXPECT_EQ(image->GetId(), 7);
}

TEST_F(LoadImageTest, NothingIsMadeWithoutAFileThatLoads)
{
    EXPECT_EQ(AddResource("loadImage", 1), nullptr) << "no file name";
    EXPECT_EQ(AddResource("loadImage", 1, {{"filename", (m_Dir / "missing.tga").string()}}),
              nullptr);
    // The bytes are a valid TGA, so only the extension can be the reason for the refusal.
    EXPECT_EQ(Load("picture.png", TgaBytes(FlatPicture(4, 4, kRed))), nullptr)
        << "not a TGA or JPEG name";
    EXPECT_EQ(Load("broken.tga", "not an image"), nullptr);
    // The text begins with the JPEG start-of-image marker, so looking at the first two bytes is
    // not enough to reject it. The space after \xD8 also ends the hex escape.
    EXPECT_EQ(Load("broken.jpg", "\xFF\xD8 not a JPEG"), nullptr);
    // Failed loads must leave no entry behind in the cache.
    EXPECT_EQ(CTextureManager::GetTextureCount(), 0);
}

struct SFormatCase {
    const char* quality;
    bool alphaFile;
    D3DFORMAT expected;
};

TEST_F(LoadImageTest, QualityAndTheAlphaFileChooseTheTextureFormat)
{
    // Without an alpha file, quality "1" gives 32 bits and "0" and "2" give 16. With one, both
    // qualities tried give A8R8G8B8, since the other two formats have no room for alpha.
    const SFormatCase cases[] = {
        {"0", false, D3DFMT_R5G6B5},   {"1", false, D3DFMT_X8R8G8B8}, {"2", false, D3DFMT_R5G6B5},
        {"0", true, D3DFMT_A8R8G8B8},  {"1", true, D3DFMT_A8R8G8B8},
    };
    // One mask serves each case that wants it; only the colour file needs a fresh name.
    m_Dir.WriteFile("mask.tga", TgaBytes(FlatPicture(4, 4, 0x808080)));
    int file = 0;
    for (const SFormatCase& c : cases) {
        SCOPED_TRACE(std::string("quality ") + c.quality + (c.alphaFile ? " with alpha file" : ""));
        std::vector<std::pair<std::string, std::string>> properties = {{"quality", c.quality}};
        if (c.alphaFile)
            properties.emplace_back("alphafilename", (m_Dir / "mask.tga").string());
        // A new file name each time: the cache would otherwise answer with the first texture.
        CResource* image = Load("picture" + std::to_string(++file) + ".tga",
                                TgaBytes(FlatPicture(4, 4, kWhite)), properties);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(FormatOf(image->GetTexture()), c.expected);
    }
}

// The alpha file's grey levels become the texture's alpha: (B + G + R) x 0.33 per pixel.
TEST_F(LoadImageTest, TheAlphaFileBecomesTheTextureAlpha)
{
    SPicture mask = QuadrantPicture(8, 0xFFFFFF, 0x000000, 0x808080, 0x404040);
    m_Dir.WriteFile("mask.tga", TgaBytes(mask));
    CResource* image = Load("colour.tga", TgaBytes(QuadrantPicture(8, kRed, kGreen, kBlue, kWhite)),
                            {{"alphafilename", (m_Dir / "mask.tga").string()}});
    ASSERT_NE(image, nullptr);
    const std::vector<D3DCOLOR> texels = ReadTextureLevel(image->GetTexture(), 0);
    // The products are cut, not rounded: 0xFF gives 765 x 0.33 = 252.45, so 0xFC; 0x80 gives 384 x
    // 0.33 = 126.72, so 0x7E; 0x40 gives 192 x 0.33 = 63.36, so 0x3F. The colour bytes stay as
    // they were, even where alpha is 0.
    const D3DCOLOR expected[4] = {0xFCFF0000u, 0x0000FF00u, 0x7E0000FFu, 0x3FFFFFFFu};
    // One x, y point inside each 4 x 4 quadrant, in the order QuadrantPicture takes its colours:
    // top left, top right, bottom left, bottom right.
    const int corners[4][2] = {{1, 1}, {6, 1}, {1, 6}, {6, 6}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texels[std::size_t(corners[i][1]) * 8 + corners[i][0]], expected[i])
            << "quadrant " << i;
}

TEST_F(LoadImageTest, AnAlphaFileThatDoesNotLoadIsIgnored)
{
    CResource* image = Load("colour.tga", TgaBytes(FlatPicture(4, 4, kRed)),
                            {{"alphafilename", (m_Dir / "missing.tga").string()}, {"quality", "1"}});
    ASSERT_NE(image, nullptr);
    // Had the mask loaded, quality "1" would have given A8R8G8B8; the format without alpha shows
    // that the name alone does not switch it.
    EXPECT_EQ(FormatOf(image->GetTexture()), D3DFMT_X8R8G8B8);
}

TEST_F(LoadImageTest, JpegColourAndAlphaFilesLoad)
{
    const SPicture colour = QuadrantPicture(32, 0xC03020, 0x20C030, 0x2030C0, 0xE0E0E0);
    m_Dir.WriteFile("mask.jpg", JpegBytes(FlatPicture(32, 32, 0x808080), 100, true));
    CResource* image = Load("colour.jpg", JpegBytes(colour, 100),
                            {{"alphafilename", (m_Dir / "mask.jpg").string()}});
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(FormatOf(image->GetTexture()), D3DFMT_A8R8G8B8);
    const std::vector<D3DCOLOR> texels = ReadTextureLevel(image->GetTexture(), 0);
    // Quadrant centres, far from the colour edges, where JPEG compression distorts most. The
    // tolerances below allow for the loss that remains.
    const int points[4][2] = {{8, 8}, {24, 8}, {8, 24}, {24, 24}};
    for (int i = 0; i < 4; ++i) {
        const D3DCOLOR texel = texels[std::size_t(points[i][1]) * 32 + points[i][0]];
        const std::uint32_t rgb = colour.rgb[std::size_t(points[i][1]) * 32 + points[i][0]];
        EXPECT_TRUE(NearRgb(texel, rgb, 6)) << "quadrant " << i;
        // The grey 0x80 mask becomes 384 x 0.33 = 126.72, cut to 126.
        EXPECT_NEAR(int(texel >> 24), 126, 3) << "quadrant " << i;
    }
}

TEST_F(LoadImageTest, AJpegImageIsDrawnByTheImageEffect)
{
    const SPicture picture = QuadrantPicture(64, kRed, kGreen, kBlue, kWhite);
    CResource* image = Load("photo.jpg", JpegBytes(picture, 95), {{"quality", "1"}}, 3);
    ASSERT_NE(image, nullptr);
    ClearTarget(0);
    CEffect* effect = NewEffect("std.fx.image");
    // Must name the id given to Load above, which is how the effect finds its image.
    effect->SetProperty("imageresource", "3");
    effect->Render(0, 0);
    Save("load_image_jpeg");
    EXPECT_TRUE(NearRgb(Pixel(160, 120), kRed, 8));
    EXPECT_TRUE(NearRgb(Pixel(480, 120), kGreen, 8));
    EXPECT_TRUE(NearRgb(Pixel(160, 360), kBlue, 8));
    EXPECT_TRUE(NearRgb(Pixel(480, 360), kWhite, 8));
}

struct SLevelsCase {
    const char* mipmaps;
    DWORD levels;
};

TEST_F(LoadImageTest, MipmapsSetsTheNumberOfLevels)
{
    // "0" and "1" both mean a single level. A 16 x 16 texture has at most five, of sides 16, 8, 4,
    // 2 and 1, so "5" asks for the complete chain.
    const SLevelsCase cases[] = {{"0", 1}, {"1", 1}, {"2", 2}, {"3", 3}, {"5", 5}};
    int file = 0;
    for (const SLevelsCase& c : cases) {
        CResource* image = Load("levels" + std::to_string(++file) + ".tga",
                                TgaBytes(FlatPicture(16, 16, kRed)), {{"mipmaps", c.mipmaps}});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetTexture()->GetLevelCount(), c.levels) << "mipmaps " << c.mipmaps;
    }
}

// A checker of single black and white texels: the default mipmap filter (box) averages each
// 2 x 2 block to grey; the point filter keeps one of its texels.
TEST_F(LoadImageTest, MipmapFilterZeroGivesTheDefaultFilterAndOthersPassThrough)
{
    SPicture checker{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.rgb.push_back((x + y) % 2 ? kWhite : 0x000000);
    struct SCase {
        const char* mipmapfilter;
        bool grey;
    };
    int file = 0;
    // Two levels are requested so that level 1 exists to be read, and quality "1" keeps eight bits
    // of green, so the grey is not coarsened by a 16-bit format. Each 2 x 2 block holds two white
    // and two black texels, whose average is 127.5.
    for (const SCase& c : {SCase{"0", true}, SCase{"5", true}, SCase{"2", false}}) {
        CResource* image = Load("checker" + std::to_string(++file) + ".tga", TgaBytes(checker),
                                {{"mipmaps", "2"},
                                 {"quality", "1"},
                                 {"mipmapfilter", c.mipmapfilter}});
        ASSERT_NE(image, nullptr);
        const D3DCOLOR texel = ReadTextureLevel(image->GetTexture(), 1)[0];
        const int green = int(texel >> 8 & 0xFF);
        if (c.grey)
            EXPECT_NEAR(green, 128, 2) << "mipmapfilter " << c.mipmapfilter;
        else
            EXPECT_TRUE(green == 0 || green == 255)
                << "mipmapfilter " << c.mipmapfilter << ": " << green;
    }
}

// "filter" 0 becomes the default filter; any other value reaches the loader as it is, so a
// value that is no filter at all leaves the image uncopied.
TEST_F(LoadImageTest, FilterZeroGivesTheDefaultFilterAndOthersPassThrough)
{
    struct SCase {
        const char* filter;
        bool copied;
    };
    int file = 0;
    // Value "6" still yields a resource and a texture, so only the texels can tell it from the
    // others.
    for (const SCase& c : {SCase{"0", true}, SCase{"1", true}, SCase{"3", true}, SCase{"6", false}}) {
        CResource* image = Load("filtered" + std::to_string(++file) + ".tga",
                                TgaBytes(FlatPicture(4, 4, kRed)),
                                {{"filter", c.filter}, {"quality", "1"}});
        ASSERT_NE(image, nullptr);
        const bool red = NearRgb(ReadTextureLevel(image->GetTexture(), 0)[5], kRed, 0);
        EXPECT_EQ(red, c.copied) << "filter " << c.filter;
    }
}

// File names are read into 512-byte buffers: a longer name is cut to its first 511
// characters.
TEST_F(LoadImageTest, FileNamesAreCutTo511Characters)
{
    std::string directory = m_Dir.Path().string();
    // Grows the path to 400 or 401 characters in steps of at most 60, because file systems also
    // limit the length of a single component.
    while (directory.size() < 400)
        directory += "/" + std::string(std::min<std::size_t>(60, 400 - directory.size()), 'd');
    // The 5 stands for the slash and ".tga". With a directory of 401 characters the stem gets 105
    // letters, and 401 + 1 + 105 + 4 = 511.
    const std::string stem = directory + "/" + std::string(511 - directory.size() - 5, 'n');
    const std::string name = stem + ".tga";
    ASSERT_EQ(name.size(), 511u);
    std::filesystem::create_directories(directory);
    // WriteFile takes a path relative to m_Dir; the + 1 skips the slash after it.
    const std::string relative = name.substr(m_Dir.Path().string().size() + 1);
    m_Dir.WriteFile(relative, TgaBytes(FlatPicture(4, 4, kRed)));

    // The property is 520 characters long and names no existing file. Cut to 511 it ends in ".tga"
    // again and matches the file just written, and the cache must know the texture by that shorter
    // name.
    CResource* image = AddResource("loadImage", 1, {{"filename", name + "-and-more"}});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CTextureManager::GetTexture(name.c_str()), image->GetTexture());
}

} // namespace
} // namespace StdFxTest
