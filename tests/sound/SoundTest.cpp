// Modules, MP3 and WAV streams against the recording fake library: the calls each operation makes,
// in order, and what it returns.
#include "engine/orvcore.h"
#include "tests/sound/FakeSoundLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace OrvaneTest;

using Calls = std::vector<std::string>;

namespace {

// Plain text is enough, as the fake records bytes and does not decode them. The three texts differ
// in content and length (17, 34 and 11 characters), so a recorded size or block tells which file
// was handed over.
const char kModuleBytes[] = "module file bytes";
const char kStreamBytes[] = "stream file bytes, a little longer";
const char kSecondBytes[] = "second file";

// Runs the engine's sounds on a fake library that logs each call as text. Tests do one operation,
// then compare the log taken with TakeCalls. Handles appear as "#1", "#2" in the order in which
// they were opened.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Library.Dir().WriteFile("song.xm", kModuleBytes);
        m_Library.Dir().WriteFile("tune.mp3", kStreamBytes);
        m_Library.Dir().WriteFile("loop.wav", kStreamBytes);
        // The "second" files share one stem, so a test can build the name from the extension of
        // the kind it runs with.
        m_Library.Dir().WriteFile("second.xm", kSecondBytes);
        m_Library.Dir().WriteFile("second.mp3", kSecondBytes);
        m_Library.Dir().WriteFile("second.wav", kSecondBytes);
        m_Device = new CSoundDevice(0, 0);
        ASSERT_EQ(CSoundDevice::GetInstance(), m_Device);
        // Drops the calls made while the device started, so that a test's log begins with its own
        // operations.
        m_Library.ResetCalls();
    }

    void TearDown() override
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
        m_Device->Release();
        // Checked last, after the sound and the device are gone, so that a stale handle used
        // during their release is counted too.
        EXPECT_EQ(m_Library.Settings().badHandleUses, 0);
    }

    // A sound of the file's kind with the file loaded, the calls forgotten.
    CSound* Loaded(const char* name)
    {
        // Stored in m_Sound so that TearDown releases it. Call it once in a test: a second call
        // would overwrite the pointer without releasing the first sound.
        m_Sound = m_Device->Load(name);
        m_Library.ResetCalls();
        return m_Sound;
    }

    // Play on a stream that has never been started, with the fake's channels 0, 1 and 3 busy:
    // the stream goes to channel 2.
    void PlayOnChannel2()
    {
        m_Library.Settings().busyChannels = 0b1011;
        // The assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(m_Sound->Play());
        m_Library.ResetCalls();
    }

    // A member, so the fake is in place before SetUp creates the device that binds to it.
    FakeSoundLibrary m_Library;
    CSoundDevice* m_Device = nullptr;
    CSound* m_Sound = nullptr;
};

std::string Size(const char* text)
{
    // Going through std::string leaves out the terminating zero: "second file" gives 11, where
    // sizeof on the array would give 12.
    return std::to_string(std::string(text).size());
}

} // namespace

// ---- Modules ------------------------------------------------------------------------------

TEST_F(SoundTest, ModuleLoadHandsTheWholeFileToTheModulePlayer)
{
    // CreateMod gives a module sound with no file yet, so the log holds the calls of Load alone.
    m_Sound = m_Device->CreateMod();
    EXPECT_TRUE(m_Sound->Load("song.xm"));
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FMUSIC_LoadSongMemory(" + Size(kModuleBytes) + ")"});
    EXPECT_EQ(m_Library.Data(1), kModuleBytes);
}

TEST_F(SoundTest, ModuleLoadReadsWindowsNamesThroughTheFileLayer)
{
    std::filesystem::create_directory(m_Library.Dir() / "music");
    m_Library.Dir().WriteFile("music/Theme.XM", kModuleBytes);
    m_Sound = m_Device->CreateMod();
    // Both the backslash and the case differ from "music/Theme.XM" on disk, and the bytes still
    // have to arrive.
    EXPECT_TRUE(m_Sound->Load("MUSIC\\theme.xm"));
    EXPECT_EQ(m_Library.Data(1), kModuleBytes);
}

