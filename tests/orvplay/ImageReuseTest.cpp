// A reload reads again only the images whose files changed: the texture cache hands the new
// demo the textures of the others, unless the new script asks for one with another alpha map
// or other settings.
#include "tests/orvplay/SessionTestSupport.h"

#include "engine/orvcore.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace OrvplayTest {
namespace {

using OrvaneEngine::CTextureManager;
namespace fs = std::filesystem;

// Packed as 0xRRGGBB, the form in which ColourAt returns a pixel, so that the two can be compared
// with Near.
constexpr unsigned RED = 0xFF0000;
constexpr unsigned GREEN = 0x00FF00;
constexpr unsigned BLUE = 0x0000FF;
constexpr unsigned WHITE = 0xFFFFFF;

// Image 1 on the left half, image 2 (with its alpha map) on the right half, over a black clear.
std::string TwoImages(const std::string& leftQuality = "0", const std::string& clear = "0,0,0,1")
{
    // The quality goes to image 1 alone, so changing it must leave image 2's texture as it was.
    // The clear colour alters the script without touching either image. The file name of image 1
    // keeps its backslash, and the tests ask the cache for it in the same spelling.
    return Script(ClearLayer(0, 100, clear) + R"(    <resource method="loadImage" id="1">
      <property filename="data\left.tga"/>
      <property quality=")" + leftQuality + R"("/>
    </resource>
    <resource method="loadImage" id="2">
      <property filename="data/right.tga"/>
      <property alphafilename="data/right_alpha.tga"/>
    </resource>
    <layer start="0" end="100">
      <effect name="std.fx.image" start="0" end="100">
        <property imageresource="1"/>
        <property rect="0,0,320,480"/>
      </effect>
      <effect name="std.fx.image" start="0" end="100">
        <property imageresource="2"/>
        <property rect="320,0,640,480"/>
        <property blend="5"/>
      </effect>
    </layer>
)");
}

unsigned ColourAt(const OrvaneTest::RgbaImage& image, int x, int y)
{
    // The image holds red, green and blue in that order, so a pixel of 255, 0, 0 gives 0xFF0000.
    const std::uint8_t* pixel = image.At(x, y);
    return (unsigned(pixel[0]) << 16) | (unsigned(pixel[1]) << 8) | pixel[2];
}

// Each test starts a session, remembers the texture pointers, saves something and reloads, then
// asks the cache again. The same pointer means the texture was handed on, another one that the
// image was read again.
class ImageReuseTest : public SessionFixture {
protected:
    void StartTwoImages()
    {
        Save("data/left.tga", RleTga(8, 8, 255, 0, 0));
        Save("data/right.tga", RleTga(8, 8, 0, 255, 0));
        Save("data/right_alpha.tga", RleTga(8, 8, 255, 255, 255));
        Save("plinde.dll", TwoImages());
        StartSession();
        Frames(2);
        Remember();
    }
    void Remember()
    {
        // The cache must be filled by now, so this comes after the first frames. A null here would
        // make the later comparisons meaningless.
        m_Left = Texture("data\\left.tga");
        m_Right = Texture("data/right.tga");
        ASSERT_NE(m_Left, nullptr);
        ASSERT_NE(m_Right, nullptr);
    }
    static IDirect3DTexture8* Texture(const char* name)
    {
        return CTextureManager::GetTexture(name);
    }
    // Reloads and draws a frame; the left and right colours of the picture.
    void Reload()
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The colours then
        // keep their earlier values, so the first failure reported is the one to look at.
        ASSERT_TRUE(m_Session->CheckNow());
        ASSERT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
        Frames(1);
        const OrvaneTest::RgbaImage picture = FrontBuffer();
        // The picture is 64 by 48, so x 16 and x 48 are the middles of the two halves and y 24 is
        // half way down, well away from the seam at x 32.
        m_LeftColour = ColourAt(picture, 16, 24);
        m_RightColour = ColourAt(picture, 48, 24);
    }

    // Kept to compare addresses with. After a reload the texture behind one may be gone, so it is
    // not to be used through these pointers then.
    IDirect3DTexture8* m_Left = nullptr;
    IDirect3DTexture8* m_Right = nullptr;
    unsigned m_LeftColour = 0;
    unsigned m_RightColour = 0;
};

