// What the music does on the live player's jumps and speeds, and how the file watcher tells a
// change.
#include "tools/orvplay/FileWatcher.h"
#include "tools/orvplay/MusicFollower.h"

#include "tests/support/TestSupport.h"

#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvplayTest {
namespace {

using OrvanePlay::CFileWatcher;
using OrvanePlay::CMusicFollower;

// A sound that writes down what it is asked (GetOrder, asked every frame, only answers).
class RecordingSound : public OrvaneEngine::CSound {
public:
    bool Load(const char*) override { return true; }
    bool Play() override { return Note("play"); }
    bool Stop() override { return Note("stop"); }
    bool Pause() override { return Note("pause"); }
    float GetPosition() override { return 0.0f; }
    float SetPosition(float milliseconds) override
    {
        calls.push_back("position " + std::to_string(static_cast<int>(milliseconds)));
        return milliseconds;
    }
    float GetSize() override { return 1000.0f; }
    float GetVolume() override { return 1.0f; }
    float SetVolume(float) override { return Note("volume"); }
    float SetSpeed(float speed) override
    {
        char text[32];
        std::snprintf(text, sizeof(text), "speed %g", speed);
        calls.push_back(text);
        return speed;
    }
    int GetOrder() override { return order; }
    bool SetOrder(int value) override
    {
        calls.push_back("order " + std::to_string(value));
        order = value;
        return true;
    }

    std::vector<std::string> calls;
    int order = 0;

private:
    bool Note(const char* call)
    {
        calls.push_back(call);
        if (std::string(call) == "stop" || std::string(call) == "play")
            order = 0; // as a module played again from its start
        return true;
    }
};

struct ReleaseSound {
    void operator()(RecordingSound* sound) const { sound->Release(); }
};
using SoundPtr = std::unique_ptr<RecordingSound, ReleaseSound>;

using Calls = std::vector<std::string>;

TEST(MusicFollowerTest, AStreamFollowsEveryJumpAndPlaysAtTheSpeed)
{
    SoundPtr sound(new RecordingSound);
    CMusicFollower follower;
    follower.Start(sound.get(), false, 2.5f, true, 1.0f);
    EXPECT_EQ(sound->calls, (Calls{"play", "volume", "speed 1", "position 2500"}));
    sound->calls.clear();
    follower.Jump(7.25f);
    follower.Jump(0.0f);
    follower.SetSpeed(2.0f);
    follower.SetSpeed(0.25f);
    EXPECT_EQ(sound->calls, (Calls{"position 7250", "position 0", "speed 2", "speed 0.25"}))
        << "at another speed the music goes on";
    EXPECT_TRUE(follower.IsPlaying());
}

// A module as the follower sees it: the orders it reports as the demo time goes on.
class ModuleFollowerTest : public ::testing::Test {
protected:
    // The demo plays from `from` to `to` while the module reports `order`.
    void PlayOrder(int order, float from, float to)
    {
        m_Sound->order = order;
        for (float time = from; time < to; time += 1.0f / 60.0f)
            m_Follower.Update(time);
    }