TEST_F(SoundTest, ModulePlayStartsThenPauseAndPlayResume)
{
    Loaded("song.xm");
    EXPECT_TRUE(m_Sound->Play());
    // Play first asks whether the song is paused. If not, it starts the song; if so, it only lifts
    // the pause, as in the second Play below, so the song goes on from where it was.
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FMUSIC_GetPaused(#1)", "FMUSIC_PlaySong(#1)"}));
    EXPECT_TRUE(m_Sound->Pause());
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FMUSIC_SetPaused(#1,1)"});
    EXPECT_TRUE(m_Sound->Play());
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FMUSIC_GetPaused(#1)", "FMUSIC_SetPaused(#1,0)"}));
    EXPECT_TRUE(m_Sound->Stop());
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FMUSIC_StopSong(#1)"});
    // Stopped, not paused: Play starts the song again.
    EXPECT_TRUE(m_Sound->Play());
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FMUSIC_GetPaused(#1)", "FMUSIC_PlaySong(#1)"}));
}

TEST_F(SoundTest, ModuleKeepsItsPositionWhenSeekedAndHasNoLength)
{
    m_Library.Settings().songTime = 1234;
    Loaded("song.xm");
    EXPECT_EQ(m_Sound->GetPosition(), 1234.0f);
    // The answer is the song's current time. The 5000 does not reach the library: the log has two
    // reads of the time, one for each call, and no seek.
    EXPECT_EQ(m_Sound->SetPosition(5000.0f), 1234.0f);
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FMUSIC_GetTime(#1)", "FMUSIC_GetTime(#1)"}));
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);
    // The length of 0 is answered without asking the library.
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_F(SoundTest, ModuleVolumeGoesToTheSongsMasterVolume)
{
    Loaded("song.xm");
    // The module player's own scale ends at 256: full volume reads as a little above 1.
    EXPECT_FLOAT_EQ(m_Sound->GetVolume(), 256 * 0.003921569f);
    struct Case {
        float volume;
        int sent;
    };
    // The volume is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and sends 127, 0.25
    // gives 63.75 and sends 63.
    for (Case c : {Case{0.5f, 127}, Case{1.0f, 255}, Case{0.25f, 63}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.volume);
        m_Library.ResetCalls();
        EXPECT_FLOAT_EQ(m_Sound->SetVolume(c.volume), c.sent * 0.003921569f);
        // The setter is followed by a read, so the returned volume is what the library holds: for
        // 0.5 that is 127/255, about 0.498.
        EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FMUSIC_SetMasterVolume(#1," + std::to_string(c.sent) + ")",
                                                "FMUSIC_GetMasterVolume(#1)"}));
    }
}

TEST_F(SoundTest, ModuleRejectedByTheLibraryLeavesTheSoundEmpty)
{
    // Makes the fake refuse the data, so the file is found and read but no song handle comes back.
    m_Library.Settings().acceptData = 0;
    m_Sound = m_Device->CreateMod();
    EXPECT_FALSE(m_Sound->Load("song.xm"));
    m_Library.ResetCalls();
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);
    // With no handle the sound answers by itself and does not call the library at all.
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_F(SoundTest, ModuleSpeedIsTheMasterSpeedAndOrdersGoToTheLibrary)
{
    Loaded("song.xm");
    EXPECT_FLOAT_EQ(m_Sound->SetSpeed(2.5f), 2.5f);
    // Cut to 10 before the call, as the log shows, and the cut value is returned. Unlike the
    // volume, the speed is not read back from the library.
    EXPECT_FLOAT_EQ(m_Sound->SetSpeed(12.0f), 10.0f) << "the library's largest";
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FMUSIC_SetMasterSpeed(#1,2.5)", "FMUSIC_SetMasterSpeed(#1,10)"}));
    EXPECT_TRUE(m_Sound->SetOrder(3));
    EXPECT_EQ(m_Sound->GetOrder(), 3);
    // The order is passed on unchecked, so the log contains the -2 and the refusal is the
    // library's answer.
    EXPECT_FALSE(m_Sound->SetOrder(-2)) << "refused by the library";
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FMUSIC_SetOrder(#1,3)", "FMUSIC_GetOrder(#1)", "FMUSIC_SetOrder(#1,-2)"}));
}

// FMUSIC_SetMasterSpeed is bound where the library has it: without it the binding is still
// whole and a module keeps its speed.
TEST(SoundOptionalBindingTest, ALibraryWithoutMasterSpeedStillPlaysModulesAtTheirSpeed)
{
    // The fixture always uses the default fake, so this test builds its own library and device and
    // releases them by hand.
    FakeSoundLibrary library("fake_fmod_nospeed.so");
    ASSERT_TRUE(library.Loaded());
    library.Dir().WriteFile("song.xm", kModuleBytes);
    CSoundDevice* device = new CSoundDevice(0, 0);
    ASSERT_EQ(CSoundDevice::GetInstance(), device) << "the binding is valid";
    auto* api = static_cast<CSoundDeviceApi*>(device->GetApi());
    EXPECT_EQ(api->FMUSIC_SetMasterSpeed, nullptr);
    CSound* sound = device->Load("song.xm");
    library.ResetCalls();
    // With the function pointer null, the sound answers the normal speed 1.0 instead of the 2.0
    // asked for, and no call is made.
    EXPECT_FLOAT_EQ(sound->SetSpeed(2.0f), 1.0f);
    EXPECT_TRUE(library.TakeCalls().empty());
    sound->Release();
    device->Release();
}

// ---- Streams ------------------------------------------------------------------------------

struct SStreamKind {
    const char* file;
    // The open flags as the fake writes them into its log, compared as text.
    const char* openMode;
    // Whether Load puts the channel back to -1. If false, volume calls after a new Load still go
    // to the channel of the earlier stream.
    bool newLoadForgetsChannel;
};

// GoogleTest finds this by argument-dependent lookup and shows the file name in its messages;
// without it, it would print the raw bytes of the struct.
void PrintTo(const SStreamKind& kind, std::ostream* out)
{
    *out << kind.file;
}

// Each TEST_P below runs once for the MP3 kind and once for the WAV kind, so it states what both
// have in common unless it looks at newLoadForgetsChannel.
class SoundStreamTest : public SoundTest, public ::testing::WithParamInterface<SStreamKind> {};

TEST_P(SoundStreamTest, LoadOpensAStreamOnTheFileBytesAndKeepsThemWhileOpen)
{
    Loaded(GetParam().file);
    ASSERT_NE(m_Sound, nullptr);
    m_Library.ResetCalls();
    ASSERT_TRUE(m_Sound->Load(GetParam().file));
    // The old stream is stopped and closed before the new one is opened, even when the file is the
    // same. The new stream is therefore handle 2.
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FSOUND_Stream_Stop(#1)", "FSOUND_Stream_Close(#1)",
                     "FSOUND_Stream_OpenFile(" + Size(kStreamBytes) + "," + GetParam().openMode + ")"}));
    EXPECT_EQ(m_Library.Data(2), kStreamBytes);
    // The stream reads from the caller's memory while it is open, so the sound has to keep the
    // block unchanged until it closes the stream.
    EXPECT_EQ(m_Library.StreamBlockIntact(2), 1);
}

TEST_P(SoundStreamTest, FirstPlayStartsOnTheLowestFreeChannel)
{
    Loaded(GetParam().file);
    // One bit for each channel, lowest first: 0, 1 and 3 are busy. The search stops at 2, so
    // channel 3 is not asked about.
    m_Library.Settings().busyChannels = 0b1011;
    EXPECT_TRUE(m_Sound->Play());
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FSOUND_GetMaxChannels()", "FSOUND_IsPlaying(0)", "FSOUND_IsPlaying(1)",
                     "FSOUND_IsPlaying(2)", "FSOUND_Stream_Play(2,#1)"}));
    // Volumes address that channel.
    EXPECT_FLOAT_EQ(m_Sound->SetVolume(0.5f), 127 * 0.003921569f);
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_SetVolume(2,127)", "FSOUND_GetVolume(2)"}));
}

TEST_P(SoundStreamTest, PlayWithEveryChannelBusyStartsNothing)
{
    Loaded(GetParam().file);
    m_Library.Settings().maxChannels = 3;
    m_Library.Settings().busyChannels = 0b111;
    // Play answers true although no stream was started, so its result does not tell whether a
    // channel was found.
    EXPECT_TRUE(m_Sound->Play());
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_GetMaxChannels()", "FSOUND_IsPlaying(0)",
                                            "FSOUND_IsPlaying(1)", "FSOUND_IsPlaying(2)"}));
}

