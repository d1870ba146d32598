// The engine's sounds over the project's own sound library (bin/libfmod.so, found as "fmod.dll"
// in the demo directory) on SDL's dummy audio driver or the library's silent output, which both
// advance time in real time. Skipped when the library has not been built.
#include "engine/orvcore.h"
#include "tests/sound/FakeSoundLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// A 16-bit stereo WAV file of a 440 Hz tone.
std::string ToneWav(int milliseconds, int rate = 44100)
{
    // The helper takes seconds, so the division is by 1000.0: 300 ms becomes 0.3, where an integer
    // division would give 0 and an empty tone.
    return OrvaneTest::SineWav(milliseconds / 1000.0, 440.0, 8000.0, rate);
}

void Wait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Each test gets its own device and an empty current directory. A test that stores its sound in
// m_Sound leaves the release to TearDown.
class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here still runs TearDown, with both pointers null; that is why TearDown tests
        // them.
        if (!std::filesystem::exists(std::filesystem::path(ORV_BIN_DIR) / "libfmod.so"))
            GTEST_SKIP() << "the sound library bin/libfmod.so has not been built";
        // SDL reads this variable when its audio starts, so it has to be set before the device is
        // created.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_Device = new CSoundDevice(0, 0);
        ASSERT_EQ(CSoundDevice::GetInstance(), m_Device) << "the sound library did not initialise";
    }

    void TearDown() override
    {
        // The sound goes before the device, so that its stream is freed while the library is still
        // open.
        if (m_Sound != nullptr)
            m_Sound->Release();
        if (m_Device != nullptr)
            m_Device->Release();
        unsetenv("SDL_AUDIODRIVER");
    }

    // An empty current directory: "fmod.dll" is found in the demo directory, bin/.
    TempDir m_Dir;
    // Declared after m_Dir because its initialiser reads m_Dir's path and members are built in
    // order of declaration.
    CurrentDirectory m_Current{m_Dir.Path().string()};
    CSoundDevice* m_Device = nullptr;
    CSound* m_Sound = nullptr;
};

} // namespace

TEST_F(SoundLibraryTest, MasterVolumeRoundsThroughTheLibrary)
{
    // 0.5 x 255 = 127.5 is cut to 127, and the answer is scaled back by 1/255, about 0.498. The
    // caller gets the rounded volume, not the one it passed.
    EXPECT_FLOAT_EQ(m_Device->SetVolume(0.5f), 127 * 0.003921569f);
    EXPECT_FLOAT_EQ(m_Device->GetVolume(), 127 * 0.003921569f);
    EXPECT_FLOAT_EQ(m_Device->SetVolume(1.0f), 1.0f);
}

TEST_F(SoundLibraryTest, EnumDevicesNamesAtLeastOneDriver)
{
    CSoundDeviceList* list = m_Device->EnumDevices();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetDeviceCount(), 1);
    for (int i = 0; i < list->GetDeviceCount(); ++i) {
        EXPECT_NE(list->GetDevice(i)->GetDesc(), nullptr);
        EXPECT_EQ(list->GetDevice(i)->GetId(), i);
    }
    list->Release();
    // The device's own binding is still in use.
    EXPECT_FLOAT_EQ(m_Device->SetVolume(1.0f), 1.0f);
}

TEST_F(SoundLibraryTest, WavStreamPlaysPausesAndSeeks)
{
    m_Dir.WriteFile("Tone.wav", ToneWav(2000));
    // The file was written as "Tone.wav": the load has to find it whatever the case of the name.
    m_Sound = m_Device->Load("TONE.WAV");
    // Checks the kind chosen for the file as well as the load, since a null pointer also gives
    // null from the cast.
    ASSERT_NE(dynamic_cast<CSoundWav*>(m_Sound), nullptr);
    EXPECT_NEAR(m_Sound->GetSize(), 2000.0f, 2.0f);
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);

    ASSERT_TRUE(m_Sound->Play());
    EXPECT_FLOAT_EQ(m_Sound->SetVolume(0.5f), 127 * 0.003921569f);
    // Playback runs in real time on another thread's schedule, so the test polls for progress
    // instead of expecting it at once.
    EXPECT_TRUE(OrvaneTest::WaitUntil([this] { return m_Sound->GetPosition() > 0.0f; }))
        << "the sound does not play";

    ASSERT_TRUE(m_Sound->Pause());
    float paused = m_Sound->GetPosition();
    Wait(150);
    // At most one mixing block may still pass after the pause.
    EXPECT_LE(m_Sound->GetPosition() - paused, 50.0f);

    // The time is cut to whole milliseconds, 1000.7 to 1000; the wide tolerance leaves room for
    // where the stream really lands.
    EXPECT_NEAR(m_Sound->SetPosition(1000.7f), 1000.0f, 30.0f);
    float seeked = m_Sound->GetPosition();
    ASSERT_TRUE(m_Sound->Play());
    EXPECT_TRUE(OrvaneTest::WaitUntil([this, seeked] { return m_Sound->GetPosition() > seeked; }));
    EXPECT_TRUE(m_Sound->Stop());
}

