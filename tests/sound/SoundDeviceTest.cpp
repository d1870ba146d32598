// The sound device against the recording fake library: initialisation, shutdown, the master
// volume, sounds made by file extension and the driver list.
#include "engine/orvcore.h"
#include "tests/sound/FakeSoundLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace OrvaneTest;

using Calls = std::vector<std::string>;

namespace {

// Holds one library and at most one device for each test. TearDown runs before the members are
// destroyed, so the device is released while the library's directory is still current and, unless
// the test gave it up, its handle is still held.
class SoundDeviceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Also covers a test that stopped early at a failed ASSERT. A test that releases m_Device
        // itself must set it to null.
        if (m_Device != nullptr)
            m_Device->Release();
        // The active device is static state shared by the tests, so a leftover pointer would reach
        // into the next one.
        EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    }

    // Opens a device and then empties the record, so that a test sees just the calls it causes and
    // not the FSOUND_SetDriver and FSOUND_Init of the opening.
    CSoundDevice* CreateDevice(int driver = 0)
    {
        m_Device = new CSoundDevice();
        EXPECT_EQ(m_Device->Create(driver, 0), 1);
        m_Library.ResetCalls();
        return m_Device;
    }

    FakeSoundLibrary m_Library;
    CSoundDevice* m_Device = nullptr;
};

} // namespace

TEST_F(SoundDeviceTest, CreateSelectsTheDriverAndInitialisesAt44000HzWith64Channels)
{
    // The constructor with arguments opens the device itself. The 3 reaches FSOUND_SetDriver,
    // while the 77 appears in no recorded call.
    m_Device = new CSoundDevice(3, 77);
    EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_SetDriver(3)", "FSOUND_Init(44000,64,0)"}));
    EXPECT_EQ(CSoundDevice::GetInstance(), m_Device);
    EXPECT_NE(m_Device->GetApi(), nullptr);
    EXPECT_NE(m_Device->GetSession(), 0);
}

TEST_F(SoundDeviceTest, FailedInitialisationShutsDownAndUnloadsTheLibrary)
{
    // The outcome of FSOUND_Init is chosen through a file because Settings needs the loaded
    // library, and the next line gives up the handle on it. The file is in place before the engine
    // loads its own copy.
    m_Library.Dir().WriteFile("fake_fmod_init.txt", "0");
    m_Library.ReleaseOwnHandle();
    m_Device = new CSoundDevice();
    EXPECT_EQ(m_Device->Create(1, 0), 0);
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_EQ(m_Device->GetApi(), nullptr);
    EXPECT_EQ(m_Device->GetVolume(), 0.0f);
    EXPECT_EQ(GetModuleHandleA("fmod.dll"), nullptr);
    // A failed FSOUND_Init is still followed by FSOUND_Close, and that call must come before the
    // unload, while the function can still be reached.
    EXPECT_EQ(m_Library.CallsAtUnload(),
              (Calls{"FSOUND_SetDriver(1)", "FSOUND_Init(44000,64,0)", "FSOUND_Close()", "unloaded"}));
}

TEST_F(SoundDeviceTest, CloseShutsTheLibraryDownBeforeUnloadingIt)
{
    m_Library.ReleaseOwnHandle();
    m_Device = new CSoundDevice(0, 0);
    ASSERT_EQ(CSoundDevice::GetInstance(), m_Device);
    EXPECT_NE(GetModuleHandleA("fmod.dll"), nullptr);

    // m_Device stays set, so TearDown also exercises the release of a device that is already
    // closed.
    m_Device->Close();
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_EQ(m_Device->GetApi(), nullptr);
    EXPECT_EQ(m_Device->GetSession(), 0);
    EXPECT_EQ(GetModuleHandleA("fmod.dll"), nullptr);
    EXPECT_EQ(m_Library.CallsAtUnload(),
              (Calls{"FSOUND_SetDriver(0)", "FSOUND_Init(44000,64,0)", "FSOUND_Close()", "unloaded"}));
}

TEST_F(SoundDeviceTest, DestroyingTheDeviceClosesIt)
{
    CreateDevice();
    m_Device->Release();
    // Keeps TearDown from releasing the device a second time.
    m_Device = nullptr;
    // The record can still be read because the fixture's own handle keeps the library loaded after
    // the device has let go of it.
    EXPECT_EQ(m_Library.TakeCalls(), Calls{"FSOUND_Close()"});
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
}

