// The player with music: the sound device and the music made from the setup section, the music
// started by the playback, moved by seeks, paused with the clock, and released before the
// plug-ins. The sound library runs in its offline output: no audio device is opened, and the
// music moves on only as far as the test mixes it, so positions are exact.
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/OfflineSoundLibrary.h"
#include "tests/support/WavFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace PlayerTest {
namespace {

using OrvaneTest::OfflineSoundLibrary;
using OrvaneTest::SineWav;

constexpr int kMixRate = 44000;

// The largest absolute sample of a mix.
int Peak(const std::vector<short>& samples)
{
    int peak = 0;
    for (short sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

class PlayerMusicTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        const OrvaneTest::SOfflineSoundLibrary& library = OfflineSoundLibrary();
        ASSERT_NE(library.module, nullptr) << OrvGetModuleError();
        ASSERT_NE(library.setOfflineOutput, nullptr);
        ASSERT_NE(library.render, nullptr);
        ASSERT_NE(library.getSfxMasterVolume, nullptr);
        library.setOfflineOutput(1);
        m_Dir.WriteFile("music.wav", SineWav(3.0));
    }

    void TearDown() override
    {
        m_Player.reset();
        EXPECT_EQ(CSoundDevice::GetInstance(), nullptr) << "the player left its sound device open";
        PlayerFixture::TearDown();
    }

    static Settings MusicSettings(const std::string& file = "music.wav")
    {
        return {{"width", "64"}, {"height", "48"}, {"audiofile", file}, {"audioadapter", "0"}};
    }

    void StartMusic(const Settings& settings, const std::string& demo = "")
    {
        m_Player = Start(Script(settings, demo));
        ASSERT_TRUE(m_Player);
    }

    // Mixes the next seconds of output, as an audio device would have played them.
    static std::vector<short> Mix(double seconds)
    {
        const int frames = int(std::lround(seconds * kMixRate));
        std::vector<short> samples(std::size_t(frames) * 2);
        EXPECT_EQ(OfflineSoundLibrary().render(samples.data(), frames), frames);
        return samples;
    }

    float MusicPosition() const { return m_Player->GetMusic()->GetPosition(); }

    void Frame(long long milliseconds = 125)
    {
        m_Clock.Advance(milliseconds);
        m_Player->RenderFrame();
    }

    void Key(WPARAM key) { m_Player->MessageHandler(DeviceWindow(), WM_KEYDOWN, key, 0); }

    FakeClock m_Clock;
    PlayerPtr m_Player;
};

TEST_F(PlayerMusicTest, InitMakesTheDeviceAndLoadsTheMusicWithoutStartingIt)
{
    StartMusic(MusicSettings());
    ASSERT_NE(m_Player->GetSoundDevice(), nullptr);
    EXPECT_EQ(CSoundDevice::GetInstance(), m_Player->GetSoundDevice());
    ASSERT_NE(m_Player->GetMusic(), nullptr);
    EXPECT_NEAR(m_Player->GetMusic()->GetSize(), 3000.0f, 1.0f);
    const std::vector<short> before = Mix(0.25);
    EXPECT_EQ(Peak(before), 0) << "the music plays before the demo starts";
    EXPECT_EQ(MusicPosition(), 0.0f);
}

TEST_F(PlayerMusicTest, RunStartsTheMusicAtZeroAtFullVolume)
{
    StartMusic({{"width", "64"}, {"height", "48"}, {"audiofile", "music.wav"}, {"audioadapter", "0"},
                {"maxtime", "0.5"}});
    FakeClock steps(100);  // Run sees 100 ms frames and stops at the time limit
    m_Player->Run();
    EXPECT_GE(m_Player->GetTime(), 0.5f);
    EXPECT_EQ(MusicPosition(), 0.0f) << "the music starts at the start of the demo";
    EXPECT_EQ(m_Player->GetMusic()->GetVolume(), 1.0f);
    const std::vector<short> played = Mix(0.5);
    EXPECT_GT(Peak(played), 12000);
    EXPECT_NEAR(MusicPosition(), 500.0f, 2.0f);
}

struct SSeekCase {
    const char* title;
    int framesBefore;  // of 125 ms
    WPARAM key;
    float time;   // after the key
    float music;  // milliseconds
};

void PrintTo(const SSeekCase& test, std::ostream* out)
{
    *out << test.title;
}

const SSeekCase kSeekCases[] = {
    {"F2Forward", 4, VK_F2, 1.5f, 1500.0f},
    {"F1Back", 12, VK_F1, 0.5f, 500.0f},
    {"F1StopsAtZero", 3, VK_F1, 0.0f, 0.0f},
    {"F2NearTheEndOfTheMusic", 14, VK_F2, 2.75f, 2750.0f},
};

class PlayerMusicSeekTest : public PlayerMusicTest, public ::testing::WithParamInterface<SSeekCase> {};

TEST_P(PlayerMusicSeekTest, SeekMovesAStreamToTheDemoTime)
{
    const SSeekCase& test = GetParam();
    StartMusic(MusicSettings());
    m_Player->StartPlayback();
    for (int i = 0; i < test.framesBefore; ++i)
        Frame();
    Key(test.key);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), test.time);
    // The music is where the demo is, whatever it had played before.
    EXPECT_FLOAT_EQ(MusicPosition(), test.music);
    // From there on both move on together.
    Mix(0.2);
    Frame(200);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), test.time + 0.2f);
    EXPECT_NEAR(MusicPosition(), test.music + 200.0f, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerMusicSeekTest, ::testing::ValuesIn(kSeekCases),
                         [](const auto& info) { return std::string(info.param.title); });

