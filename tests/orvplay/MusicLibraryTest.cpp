// The music follower over the sound library itself (bin/libfmod.so) in its offline output: the
// output is rendered frame by frame as the demo time goes on, so the module plays exactly in
// step with the demo.
#include "tools/orvplay/MusicFollower.h"

#include "tests/support/OfflineSoundLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrackerModule.h"

#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace OrvplayTest {
namespace {

using OrvaneEngine::CSound;
using OrvaneEngine::CSoundDevice;
using OrvanePlay::CMusicFollower;
using OrvaneTest::ORDER_SECONDS;

constexpr float FRAME = 0.02f;       // a demo frame
constexpr int FRAME_OUTPUT = 880;    // what the output plays in a frame at 44000 Hz

class MusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OrvaneTest::OfflineSoundLibrary().setOfflineOutput)
            GTEST_SKIP() << "the sound library bin/libfmod.so has not been built";
        OrvaneTest::OfflineSoundLibrary().setOfflineOutput(1);
        std::filesystem::current_path(m_Dir.Path());
        m_Dir.WriteFile("song.mod", OrvaneTest::MakeTrackerModule(4));
        m_Device = new CSoundDevice(0, 0);
        ASSERT_EQ(CSoundDevice::GetInstance(), m_Device);
        m_Music = m_Device->Load("song.mod");
        ASSERT_NE(m_Music, nullptr);
    }
    void TearDown() override
    {
        if (m_Music)
            m_Music->Release();
        if (m_Device)
            m_Device->Release();
        if (OrvaneTest::OfflineSoundLibrary().setOfflineOutput)
            OrvaneTest::OfflineSoundLibrary().setOfflineOutput(0);
        std::filesystem::current_path(m_Previous);
    }

    // Frames of the demo at the speed from the time: the output plays each frame's real time.
    float Play(float from, float seconds, float speed = 1.0f)
    {
        float time = from;
        for (float played = 0.0f; played < seconds - 1e-4f; played += FRAME * speed) {
            OrvaneTest::OfflineSoundLibrary().render(m_Output.data(), FRAME_OUTPUT);
            time += FRAME * speed;
            m_Follower.Update(time);
        }
        return time;
    }

    std::filesystem::path m_Previous = std::filesystem::current_path();
    OrvaneTest::TempDir m_Dir;
    CSoundDevice* m_Device = nullptr;
    CSound* m_Music = nullptr;
    CMusicFollower m_Follower;
    std::vector<short> m_Output = std::vector<short>(2 * FRAME_OUTPUT);
};

TEST_F(MusicLibraryTest, AModuleRestartsAtTheOrderThatPlaysAtTheDemoTime)
{
    m_Follower.Start(m_Music, true, 0.0f, true, 1.0f);
    Play(0.0f, 2.0f);
    EXPECT_EQ(m_Music->GetOrder(), 3);
    for (int order = 1; order <= 3; ++order) {
        int found = -1;
        const float start = m_Follower.OrderStartFor(order * ORDER_SECONDS + 0.1f, found);
        EXPECT_EQ(found, order);
        EXPECT_NEAR(start, order * ORDER_SECONDS, FRAME + 0.001f) << "seen within a frame";
    }

    m_Follower.Jump(1.5f);
    EXPECT_EQ(m_Music->GetOrder(), 2);
    EXPECT_NEAR(m_Follower.GetOffset(), 1.5f - 2 * ORDER_SECONDS, FRAME + 0.001f);
    float time = Play(1.5f, 0.3f);
    EXPECT_EQ(m_Music->GetOrder(), 2) << "the song plays order 2 from its start";
    // Order 2 began at the demo's 1.5, so order 3 begins at its 1.5 + 0.64.
    time = Play(time, 1.5f + ORDER_SECONDS + 0.05f - time);
    EXPECT_EQ(m_Music->GetOrder(), 3);

    // Twice as fast from the start: the song is at order 1 after 0.34 s of real time.
    m_Follower.SetSpeed(2.0f);
    m_Follower.Jump(0.0f);
    Play(0.0f, 0.68f, 2.0f);
    EXPECT_EQ(m_Music->GetOrder(), 1);
}

} // namespace
} // namespace OrvplayTest