    SoundPtr m_Sound{new RecordingSound};
    CMusicFollower m_Follower;
};

TEST_F(ModuleFollowerTest, AJumpRestartsTheModuleAtTheLatestOrderKnownToBeginBeforeIt)
{
    m_Follower.Start(m_Sound.get(), true, 0.0f, true, 1.0f);
    PlayOrder(0, 0.0f, 1.3f);
    PlayOrder(1, 1.3f, 2.6f);
    PlayOrder(2, 2.6f, 3.0f);
    m_Sound->calls.clear();

    m_Follower.Jump(2.0f);
    EXPECT_EQ(m_Sound->calls, (Calls{"stop", "play", "order 1", "speed 1"}));
    EXPECT_NEAR(m_Follower.GetOffset(), 2.0f - 1.3f, 0.02f) << "the song lags by its order's start";

    // The song goes on from order 1, 0.7 s behind the demo: what it shows now is learnt at
    // song times, and the orders seen again are not learnt twice.
    PlayOrder(1, 2.0f, 3.3f);
    PlayOrder(2, 3.3f, 4.6f);
    PlayOrder(3, 4.6f, 5.0f);
    int order = -1;
    EXPECT_NEAR(m_Follower.OrderStartFor(2.7f, order), 2.6f, 0.02f);
    EXPECT_EQ(order, 2);
    EXPECT_NEAR(m_Follower.OrderStartFor(4.0f, order), 3.9f, 0.02f) << "4.6 s of the demo";
    EXPECT_EQ(order, 3);

    const struct { float to; Calls calls; } jumps[] = {
        {4.0f, {"stop", "play", "order 3", "speed 1"}},
        {1.0f, {"stop", "play", "speed 1"}},  // order 0, from the start
        {0.0f, {"stop", "play", "speed 1"}},
        {30.0f, {"stop", "play", "order 3", "speed 1"}},
    };
    for (const auto& jump : jumps) {
        m_Sound->calls.clear();
        m_Follower.Jump(jump.to);
        EXPECT_EQ(m_Sound->calls, jump.calls) << jump.to;
    }
    EXPECT_NEAR(m_Follower.GetOffset(), 30.0f - 3.9f, 0.02f);
}

TEST_F(ModuleFollowerTest, PausedItStaysPausedThroughJumpsAndGoesOnWhereItWas)
{
    m_Follower.Start(m_Sound.get(), true, 0.0f, true, 1.0f);
    PlayOrder(1, 0.5f, 1.0f);
    m_Follower.SetRunning(false, 1.0f);
    m_Sound->calls.clear();
    PlayOrder(2, 1.0f, 1.5f);  // paused, nothing is learnt
    m_Follower.SetSpeed(0.5f);
    m_Follower.Jump(0.8f);
    EXPECT_EQ(m_Sound->calls, (Calls{"speed 0.5", "play", "stop", "play", "order 1", "speed 0.5", "pause"}));
    m_Sound->calls.clear();
    m_Follower.SetRunning(true, 0.8f);
    EXPECT_EQ(m_Sound->calls, Calls{"play"}) << "resumed where the jump left it";
    int order = -1;
    m_Follower.OrderStartFor(1.4f, order);
    EXPECT_EQ(order, 1);
}

TEST(MusicFollowerTest, WithoutMusicNothingHappens)
{
    CMusicFollower silent;
    silent.Start(nullptr, true, 0.0f, true, 2.0f);
    silent.Jump(1.0f);
    silent.SetSpeed(0.5f);
    silent.Update(1.0f);
    silent.SetRunning(false, 1.0f);
    EXPECT_FALSE(silent.IsPlaying());
}

class FileWatcherTest : public ::testing::Test {
protected:
    FileWatcherTest() : m_Previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_Dir.Path());
    }
    ~FileWatcherTest() override { std::filesystem::current_path(m_Previous); }

    void Touch(const std::string& name, const std::string& bytes, int seconds)
    {
        m_Dir.WriteFile(name, bytes);
        std::filesystem::last_write_time(m_Dir / name, std::filesystem::file_time_type::clock::now() +
                                                           std::chrono::seconds(seconds));
    }

    OrvaneTest::TempDir m_Dir;
    std::filesystem::path m_Previous;
};

TEST_F(FileWatcherTest, TellsChangedAppearingAndVanishingFilesOnce)
{
    Touch("data/a.tga", "aaaa", 1);
    Touch("b.jpg", "bb", 1);
    CFileWatcher watcher;
    watcher.SetFiles({"DATA\\A.TGA", "b.jpg", "c.wav"});
    EXPECT_TRUE(watcher.Poll().empty());

    Touch("data/a.tga", "aaaa", 5);  // the same size, a later time
    EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"DATA\\A.TGA"}));
    EXPECT_TRUE(watcher.Poll().empty());

    Touch("c.wav", "c", 1);
    std::filesystem::remove(m_Dir / "b.jpg");
    EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"b.jpg", "c.wav"}));
}

TEST_F(FileWatcherTest, ANewListKeepsWhatWasSeenOfItsFiles)
{
    Touch("a.tga", "a", 1);
    CFileWatcher watcher;
    watcher.SetFiles({"a.tga"});
    Touch("a.tga", "a changed", 2);
    // Set again before a look (a reload working out its files): the change is still seen.
    watcher.SetFiles({"a.tga", "new.tga"});
    EXPECT_EQ(watcher.Poll(), (std::vector<std::string>{"a.tga"}));
}

} // namespace
} // namespace OrvplayTest
