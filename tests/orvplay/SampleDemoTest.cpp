// The sample demo of bin/ in a live session: saved again unchanged, it reloads whole and the
// frame after the reload is the frame before it.
#include "tests/orvplay/SessionTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace OrvplayTest {
namespace {

namespace fs = std::filesystem;

class SampleDemoTest : public SessionFixture {
protected:
    // A file of the demo saved again with the same bytes.
    void Touch(const std::string& name)
    {
        std::ifstream in(m_Dir / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        in.close();
        Save(name, bytes.str());
    }
};

TEST_F(SampleDemoTest, SavedUnchangedItReloadsToTheSamePicture)
{
    const fs::path bin = ORV_BIN_DIR;
    if (!fs::exists(bin / "plinde.dll") || !fs::is_directory(bin / "data"))
        GTEST_SKIP() << "no sample demo in " << bin;
    std::ifstream in(bin / "plinde.dll", std::ios::binary);
    std::stringstream script;
    script << in.rdbuf();
    Save("plinde.dll", script.str());
    fs::create_directory_symlink(bin / "data", m_Dir / "data");

    OrvanePlay::SSessionOptions options;
    options.start = 26.0f;  // the 3D part: scene, sky box, render-to-texture
    options.noSound = true;
    options.width = 320;
    options.height = 240;
    StartSession(options);
    m_Session->SetPaused(true);
    Frames(2);
    EXPECT_TRUE(m_Session->GetView().problems.empty())
        << m_Session->GetView().problems.front().text;
    const OrvaneTest::RgbaImage before = FrontBuffer();
    SaveImage("sample_before");

    Save("plinde.dll", script.str());
    ASSERT_TRUE(m_Session->CheckNow());
    EXPECT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
    // A freshly imported scene shows its mesh on bones deformed from its second frame on, at
    // the start as after a reload (the serpent on the right).
    Frames(2);
    SaveImage("sample_after");
    const OrvaneTest::ImageDifference difference = OrvaneTest::CompareImages(before, FrontBuffer(), 4);
    EXPECT_EQ(difference.pixelsOver, 0) << "largest difference " << difference.largest;
    std::printf("sample demo: reload %.1f ms, check %.1f ms\n",
                m_Session->GetLastReloadSeconds() * 1000.0, m_Session->GetLastCheckSeconds() * 1000.0);
}

// How long a reload takes when one file is saved again unchanged (printed; the picture after
// each reload must be the one before).
TEST_F(SampleDemoTest, ReloadTimesByTheFileSaved)
{
    const fs::path bin = ORV_BIN_DIR;
    if (!fs::exists(bin / "plinde.dll") || !fs::is_directory(bin / "data"))
        GTEST_SKIP() << "no sample demo in " << bin;
    fs::copy(bin / "plinde.dll", m_Dir / "plinde.dll");
    fs::copy(bin / "data", m_Dir / "data", fs::copy_options::recursive);

    OrvanePlay::SSessionOptions options;
    options.start = 26.0f;
    options.noSound = true;
    options.width = 320;
    options.height = 240;
    StartSession(options);
    m_Session->SetPaused(true);
    Frames(2);
    const OrvaneTest::RgbaImage before = FrontBuffer();

    for (const char* name : {"plinde.dll", "data/sky.jpg", "data/scene/dusk.lws"}) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            Touch(name);
            ASSERT_TRUE(m_Session->CheckNow()) << name;
            EXPECT_FALSE(m_Session->GetView().statusIsError) << m_Session->GetStatus();
            times.push_back(m_Session->GetLastReloadSeconds() * 1000.0);
            Frames(2);
        }
        const OrvaneTest::ImageDifference difference =
            OrvaneTest::CompareImages(before, FrontBuffer(), 4);
        EXPECT_EQ(difference.pixelsOver, 0) << name << ": largest difference " << difference.largest;
        std::sort(times.begin(), times.end());
        std::printf("sample demo, %s saved: reload %.1f ms (median of 5)\n", name, times[2]);
    }
}

} // namespace
} // namespace OrvplayTest