TEST_F(ImageReuseTest, ASavedImageIsTheOnlyOneReadAgain)
{
    StartTwoImages();
    Save("data/left.tga", RleTga(8, 8, 0, 0, 255));
    Reload();
    SaveImage("reuse_left_blue");
    EXPECT_NE(Texture("data\\left.tga"), m_Left) << "the saved image is read again";
    EXPECT_EQ(Texture("data/right.tga"), m_Right) << "the other one is not";
    EXPECT_TRUE(Near(m_LeftColour, BLUE, 8)) << std::hex << m_LeftColour;
    EXPECT_TRUE(Near(m_RightColour, GREEN, 8)) << std::hex << m_RightColour;
    // Two, not three: the alpha map has no entry of its own, and the texture that was replaced no
    // longer counts.
    EXPECT_EQ(CTextureManager::GetTextureCount(), 2);
}

TEST_F(ImageReuseTest, ASavedAlphaMapReadsItsImageAgain)
{
    StartTwoImages();
    // Only the alpha map is saved, not right.tga itself. With alpha 0 all over, the green must
    // vanish and the black clear show through, hence the 0 expected on the right.
    Save("data/right_alpha.tga", RleTga(8, 8, 0, 0, 0));
    Reload();
    EXPECT_EQ(Texture("data\\left.tga"), m_Left);
    EXPECT_NE(Texture("data/right.tga"), m_Right);
    EXPECT_TRUE(Near(m_LeftColour, RED, 8)) << std::hex << m_LeftColour;
    EXPECT_TRUE(Near(m_RightColour, 0, 8)) << "transparent now: " << std::hex << m_RightColour;
}

TEST_F(ImageReuseTest, ASavedScriptReadsNoImage)
{
    StartTwoImages();
    // The white clear lies behind two opaque images, so the script differs while the picture must
    // stay red and green.
    Save("plinde.dll", TwoImages("0", "1,1,1,1"));
    Reload();
    EXPECT_EQ(Texture("data\\left.tga"), m_Left);
    EXPECT_EQ(Texture("data/right.tga"), m_Right);
    EXPECT_TRUE(Near(m_LeftColour, RED, 8)) << std::hex << m_LeftColour;
    EXPECT_TRUE(Near(m_RightColour, GREEN, 8)) << std::hex << m_RightColour;
    // The images are still the ones of the first build after the next save too.
    Save("plinde.dll", TwoImages());
    Reload();
    EXPECT_EQ(Texture("data\\left.tga"), m_Left);
    EXPECT_EQ(Texture("data/right.tga"), m_Right);
}

TEST_F(ImageReuseTest, AnImageSavedWithABrokenScriptIsReadAtTheNextGoodSave)
{
    StartTwoImages();
    std::string broken = TwoImages();
    // The first end tag found is the one of the clear layer. Taking a letter out of it makes the
    // whole script fail to parse.
    broken.replace(broken.find("</layer>"), 8, "</layr>");
    Save("plinde.dll", broken);
    // Saved before the check, so that one check meets both changes. The reload fails on the
    // script, and the change of the image must not be forgotten with it.
    Save("data/left.tga", RleTga(8, 8, 0, 0, 255));
    ASSERT_TRUE(m_Session->CheckNow());
    EXPECT_TRUE(m_Session->GetView().statusIsError);
    EXPECT_EQ(Texture("data\\left.tga"), m_Left) << "the old demo plays";

    // Only the script is saved here. The blue image expected below can come only from the save
    // made while the script was broken.
    Save("plinde.dll", TwoImages());
    Reload();
    EXPECT_NE(Texture("data\\left.tga"), m_Left);
    EXPECT_TRUE(Near(m_LeftColour, BLUE, 8)) << std::hex << m_LeftColour;
    EXPECT_EQ(Texture("data/right.tga"), m_Right);
}