TEST_F(SoundDeviceTest, CreateAgainClosesTheFirstSessionAndStartsANewOne)
{
    CreateDevice();
    int firstSession = m_Device->GetSession();
    // There is no Close in between: Create itself ends the running session before it selects
    // driver 2.
    EXPECT_EQ(m_Device->Create(2, 0), 1);
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FSOUND_Close()", "FSOUND_SetDriver(2)", "FSOUND_Init(44000,64,0)"}));
    EXPECT_EQ(CSoundDevice::GetInstance(), m_Device);
    // Session numbers must differ, or the old session could not be told from the new one on the
    // same device object.
    EXPECT_NE(m_Device->GetSession(), firstSession);
}

TEST_F(SoundDeviceTest, TheDeviceCreatedLastIsActiveAndAnyCloseClearsIt)
{
    CreateDevice();
    CSoundDevice* second = new CSoundDevice(0, 0);
    EXPECT_EQ(CSoundDevice::GetInstance(), second);
    // Closing the second device does not put the first one back as the active device, although the
    // first is still open. Code that relies on GetInstance must expect null here.
    second->Release();
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
}

TEST_F(SoundDeviceTest, MasterVolumeIsTruncatedToTheLibrarysScaleAndReadBack)
{
    CreateDevice();
    struct Case {
        float volume;
        int sent;     // what the library is given
        int readBack; // what the fake library then holds (it clamps to 0..255)
    };
    // The volume is multiplied by 255 and cut towards zero: 0.5 gives 127.5 and sends 127, 0.999
    // gives 254.745 and sends 254, -0.1 gives -25.5 and sends -25. The device sends values outside
    // the range as they are, so 1.5 sends 382 and the library holds 255.
    const Case cases[] = {
        {0.5f, 127, 127}, {1.0f, 255, 255}, {0.0f, 0, 0},   {0.999f, 254, 254},
        {0.2f, 51, 51},   {1.5f, 382, 255}, {-0.1f, -25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // SetVolume returns what the library holds after the change, not its argument: 1.5 comes
        // back as 255 / 255 = 1.0, and 0.5 as 127 / 255, about 0.498.
        float result = m_Device->SetVolume(c.volume);
        EXPECT_EQ(m_Library.TakeCalls(), (Calls{"FSOUND_SetSFXMasterVolume(" + std::to_string(c.sent) + ")",
                                                "FSOUND_GetSFXMasterVolume()"}));
        EXPECT_FLOAT_EQ(result, c.readBack / 255.0f);
        EXPECT_FLOAT_EQ(m_Device->GetVolume(), c.readBack / 255.0f);
        // GetVolume above has recorded one more call, which would otherwise show up in the next
        // case.
        m_Library.ResetCalls();
    }
}

TEST_F(SoundDeviceTest, AClosedDeviceAnswersZeroWithoutCallingTheLibrary)
{
    CreateDevice();
    m_Device->Close();
    // Drops the FSOUND_Close of the line before, so that the record is empty unless a volume call
    // reaches the library.
    m_Library.ResetCalls();
    EXPECT_EQ(m_Device->GetVolume(), 0.0f);
    EXPECT_EQ(m_Device->SetVolume(0.5f), 0.0f);
    EXPECT_TRUE(m_Library.TakeCalls().empty());

    // A device that was never opened must answer like a closed one.
    CSoundDevice* neverCreated = new CSoundDevice();
    EXPECT_EQ(neverCreated->GetVolume(), 0.0f);
    EXPECT_EQ(neverCreated->SetVolume(1.0f), 0.0f);
    neverCreated->Release();
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_F(SoundDeviceTest, LoadPicksTheKindByTheFileExtension)
{
    enum class Kind { Mp3, Wav, Mod };
    struct Case {
        const char* name;
        Kind kind;
        const char* libraryCall; // the loading call, without its arguments
    };
    // The decimal number in each expected call is the byte count of the file written below: "mp3
    // bytes" has 9, "xm data" 7, "windows path!" 13. The sizes of the module files all differ, so
    // a match also shows that the right file was read.
    const Case cases[] = {
        {"music.MP3", Kind::Mp3, "FSOUND_Stream_OpenFile(9,0x28000)"},
        {"music.mp3", Kind::Mp3, "FSOUND_Stream_OpenFile(9,0x28000)"},
        {"loop.Wav", Kind::Wav, "FSOUND_Stream_OpenFile(8,0x8002)"},
        {"song.xm", Kind::Mod, "FMUSIC_LoadSongMemory(7)"},
        {"song", Kind::Mod, "FMUSIC_LoadSongMemory(4)"},
        {"tune.mp3.it", Kind::Mod, "FMUSIC_LoadSongMemory(11)"},
        // Only the file name's extension counts, not a dot in a directory name.
        {"dir.mp3/song", Kind::Mod, "FMUSIC_LoadSongMemory(12)"},
        {"dir.wav\\track", Kind::Mod, "FMUSIC_LoadSongMemory(13)"},
    };
    // Both spellings are written because a file system that respects case treats them as two
    // files.
    m_Library.Dir().WriteFile("music.MP3", "mp3 bytes");
    m_Library.Dir().WriteFile("music.mp3", "mp3 bytes");
    m_Library.Dir().WriteFile("loop.Wav", "wav data");
    m_Library.Dir().WriteFile("song.xm", "xm data");
    m_Library.Dir().WriteFile("song", "song");
    m_Library.Dir().WriteFile("tune.mp3.it", "it contents");
    std::filesystem::create_directory(m_Library.Dir() / "dir.mp3");
    m_Library.Dir().WriteFile("dir.mp3/song", "in directory");
    std::filesystem::create_directory(m_Library.Dir() / "dir.wav");
    // Written with a slash but loaded as "dir.wav\track", so the backslash has to work both as a
    // separator when the extension is sought and when the file is opened.
    m_Library.Dir().WriteFile("dir.wav/track", "windows path!");
    CreateDevice();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSound* sound = m_Device->Load(c.name);
        ASSERT_NE(sound, nullptr);
        // Each cast must succeed for the expected kind and fail for the other two, so the three
        // checks together allow exactly one type.
        EXPECT_EQ(dynamic_cast<CSoundMp3*>(sound) != nullptr, c.kind == Kind::Mp3);
        EXPECT_EQ(dynamic_cast<CSoundWav*>(sound) != nullptr, c.kind == Kind::Wav);
        EXPECT_EQ(dynamic_cast<CSoundMod*>(sound) != nullptr, c.kind == Kind::Mod);
        Calls calls = m_Library.TakeCalls();
        // Guards the access to calls[0]. Calls after the first are not compared.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], c.libraryCall);
        sound->Release();
        m_Library.ResetCalls();
    }
}

TEST_F(SoundDeviceTest, LoadReturnsTheSoundEvenWhenTheFileCannotBeRead)
{
    CreateDevice();
    // A null name is the one case here that makes no sound at all; a name without a file still
    // gives an object.
    EXPECT_EQ(m_Device->Load(nullptr), nullptr);
    // One name for each of the three kinds, since each has its own loading path.
    for (const char* name : {"missing.mp3", "missing.wav", "missing.xm"}) {
        SCOPED_TRACE(name);
        CSound* sound = m_Device->Load(name);
        ASSERT_NE(sound, nullptr);
        // The caller owns the single reference and must release it, even though nothing was
        // loaded.
        EXPECT_EQ(sound->GetRefCount(), 1);
        EXPECT_FALSE(sound->Play());
        EXPECT_EQ(sound->GetSize(), 0.0f);
        sound->Release();
    }
    // An unreadable file is noticed before the library is asked to load anything, and Play and
    // GetSize on the empty sound do not call it either.
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_F(SoundDeviceTest, CreatedSoundsAreEmpty)
{
    CreateDevice();
    CSound* sounds[] = {m_Device->CreateMp3(), m_Device->CreateWav(), m_Device->CreateMod()};
    EXPECT_NE(dynamic_cast<CSoundMp3*>(sounds[0]), nullptr);
    EXPECT_NE(dynamic_cast<CSoundWav*>(sounds[1]), nullptr);
    EXPECT_NE(dynamic_cast<CSoundMod*>(sounds[2]), nullptr);
    for (CSound* sound : sounds) {
        EXPECT_FALSE(sound->Play());
        EXPECT_FALSE(sound->Stop());
        EXPECT_FALSE(sound->Pause());
        // On an empty sound the setters answer 0 instead of echoing the value they were given.
        EXPECT_EQ(sound->SetPosition(100.0f), 0.0f);
        EXPECT_EQ(sound->SetVolume(1.0f), 0.0f);
        sound->Release();
    }
    EXPECT_TRUE(m_Library.TakeCalls().empty());
}

TEST_F(SoundDeviceTest, EnumDevicesListsTheDriversWithABindingOfItsOwn)
{
    // Reaches the library through the fixture's handle. The count is still there when EnumDevices
    // loads "fmod.dll", because that handle keeps the same instance in memory.
    m_Library.Settings().driverCount = 3;
    CSoundDevice* device = new CSoundDevice();
    // The driver count is asked before each name and once more to end the loop. With 3 drivers
    // that is 4 count calls and 3 name calls, so the two lists make 14 calls in all.
    CSoundDeviceList* first = device->EnumDevices();
    CSoundDeviceList* second = device->EnumDevices();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Neither initialises nor shuts down the library, and the device stays closed.
    EXPECT_EQ(m_Library.TakeCalls(),
              (Calls{"FSOUND_GetNumDrivers()", "FSOUND_GetDriverName(0)", "FSOUND_GetNumDrivers()",
                     "FSOUND_GetDriverName(1)", "FSOUND_GetNumDrivers()", "FSOUND_GetDriverName(2)",
                     "FSOUND_GetNumDrivers()", "FSOUND_GetNumDrivers()", "FSOUND_GetDriverName(0)",
                     "FSOUND_GetNumDrivers()", "FSOUND_GetDriverName(1)", "FSOUND_GetNumDrivers()",
                     "FSOUND_GetDriverName(2)", "FSOUND_GetNumDrivers()"}));
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_EQ(device->GetApi(), nullptr);

    ASSERT_EQ(first->GetDeviceCount(), 3);
    ASSERT_EQ(second->GetDeviceCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(first->GetDevice(i), second->GetDevice(i));
        EXPECT_STREQ(first->GetDevice(i)->GetDesc(), ("Fake driver " + std::to_string(i)).c_str());
        EXPECT_EQ(first->GetDevice(i)->GetId(), i);
        EXPECT_EQ(first->GetDevice(i)->GetRefCount(), 1);
    }
    // The second list is read again after this, which shows that its descriptions do not depend on
    // the first list.
    first->Release();
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(second->GetDevice(i)->GetDesc(), ("Fake driver " + std::to_string(i)).c_str());
        EXPECT_EQ(second->GetDevice(i)->GetId(), i);
    }
    second->Release();
    device->Release();
}

TEST_F(SoundDeviceTest, EnumDevicesLeavesTheActiveDevicesLibraryLoaded)
{
    // From here on the loaded state depends on the engine's own references. With the fixture's
    // handle still held, the module check below would pass whatever EnumDevices did.
    m_Library.ReleaseOwnHandle();
    m_Device = new CSoundDevice(0, 0);
    CSoundDeviceList* list = m_Device->EnumDevices();
    ASSERT_NE(list, nullptr);
    // No driver count is set in this test, so 2 is what the library reports by itself.
    EXPECT_EQ(list->GetDeviceCount(), 2);
    list->Release();
    EXPECT_NE(GetModuleHandleA("fmod.dll"), nullptr);
    EXPECT_EQ(CSoundDevice::GetInstance(), m_Device);
    // Goes through the device's binding once more: 1.0 sends 255 and reads back 255 / 255, so the
    // session still works after the list's binding is gone.
    EXPECT_FLOAT_EQ(m_Device->SetVolume(1.0f), 1.0f);
}

TEST(SoundDeviceListTest, TakesOverTheReferencesItIsGiven)
{
    CSoundDeviceList* list = new CSoundDeviceList();
    EXPECT_EQ(list->GetDeviceCount(), 0);
    CSoundDeviceDesc* kept = new CSoundDeviceDesc("kept", 7);
    // Raises the count to 2: one reference for the list and one for this test, which can then look
    // at the object after the list is gone.
    kept->AddRef();
    for (int i = 0; i < 5; ++i)
        list->AddDeviceDesc(new CSoundDeviceDesc("driver", i));
    // AddDeviceDesc adds no reference of its own, as the count of 2 below shows. A caller that
    // wants to keep the object must call AddRef first.
    list->AddDeviceDesc(kept);
    ASSERT_EQ(list->GetDeviceCount(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetDevice(i)->GetId(), i);
    EXPECT_EQ(list->GetDevice(5), kept);
    EXPECT_EQ(kept->GetRefCount(), 2);
    // Gives up one reference for each entry. That brings kept down to 1 and is the only release
    // the five other descriptions get.
    list->Release();
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
}

TEST(SoundDeviceDescTest, KeepsACopyOfTheName)
{
    char name[] = "Speakers";
    CSoundDeviceDesc* desc = new CSoundDeviceDesc(name, 4);
    // Changing the buffer after construction would show through if the description had stored the
    // pointer.
    name[0] = 'X';
    EXPECT_STREQ(desc->GetDesc(), "Speakers");
    EXPECT_NE(desc->GetDesc(), name);
    EXPECT_EQ(desc->GetId(), 4);
    desc->Release();

    // A null name is turned into an empty string, so GetDesc can be used as text without a null
    // check.
    CSoundDeviceDesc* unnamed = new CSoundDeviceDesc(nullptr, 0);
    EXPECT_STREQ(unnamed->GetDesc(), "");
    unnamed->Release();
}