// The kinds of music file: a stream (WAV, MP3) seeks with the demo, a tracker module keeps its
// position and reports it.
struct SKindCase {
    const char* title;
    const char* file;
    bool seeks;
};

void PrintTo(const SKindCase& test, std::ostream* out)
{
    *out << test.title;
}

const SKindCase kKindCases[] = {
    {"Wav", "music.wav", true},
    {"Mp3", "music.mp3", true},
    {"Module", "music.mod", false},
};

class PlayerMusicKindTest : public PlayerMusicTest, public ::testing::WithParamInterface<SKindCase> {
protected:
    // False when the file cannot be had here.
    bool MakeFile(const std::string& file, std::string& why)
    {
        if (file.ends_with(".mp3")) {
            const std::string command = "ffmpeg -hide_banner -loglevel error -y -i '" + (m_Dir / "music.wav").string() +
                                        "' -c:a libmp3lame -b:a 128k '" + (m_Dir / file).string() + "' 2>/dev/null";
            why = "ffmpeg with an MP3 encoder is not installed";
            return std::system(command.c_str()) == 0;
        }
        if (file.ends_with(".mod")) {
            const std::filesystem::path module = std::filesystem::path(ORV_CORPUS_DIR) / "tracker/openmpt/test.mod";
            why = "no corpus module " + module.string();
            std::error_code error;
            return std::filesystem::copy_file(module, m_Dir / file, error);
        }
        return true;
    }
};