TEST_P(SoundStreamTest, PauseThenPlayResumesOnTheSameChannel)
{
    Loaded(GetParam().file);
    PlayOnChannel2();
    EXPECT_TRUE(m_Sound->Pause());
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FSOUND_Stream_SetPaused(#1,1)"});
    EXPECT_TRUE(m_Sound->Play());
    // No channel is searched for on resuming; the volume call below shows that the stream is still
    // addressed on channel 2.
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_GetPaused(#1)", "FSOUND_Stream_SetPaused(#1,0)"}));
    m_Sound->SetVolume(1.0f);
    EXPECT_EQ(m_Library.TakeCalls()[0], "FSOUND_SetVolume(2,255)");
}

TEST_P(SoundStreamTest, PlayAfterStopStartsAgainOnAFreeChannel)
{
    Loaded(GetParam().file);
    PlayOnChannel2();
    EXPECT_TRUE(m_Sound->Stop());
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FSOUND_Stream_Stop(#1)"});
    m_Library.Settings().busyChannels = 0b1010; // channel 0 came free meanwhile
    EXPECT_TRUE(m_Sound->Play());
    // The stream has had a channel, so Play asks about a pause first. It finds none and searches
    // again from 0, rather than going back to channel 2.
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_GetPaused(#1)", "FSOUND_GetMaxChannels()",
                                            "FSOUND_IsPlaying(0)", "FSOUND_Stream_Play(0,#1)"}));
}

TEST_P(SoundStreamTest, SpeedSetsTheChannelsFrequencyFromTheStreamsOwnForEveryStart)
{
    Loaded(GetParam().file);
    // There is no channel to set yet, so the factor is only remembered and no call is logged.
    EXPECT_FLOAT_EQ(m_Sound->SetSpeed(2.0f), 2.0f) << "kept for the first start";
    EXPECT_TRUE(m_Library.TakeCalls().empty());
    PlayOnChannel2();
    m_Sound->Stop();
    // Channels 0 to 2 are busy, so the second start goes to channel 3 and shows that the speed is
    // applied again on a new channel.
    m_Library.Settings().busyChannels = 0b0111;
    m_Library.ResetCalls();
    ASSERT_TRUE(m_Sound->Play());
    Calls calls = m_Library.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    // Only the last three calls matter here; the pause query and the channel search come before
    // them. The frequency is read after the start and then doubled: 44100 x 2 = 88200.
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"FSOUND_Stream_Play(3,#1)", "FSOUND_GetFrequency(3)", "FSOUND_SetFrequency(3,88200)"}))
        << "a new start plays at the stream's own frequency first";

    EXPECT_FLOAT_EQ(m_Sound->SetSpeed(0.25f), 0.25f);
    // 44100 x 0.25 = 11025. Taking the channel's current 88200 as the base would give 22050, so
    // factors must not build up on one another.
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_SetFrequency(3,11025)", "FSOUND_GetFrequency(3)"}))
        << "from the frequency the stream started at";
    m_Sound->Pause();
    m_Library.ResetCalls();
    m_Sound->Play();
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_GetPaused(#1)", "FSOUND_Stream_SetPaused(#1,0)"}))
        << "resumed, the channel keeps its frequency";
    // Streams have no orders: the getter answers -1 and the setter refuses.
    EXPECT_EQ(m_Sound->GetOrder(), -1);
    EXPECT_FALSE(m_Sound->SetOrder(1));
}