TEST_F(SoundLibraryTest, LoadingAnotherFileReplacesTheStream)
{
    m_Dir.WriteFile("long.wav", ToneWav(1500));
    // Half the sample rate of the first file, so the 300 ms below come out right only if the new
    // file's own rate is used.
    m_Dir.WriteFile("short.wav", ToneWav(300, 22050));
    m_Sound = m_Device->Load("long.wav");
    ASSERT_TRUE(m_Sound->Play());
    // Loaded while the first stream plays: size and position must then both come from the new one.
    EXPECT_TRUE(m_Sound->Load("short.wav"));
    EXPECT_NEAR(m_Sound->GetSize(), 300.0f, 2.0f);
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);
    // A failed load does not bring the earlier stream back: the size is 0 afterwards, not 300.
    EXPECT_FALSE(m_Sound->Load("missing.wav"));
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);
}

TEST_F(SoundLibraryTest, DataTheLibraryRejectsLeavesTheSoundEmpty)
{
    m_Dir.WriteFile("noise.wav", "RIFF but nothing a decoder could read");
    m_Dir.WriteFile("noise.xm", "not a module either");
    for (const char* name : {"noise.wav", "noise.xm"}) {
        SCOPED_TRACE(name);
        // Load still hands out a sound object when the data is refused; the failure shows only in
        // Play. The object is kept out of m_Sound, so the loop releases it itself.
        CSound* sound = m_Device->Load(name);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Play());
        sound->Release();
    }
}

TEST_F(SoundLibraryTest, WavFileOnWhichLibsndfileLoopsLoadsNothingAndIsNamed)
{
    m_Dir.WriteFile("hang.wav", ListPastTheEndFile());
    ::testing::internal::CaptureStderr();
    m_Sound = m_Device->Load("hang.wav");
    // Capturing ends before the first assertion that could leave the test, so stderr is always
    // given back.
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(m_Sound, nullptr);
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_EQ(messages, "fmod: the stream from memory is no WAV file to play: no \"fmt \" chunk; the \"LIST\" chunk at "
                        "byte 36 declares 855631615 bytes where the file holds 71\n");
}

TEST_F(SoundLibraryTest, ModuleKeepsItsPositionWhenSeeked)
{
    std::filesystem::path corpus = CorpusDir();
    if (corpus.empty() || !std::filesystem::exists(corpus / "tracker/openmpt/test.mod"))
        GTEST_SKIP() << "the tracker corpus is not there";
    // Copied into the current directory so that the plain name "test.mod" finds it.
    std::filesystem::copy_file(corpus / "tracker/openmpt/test.mod", m_Dir / "test.mod");
    m_Sound = m_Device->Load("test.mod");
    ASSERT_NE(dynamic_cast<CSoundMod*>(m_Sound), nullptr);
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);
    ASSERT_TRUE(m_Sound->Play());
    Wait(150);
    // Asks for one minute after about 150 ms of play. An answer above 0 but far below 60000 is the
    // song's running time, which shows that the seek was ignored.
    float position = m_Sound->SetPosition(60000.0f);
    EXPECT_GT(position, 0.0f);
    EXPECT_LT(position, 10000.0f);
    ASSERT_TRUE(m_Sound->Pause());
    float paused = m_Sound->GetPosition();
    Wait(150);
    EXPECT_LE(m_Sound->GetPosition() - paused, 50.0f);
    ASSERT_TRUE(m_Sound->Play());
    EXPECT_TRUE(OrvaneTest::WaitUntil([this, paused] { return m_Sound->GetPosition() > paused; }));
}

TEST_F(SoundLibraryTest, AfterCloseTheSoundsAnswerZero)
{
    m_Dir.WriteFile("tone.wav", ToneWav(500));
    m_Sound = m_Device->Load("tone.wav");
    ASSERT_TRUE(m_Sound->Play());
    // Closed while the sound still plays and the test still holds it; the calls below must cope
    // with a handle whose library session is over.
    m_Device->Close();
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_FALSE(m_Sound->Play());
    EXPECT_EQ(m_Sound->GetSize(), 0.0f);
    EXPECT_EQ(m_Sound->GetPosition(), 0.0f);
    EXPECT_EQ(m_Device->GetVolume(), 0.0f);
    // A new session does not know the old stream.
    ASSERT_EQ(m_Device->Create(0, 0), 1);
    EXPECT_FALSE(m_Sound->Play());
    // The same object becomes usable again once it loads a file in the new session.
    EXPECT_TRUE(m_Sound->Load("tone.wav"));
    EXPECT_NEAR(m_Sound->GetSize(), 500.0f, 2.0f);
}