TEST_P(PlayerMusicKindTest, PlaysFromTheStartAndSeeksAsItsKindCan)
{
    const SKindCase& test = GetParam();
    std::string why;
    if (!MakeFile(test.file, why)) {
        GTEST_SKIP() << why;
    }
    StartMusic(MusicSettings(test.file));
    m_Player->StartPlayback();
    EXPECT_GT(Peak(Mix(0.5)), 1000);
    Frame(500);
    EXPECT_NEAR(MusicPosition(), 500.0f, 30.0f);
    const float before = MusicPosition();

    Key(VK_F2);
    ASSERT_FLOAT_EQ(m_Player->GetTime(), 1.5f);
    if (test.seeks)
        EXPECT_NEAR(MusicPosition(), 1500.0f, 2.0f);
    else
        EXPECT_EQ(MusicPosition(), before);

    Key(VK_F1);
    Key(VK_F1);
    ASSERT_FLOAT_EQ(m_Player->GetTime(), 0.0f);
    if (test.seeks)
        EXPECT_NEAR(MusicPosition(), 0.0f, 2.0f);
    else
        EXPECT_EQ(MusicPosition(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerMusicKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(PlayerMusicTest, PauseHoldsMusicAndPictureTogetherAndBothResume)
{
    StartMusic(MusicSettings());
    m_Player->StartPlayback();
    Mix(0.5);
    Frame(250);
    Frame(250);
    ASSERT_FLOAT_EQ(m_Player->GetTime(), 0.5f);
    ASSERT_NEAR(MusicPosition(), 500.0f, 2.0f);

    Key(VK_F3);
    const float pausedAt = MusicPosition();
    EXPECT_EQ(Peak(Mix(1.0)), 0) << "the music goes on during the pause";
    Frame(1000);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 0.5f);
    EXPECT_EQ(MusicPosition(), pausedAt);
    // Seeking is ignored while paused, for the music too.
    Key(VK_F2);
    EXPECT_EQ(MusicPosition(), pausedAt);

    Key(VK_F3);
    EXPECT_GT(Peak(Mix(0.5)), 12000);
    Frame(250);
    Frame(250);
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 1.0f);
    EXPECT_NEAR(MusicPosition(), 1000.0f, 2.0f);
}

struct SMusicOffCase {
    const char* title;
    Settings settings;
};

void PrintTo(const SMusicOffCase& test, std::ostream* out)
{
    *out << test.title;
}

const SMusicOffCase kMusicOffCases[] = {
    {"NoAudioSettings", {{"width", "64"}, {"height", "48"}}},
    // audioadapter defaults to -2.
    {"FileWithoutAdapter", {{"audiofile", "music.wav"}}},
    {"AdapterMinusTwo", {{"audiofile", "music.wav"}, {"audioadapter", "-2"}, {"audioautodetect", "1"}}},
    {"AdapterWithoutFile", {{"audioadapter", "0"}}},
};

class PlayerMusicOffTest : public PlayerMusicTest, public ::testing::WithParamInterface<SMusicOffCase> {};

TEST_P(PlayerMusicOffTest, NoSoundDeviceAndTheDemoPlays)
{
    StartMusic(GetParam().settings);
    EXPECT_EQ(m_Player->GetSoundDevice(), nullptr);
    EXPECT_EQ(m_Player->GetMusic(), nullptr);
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    m_Player->StartPlayback();
    Frame();
    Key(VK_F2);
    Key(VK_F3);
    Key(VK_F3);
    Frame();
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 1.25f);
}