TEST_P(SoundStreamTest, SetPositionSeeksToTheTruncatedTimeAndReportsIt)
{
    m_Library.Settings().streamLengthMs = 4000;
    Loaded(GetParam().file);
    // The fraction is cut, not rounded, so 1500.9 is sent as 1500, and the answer is the time read
    // back from the stream.
    EXPECT_EQ(m_Sound->SetPosition(1500.9f), 1500.0f);
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_SetTime(#1,1500)", "FSOUND_Stream_GetTime(#1)"}));
    EXPECT_EQ(m_Sound->GetPosition(), 1500.0f);
    // A time the stream does not have is refused by the library; the position stays.
    EXPECT_EQ(m_Sound->SetPosition(9000.0f), 1500.0f);
    // Out of int's range the time is cut to it rather than overflowing.
    m_Library.ResetCalls();
    // Converting a float beyond int's range is undefined in C++, so the value has to be limited
    // before the conversion.
    m_Sound->SetPosition(1e20f);
    EXPECT_EQ(m_Library.TakeCalls()[0], "FSOUND_Stream_SetTime(#1,2147483647)");
    EXPECT_EQ(m_Sound->GetSize(), 4000.0f);
}

TEST_P(SoundStreamTest, VolumeBeforeTheFirstPlayAddressesChannelMinusOne)
{
    Loaded(GetParam().file);
    // The volume is read back from channel -1, which answers 0, so the caller sees 0 and not the
    // 1.0 it set.
    EXPECT_EQ(m_Sound->SetVolume(1.0f), 0.0f);
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_SetVolume(-1,255)", "FSOUND_GetVolume(-1)"}));
}

TEST_P(SoundStreamTest, LoadingASecondFileFreesTheFirst)
{
    Loaded(GetParam().file);
    PlayOnChannel2();
    // Takes the extension with its dot: "tune.mp3" gives ".mp3" and so "second.mp3".
    std::string second = std::string("second") + std::strrchr(GetParam().file, '.');
    EXPECT_TRUE(m_Sound->Load(second.c_str()));
    Calls calls = m_Library.TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "FSOUND_Stream_Stop(#1)");
    EXPECT_EQ(calls[1], "FSOUND_Stream_Close(#1)");
    EXPECT_EQ(m_Library.Data(2), kSecondBytes);

    // The MP3 kind starts afresh; the WAV kind keeps addressing the channel it played on.
    m_Sound->SetVolume(1.0f);
    EXPECT_EQ(m_Library.TakeCalls()[0],
              GetParam().newLoadForgetsChannel ? "FSOUND_SetVolume(-1,255)" : "FSOUND_SetVolume(2,255)");
    m_Library.Settings().busyChannels = 0;
    EXPECT_TRUE(m_Sound->Play());
    // With all channels free the new stream starts on channel 0, even for the WAV kind that was
    // still addressing channel 2. Only the last call is compared.
    EXPECT_EQ(m_Library.TakeCalls().back(), "FSOUND_Stream_Play(0,#2)");
}

