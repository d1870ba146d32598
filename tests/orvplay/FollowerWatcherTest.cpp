// What the music does on the live player's jumps and speeds, and how the file watcher tells a
// change.
#include "tools/orvplay/FileWatcher.h"
#include "tools/orvplay/MusicFollower.h"

#include "tests/support/TestSupport.h"

#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace OrvplayTest {
namespace {

using OrvanePlay::CFileWatcher;
using OrvanePlay::CMusicFollower;

// A sound that writes down what it is asked.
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

    std::vector<std::string> calls;

private:
    bool Note(const char* call)
    {
        calls.push_back(call);
        return true;
    }
};

struct ReleaseSound {
    void operator()(RecordingSound* sound) const { sound->Release(); }
};
using SoundPtr = std::unique_ptr<RecordingSound, ReleaseSound>;

using Calls = std::vector<std::string>;

TEST(MusicFollowerTest, AStreamFollowsEveryJump)
{
    SoundPtr sound(new RecordingSound);
    CMusicFollower follower;
    follower.Start(sound.get(), false, 2.5f, true);
    EXPECT_EQ(sound->calls, (Calls{"play", "volume", "position 2500"}));
    sound->calls.clear();
    follower.Jump(7.25f);
    follower.Jump(0.0f);
    EXPECT_EQ(sound->calls, (Calls{"position 7250", "position 0"}));
}

TEST(MusicFollowerTest, AModuleStartsAgainOnlyAtTheStart)
{
    SoundPtr sound(new RecordingSound);
    CMusicFollower follower;
    follower.Start(sound.get(), true, 0.0f, true);
    sound->calls.clear();
    follower.Jump(12.0f);
    EXPECT_TRUE(sound->calls.empty());
    follower.Jump(0.0f);
    EXPECT_EQ(sound->calls, (Calls{"stop", "play"}));
}

TEST(MusicFollowerTest, PausedOrAtAnotherSpeedTheMusicWaits)
{
    SoundPtr sound(new RecordingSound);
    CMusicFollower follower;
    follower.Start(sound.get(), false, 1.0f, false);
    EXPECT_FALSE(follower.IsPlaying());
    EXPECT_EQ(sound->calls.back(), "pause");
    sound->calls.clear();
    follower.SetRunning(false, 3.0f);
    EXPECT_TRUE(sound->calls.empty()) << "paused already";
    follower.SetRunning(true, 3.0f);
    EXPECT_EQ(sound->calls, (Calls{"play", "position 3000"}));
    EXPECT_TRUE(follower.IsPlaying());

    CMusicFollower silent;
    silent.Start(nullptr, false, 0.0f, true);
    silent.Jump(1.0f);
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