INSTANTIATE_TEST_SUITE_P(Settings, PlayerMusicOffTest, ::testing::ValuesIn(kMusicOffCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(PlayerMusicTest, AnyAdapterWithAutodetectPlays)
{
    StartMusic({{"audiofile", "music.wav"}, {"audioadapter", "3"}, {"audioautodetect", "1"}});
    ASSERT_NE(m_Player->GetSoundDevice(), nullptr);
    EXPECT_EQ(CSoundDevice::GetInstance(), m_Player->GetSoundDevice());
    m_Player->StartPlayback();
    EXPECT_GT(Peak(Mix(0.25)), 12000);
}

// A missing file and a file that is no music leave an empty sound: the demo plays silently.
TEST_F(PlayerMusicTest, MusicThatDoesNotLoadPlaysSilently)
{
    m_Dir.WriteFile("noise.wav", std::string(1000, 'x'));
    for (const char* file : {"missing.wav", "noise.wav", "missing.mp3", "missing.xm"}) {
        SCOPED_TRACE(file);
        StartMusic(MusicSettings(file));
        ASSERT_NE(m_Player->GetSoundDevice(), nullptr);
        ASSERT_NE(m_Player->GetMusic(), nullptr);
        m_Player->StartPlayback();
        Frame();
        Key(VK_F2);
        Key(VK_F3);
        Key(VK_F3);
        EXPECT_EQ(Peak(Mix(0.25)), 0);
        Frame();
        EXPECT_FLOAT_EQ(m_Player->GetTime(), 1.25f);
        EXPECT_EQ(MusicPosition(), 0.0f);
        m_Player.reset();
        EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    }
}

// A file named fmod.dll in the demo directory that is no library: the device cannot be made.
TEST_F(PlayerMusicTest, WithoutAUsableSoundLibraryTheDemoPlaysSilently)
{
    m_Dir.WriteFile("fmod.dll", "not a library");
    StartMusic(MusicSettings());
    ASSERT_NE(m_Player->GetSoundDevice(), nullptr);
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_EQ(m_Player->GetSoundDevice()->GetVolume(), 0.0f);
    m_Player->StartPlayback();
    Frame();
    Key(VK_F2);
    Key(VK_F3);
    Key(VK_F3);
    Frame();
    EXPECT_FLOAT_EQ(m_Player->GetTime(), 1.25f);
    EXPECT_EQ(MusicPosition(), 0.0f);
    EXPECT_EQ(m_Player->GetMusic()->GetVolume(), 0.0f);
}

// On a real-time output (SDL's dummy driver: no sound card needed) the music runs on its own
// clock while the demo plays, and stands still while it is paused.
TEST_F(PlayerMusicTest, OnARealTimeOutputTheMusicRunsAndPauses)
{
    OfflineSoundLibrary().setOfflineOutput(0);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartMusic(MusicSettings());
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(CSoundDevice::GetInstance(), m_Player->GetSoundDevice());

    m_Player->StartPlayback();
    auto waitFor = [this](float milliseconds) {
        for (int i = 0; i < 400 && MusicPosition() < milliseconds; ++i)
            Sleep(5);
    };
    waitFor(100.0f);
    EXPECT_GE(MusicPosition(), 100.0f) << "the music does not run";
    Key(VK_F3);
    const float paused = MusicPosition();
    Sleep(150);
    EXPECT_EQ(MusicPosition(), paused) << "the music runs on during the pause";
    Key(VK_F3);
    waitFor(paused + 50.0f);
    EXPECT_GE(MusicPosition(), paused + 50.0f) << "the music does not resume";
}

TEST_F(PlayerMusicTest, TeardownReleasesMusicAndDevice)
{
    StartMusic(MusicSettings());
    m_Player->StartPlayback();
    ASSERT_GT(Peak(Mix(0.1)), 0);
    m_Player.reset();
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    // The library was shut down: nothing is mixed any more.
    std::vector<short> samples(200);
    EXPECT_EQ(OfflineSoundLibrary().render(samples.data(), 100), 0);
}

// The standard plug-in's volume effect fades the music through the player's sound device.
TEST_F(PlayerMusicTest, VolumeEffectOfTheStandardPlugInFadesTheMusic)
{
    std::filesystem::copy_file(std::filesystem::path(ORV_BIN_DIR) / "std.fx", m_Dir / "std.fx");
    const std::string demo = R"(<layer start="0" end="10"><effect name="std.fx.volume" start="0" end="10">
        <property volume="0"><keyframe channel="0" pre="1" post="1">
          <key time="0" method="3" value="0"/><key time="0.5" method="3" value="0"/>
          <key time="1.5" method="3" value="1"/>
        </keyframe></property></effect></layer>)";
    StartMusic(MusicSettings(), demo);
    m_Player->StartPlayback();
    // Each frame renders at the time before it; the mix after it plays at that frame's volume.
    const struct {
        float time;  // of the frame
        int master;
        bool audible;
    } steps[] = {{0.0f, 0, false}, {0.25f, 0, false}, {0.5f, 0, false}, {1.0f, 127, true}, {1.5f, 255, true}, {2.0f, 255, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.time);
        ASSERT_FLOAT_EQ(m_Player->GetTime(), step.time);
        Frame(step.time < 0.5f ? 250 : 500);
        EXPECT_EQ(OfflineSoundLibrary().getSfxMasterVolume(), step.master);
        const int peak = Peak(Mix(0.05));
        if (step.audible)
            EXPECT_NEAR(peak, 16384 * step.master / 255, 600);
        else
            EXPECT_EQ(peak, 0);
    }
}

} // namespace
} // namespace PlayerTest