TEST_P(SoundStreamTest, AFailedSecondLoadLeavesTheSoundEmpty)
{
    Loaded(GetParam().file);
    EXPECT_FALSE(m_Sound->Load("missing.mp3"));
    // The old stream is given up before the file is looked for, and as the file does not exist, no
    // open call follows.
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_Stop(#1)", "FSOUND_Stream_Close(#1)"}));
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);

    m_Library.Settings().acceptData = 0;
    EXPECT_FALSE(m_Sound->Load(GetParam().file));
    // The one call is the refused open. Nothing is stopped or closed, because the failed load
    // before it left no stream.
    EXPECT_EQ(m_Library.TakeCalls().size(), 1u);
    EXPECT_FALSE(m_Sound->Pause());
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_P(SoundStreamTest, ReleasingTheSoundStopsAndClosesTheStream)
{
    Loaded(GetParam().file);
    PlayOnChannel2();
    m_Sound->Release();
    // Cleared so that TearDown does not release the sound a second time.
    m_Sound = nullptr;
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_Stream_Stop(#1)", "FSOUND_Stream_Close(#1)"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundStreamTest,
                         ::testing::Values(SStreamKind{"tune.mp3", "0x28000", true},
                                           SStreamKind{"loop.wav", "0x8002", false}),
                         [](const ::testing::TestParamInfo<SStreamKind>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file name with its dot cannot serve.
                             return std::string(info.param.newLoadForgetsChannel ? "Mp3" : "Wav");
                         });

// ---- Every kind ---------------------------------------------------------------------------

class SoundAnyKindTest : public SoundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SoundAnyKindTest, AfterTheDeviceClosesEveryOperationAnswersFalseOrZero)
{
    Loaded(GetParam());
    ASSERT_TRUE(m_Sound->Play());
    m_Device->Close();
    // Drops what Close itself called; from here on the log has to stay empty.
    m_Library.ResetCalls();
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_FALSE(m_Sound->Stop());
    EXPECT_FALSE(m_Sound->Pause());
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);
    EXPECT_EQ(m_Sound->SetPosition(10.0f), 0.0f);
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);
    EXPECT_EQ(m_Sound->GetVolume(), 0.0f);
    EXPECT_EQ(m_Sound->SetVolume(1.0f), 0.0f);
    EXPECT_FALSE(m_Sound->Load(GetParam()));
    // Nothing is freed in the library once its device is gone.
    m_Sound->Release();
    m_Sound = nullptr;
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_P(SoundAnyKindTest, HandlesOfAnEarlierSessionAreNeverGivenToANewOne)
{
    Loaded(GetParam());
    m_Device->Close();
    ASSERT_EQ(m_Device->Create(0, 0), 1);
    m_Library.ResetCalls();
    // The sound still holds handle #1 of the closed session. It must see that the session has
    // changed and answer without passing the handle on.
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);
    EXPECT_TRUE(m_Library.TakeCalls().empty());
    // A new Load in the new session works and does not free the old handle.
    EXPECT_TRUE(m_Sound->Load(GetParam()));
    Calls calls = m_Library.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // An open call logs sizes and flags, while a stop or close logs "(#1)". Finding no "(#"
    // therefore proves that the old handle was left alone.
    EXPECT_EQ(calls[0].find("(#"), std::string::npos);
    EXPECT_TRUE(m_Sound->Stop());
    Calls stop = m_Library.TakeCalls();
    ASSERT_EQ(stop.size(), 1u);
    // The fake goes on counting handles across sessions, so the new one is #2 and cannot be
    // mistaken for the old.
    EXPECT_NE(stop[0].find("(#2)"), std::string::npos) << stop[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundAnyKindTest, ::testing::Values("song.xm", "tune.mp3", "loop.wav"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // The text after the dot names the test: "song.xm" becomes "xm".
                             return name.substr(name.find('.') + 1);
                         });
