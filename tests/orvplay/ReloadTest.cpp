// Saving the script or a file the demo uses reloads the demo at the same demo time; a save that
// does not parse keeps the last good demo playing and says why.
#include "tests/orvplay/SessionTestSupport.h"

#include <chrono>

namespace OrvplayTest {
namespace {

constexpr unsigned RED = 0xFF0000;
constexpr unsigned GREEN = 0x00FF00;
constexpr unsigned BLUE = 0x0000FF;

class ReloadTest : public SessionFixture {
protected:
    void StartWithColour(const std::string& colour)
    {
        Save("plinde.dll", Script(ClearLayer(0, 100, colour)));
        StartSession();
    }
};

TEST_F(ReloadTest, ASavedChangeShowsInTheNextFrameAtTheSameTime)
{
    StartWithColour("1,0,0,1");
    // Some frames are played first, so that the time kept over the reload is not simply the start
    // time.
    Frames(30);
    EXPECT_TRUE(Near(CentreColour(), RED)) << std::hex << CentreColour();
    EXPECT_FALSE(m_Session->CheckNow()) << "nothing was saved";

    // GetTime gives the time the next frame will show. The first frame after the reload must show
    // just that, so GetShownTime is compared with it below.
    const float before = m_Session->GetTime();
    Save("plinde.dll", Script(ClearLayer(0, 100, "0,1,0,1")));
    EXPECT_TRUE(m_Session->CheckNow());
    EXPECT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
    EXPECT_NE(m_Session->GetStatus().find("reloaded"), std::string::npos) << m_Session->GetStatus();
    Frames(1);
    SaveImage("reload_green");
    EXPECT_TRUE(Near(CentreColour(), GREEN)) << std::hex << CentreColour();
    EXPECT_FLOAT_EQ(m_Session->GetShownTime(), before);
    EXPECT_FALSE(m_Session->CheckNow()) << "the save was taken once";
}

TEST_F(ReloadTest, ABrokenSaveKeepsTheLastGoodDemoAndSaysWhere)
{
    StartWithColour("1,0,0,1");
    Frames(10);
    std::string broken = Script(ClearLayer(0, 100, "0,1,0,1"));
    broken.replace(broken.find("</layer>"), 8, "</layr>");
    Save("plinde.dll", broken);
    EXPECT_TRUE(m_Session->CheckNow());
    const std::string status = m_Session->GetStatus();
    EXPECT_TRUE(m_Session->GetView().statusIsError);
    // TinyXML's words, at the line and column where it stopped (the end tag after the typo).
    EXPECT_NE(status.find("plinde.dll line 12, column"), std::string::npos) << status;
    EXPECT_NE(status.find("last good demo"), std::string::npos) << status;
    Frames(2);
    EXPECT_TRUE(Near(CentreColour(), RED)) << std::hex << CentreColour();
    // Twelve frames have run, ten before the save and two after. At 1/60 s a frame, a clock
    // stopped by the failed reload would stand at 10/60, under the bound, while one that went on
    // stands at 12/60.
    EXPECT_GT(m_Session->GetTime(), 11.0f / 60.0f) << "the old demo plays on";

    // Fixed again: the new demo comes.
    Save("plinde.dll", Script(ClearLayer(0, 100, "0,0,1,1")));
    EXPECT_TRUE(m_Session->CheckNow());
    EXPECT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
    Frames(1);
    EXPECT_TRUE(Near(CentreColour(), BLUE)) << std::hex << CentreColour();
}

TEST_F(ReloadTest, AScriptWithoutItsRootKeepsTheOldDemo)
{
    StartWithColour("1,0,0,1");
    Frames(2);
    // This is well-formed XML, so parsing succeeds and it is the search for the root that fails:
    // XML names are case-sensitive. The status must name the root in its proper case, as find
    // would not match the lower-case one.
    Save("plinde.dll", "<orvanescript></orvanescript>\n");
    EXPECT_TRUE(m_Session->CheckNow());
    EXPECT_TRUE(m_Session->GetView().statusIsError);
    EXPECT_NE(m_Session->GetStatus().find("OrvaneScript"), std::string::npos)
        << m_Session->GetStatus();
    Frames(1);
    EXPECT_TRUE(Near(CentreColour(), RED)) << std::hex << CentreColour();
}

std::string ImageDemo()
{
    // The script says data\Picture.tga while the tests save data/picture.tga. Loading and watching
    // must both find the file despite the other separator and the capital letter.
    return Script(R"(    <resource method="loadImage" id="1">
      <property filename="data\Picture.tga"/>
      <property quality="1"/>
    </resource>
    <layer start="0" end="100">
      <effect name="std.fx.image" start="0" end="100">
        <property imageresource="1"/>
      </effect>
    </layer>
)");
}

TEST_F(ReloadTest, AChangedImageIsReadAgain)
{
    Save("data/picture.tga", RleTga(8, 8, 255, 0, 0));
    Save("plinde.dll", ImageDemo());
    StartSession();
    Frames(3);
    SaveImage("image_red");
    EXPECT_TRUE(Near(CentreColour(), RED, 8)) << std::hex << CentreColour();

    // The size stays 8 by 8 and a single run, so the file is as long as before and only its bytes
    // and its time tell of the change.
    Save("data/picture.tga", RleTga(8, 8, 0, 0, 255));
    EXPECT_TRUE(m_Session->CheckNow());
    Frames(1);
    SaveImage("image_blue");
    EXPECT_TRUE(Near(CentreColour(), BLUE, 8)) << std::hex << CentreColour();
}

TEST_F(ReloadTest, AnImageThatAppearsIsWatchedAlready)
{
    // No image is saved yet. The session must start all the same and list the image as a problem,
    // under the name the script gives it.
    Save("plinde.dll", ImageDemo());
    StartSession();
    Frames(2);
    const auto& problems = m_Session->GetView().problems;
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().text.find("Picture.tga"), std::string::npos)
        << problems.front().text;

    // This also makes the data folder, which the test had not needed until now, so the watch must
    // cope with a file whose folder was absent too.
    Save("data/picture.tga", RleTga(8, 8, 0, 255, 0));
    EXPECT_TRUE(m_Session->CheckNow());
    Frames(1);
    EXPECT_TRUE(Near(CentreColour(), GREEN, 8)) << std::hex << CentreColour();
    // Other problems may remain, and an empty list passes as well. Only the one about this image
    // must be gone.
    for (const auto& problem : m_Session->GetView().problems)
        EXPECT_EQ(problem.text.find("Picture.tga"), std::string::npos) << problem.text;
}

} // namespace
} // namespace OrvplayTest