TEST_F(ImageReuseTest, NewSettingsOfAnImageMakeItsTextureAgain)
{
    StartTwoImages();
    D3DSURFACE_DESC desc = {};
    // The format is asked for before the reload, while the remembered texture is still the one in
    // the cache.
    ASSERT_EQ(m_Left->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    // Neither image file is saved. The script's new quality alone must bring a new left texture,
    // and the right one, whose settings stay the same, is kept.
    Save("plinde.dll", TwoImages("1"));
    Reload();
    IDirect3DTexture8* left = Texture("data\\left.tga");
    ASSERT_NE(left, nullptr);
    EXPECT_NE(left, m_Left);
    ASSERT_EQ(left->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8) << "quality 1, as a fresh start would make it";
    EXPECT_EQ(Texture("data/right.tga"), m_Right);
}

TEST_F(ImageReuseTest, AnImageTheScriptNoLongerUsesLeavesTheCache)
{
    StartTwoImages();
    Save("plinde.dll", Script(ClearLayer(0, 100, "1,1,1,1")));
    Reload();
    EXPECT_EQ(Texture("data\\left.tga"), nullptr);
    EXPECT_EQ(Texture("data/right.tga"), nullptr);
    // The count catches what the two lookups by name would miss, such as an old texture left
    // behind under another name.
    EXPECT_EQ(CTextureManager::GetTextureCount(), 0);
    EXPECT_TRUE(Near(m_LeftColour, WHITE)) << std::hex << m_LeftColour;
}

TEST_F(ImageReuseTest, WithoutTheCheckerEveryImageIsReadAgain)
{
    // The steps of StartTwoImages written out, because that helper starts the session with the
    // default options.
    Save("data/left.tga", RleTga(8, 8, 255, 0, 0));
    Save("data/right.tga", RleTga(8, 8, 0, 255, 0));
    Save("data/right_alpha.tga", RleTga(8, 8, 255, 255, 255));
    Save("plinde.dll", TwoImages());
    OrvanePlay::SSessionOptions options;
    options.checkProblems = false;
    StartSession(options);
    Frames(1);
    Remember();
    // The same save as in ASavedScriptReadsNoImage, where both textures are kept. With
    // checkProblems off, both must be new although no image file changed.
    Save("plinde.dll", TwoImages("0", "1,1,1,1"));
    Reload();
    EXPECT_NE(Texture("data\\left.tga"), m_Left);
    EXPECT_NE(Texture("data/right.tga"), m_Right);
}

// The sample demo's scene: the images of its objects are watched (the checker does not list
// them), and one saved is read again while the other images are not.
TEST_F(ImageReuseTest, AnImageOfASceneObjectIsWatchedAndReadAgain)
{
    const fs::path bin = ORV_BIN_DIR;
    if (!fs::exists(bin / "plinde.dll") || !fs::is_directory(bin / "data" / "scene"))
        GTEST_SKIP() << "no sample demo in " << bin;
    // Copied, not linked, because the test overwrites one of the scene's images.
    fs::copy(bin / "plinde.dll", m_Dir / "plinde.dll");
    fs::copy(bin / "data", m_Dir / "data", fs::copy_options::recursive);
    OrvanePlay::SSessionOptions options;
    options.start = 26.0f;
    options.noSound = true;
    StartSession(options);
    // Paused, so the frames before and after the save show the same moment of the scene.
    m_Session->SetPaused(true);
    Frames(2);

    // The test looks for the name the cache itself uses, since that name serves both to find the
    // texture and as the path to save to. Each match is copied into a string because the buffer is
    // passed again on the next turn. If several names match, the last is taken.
    char name[CTextureManager::NAME_BUFFER_SIZE];
    std::string stoneName;
    for (int i = 0; i < CTextureManager::GetTextureCount(); ++i) {
        const char* listed =
            CTextureManager::GetTextureFileName(CTextureManager::GetTexture(i), name);
        if (listed && std::strstr(listed, "stone.tga"))
            stoneName = listed;
    }
    ASSERT_FALSE(stoneName.empty()) << "the scene's stone image is not in the cache";
    IDirect3DTexture8* stone = Texture(stoneName.c_str());
    IDirect3DTexture8* sky = Texture("data/sky.jpg");
    ASSERT_NE(sky, nullptr);
    // Taken before the save, to show at the end that the new stone replaced the old entry and was
    // not added beside it.
    const int count = CTextureManager::GetTextureCount();

    // White and 16 by 16, so the width read back from the new texture tells that it came from this
    // file.
    Save(stoneName, RleTga(16, 16, 255, 255, 255));
    ASSERT_TRUE(m_Session->CheckNow()) << stoneName << " is not watched";
    EXPECT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
    Frames(1);
    IDirect3DTexture8* newStone = Texture(stoneName.c_str());
    ASSERT_NE(newStone, nullptr);
    EXPECT_NE(newStone, stone);
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(newStone->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 16u) << "the saved image";
    EXPECT_EQ(Texture("data/sky.jpg"), sky);
    EXPECT_EQ(CTextureManager::GetTextureCount(), count);
}

} // namespace
} // namespace OrvplayTest
