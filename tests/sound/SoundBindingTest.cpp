// The binding of the sound library: which library is loaded, which names are looked up, and what
// a library without all of them or no library at all leaves of the device.
#include "engine/orvcore.h"
#include "tests/sound/FakeSoundLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

// The decorated export names of the binding, in binding order.
const char* const kDecoratedNames[] = {
    "_FSOUND_Init@12",
    "_FSOUND_Close@0",
    "_FSOUND_SetBufferSize@4",
    "_FSOUND_SetDriver@4",
    "_FSOUND_SetHWND@4",
    "_FSOUND_SetMaxHardwareChannels@4",
    "_FSOUND_SetMinHardwareChannels@4",
    "_FSOUND_SetMixer@4",
    "_FSOUND_SetOutput@4",
    "_FSOUND_SetSFXMasterVolume@4",
    "_FSOUND_SetPanSeperation@4",
    "_FSOUND_GetDriver@0",
    "_FSOUND_GetChannelsPlaying@0",
    "_FSOUND_GetMaxSamples@0",
    "_FSOUND_GetMaxChannels@0",
    "_FSOUND_GetNumDrivers@0",
    "_FSOUND_GetOutput@0",
    "_FSOUND_GetOutputRate@0",
    "_FSOUND_GetDriverName@4",
    "_FSOUND_Sample_Alloc@28",
    "_FSOUND_Sample_Free@4",
    "_FSOUND_Sample_Get@4",
    "_FSOUND_Sample_GetDefaults@20",
    "_FSOUND_Sample_GetLength@4",
    "_FSOUND_Sample_GetLoopPoints@12",
    "_FSOUND_Sample_GetMode@4",
    "_FSOUND_Sample_GetName@4",
    "_FSOUND_Sample_Load@16",
    "_FSOUND_Sample_Lock@28",
    "_FSOUND_Sample_SetDefaults@20",
    "_FSOUND_Sample_SetLoopMode@8",
    "_FSOUND_Sample_SetLoopPoints@12",
    "_FSOUND_Sample_SetMinMaxDistance@12",
    "_FSOUND_Sample_Unlock@20",
    "_FSOUND_Sample_Upload@12",
    "_FSOUND_SetFrequency@8",
    "_FSOUND_SetLoopMode@8",
    "_FSOUND_SetMute@8",
    "_FSOUND_SetPan@8",
    "_FSOUND_SetPaused@8",
    "_FSOUND_SetPriority@8",
    "_FSOUND_SetReserved@8",
    "_FSOUND_SetSurround@8",
    "_FSOUND_SetVolume@8",
    "_FSOUND_SetVolumeAbsolute@8",
    "_FSOUND_StopSound@4",
    "_FSOUND_PlaySound@8",
    "_FSOUND_PlaySound3DAttrib@28",
    "_FSOUND_GetVolume@4",
    "_FSOUND_IsPlaying@4",
    "_FSOUND_GetCurrentPosition@4",
    "_FSOUND_GetCurrentSample@4",
    "_FSOUND_GetCurrentVU@4",
    "_FSOUND_GetFrequency@4",
    "_FSOUND_GetMixer@0",
    "_FSOUND_GetMute@4",
    "_FSOUND_GetPan@4",
    "_FSOUND_GetPaused@4",
    "_FSOUND_GetPriority@4",
    "_FSOUND_GetReserved@4",
    "_FSOUND_GetSurround@4",
    "_FSOUND_Stream_Close@4",
    "_FSOUND_Stream_Create@20",
    "_FSOUND_Stream_GetLength@4",
    "_FSOUND_Stream_GetLengthMs@4",
    "_FSOUND_Stream_GetPaused@4",
    "_FSOUND_Stream_GetPosition@4",
    "_FSOUND_Stream_GetSample@4",
    "_FSOUND_Stream_GetTime@4",
    "_FSOUND_Stream_OpenFile@12",
    "_FSOUND_Stream_Play@8",
    "_FSOUND_Stream_Play3DAttrib@28",
    "_FSOUND_Stream_SetEndCallback@12",
    "_FSOUND_Stream_SetPaused@8",
    "_FSOUND_Stream_SetPosition@8",
    "_FSOUND_Stream_SetTime@8",
    "_FSOUND_Stream_Stop@4",
    "_FSOUND_GetSFXMasterVolume@0",
    "_FSOUND_GetVersion@0",
    "_FSOUND_GetDriverCaps@8",
    "_FSOUND_GetCPUUsage@0",
    "_FSOUND_GetError@0",
    "_FSOUND_GetNumHardwareChannels@0",
    "_FMUSIC_FreeSong@4",
    "_FMUSIC_LoadSong@4",
    "_FMUSIC_LoadSongMemory@8",
    "_FMUSIC_OptimizeChannels@12",
    "_FMUSIC_PlaySong@4",
    "_FMUSIC_SetMasterVolume@8",
    "_FMUSIC_SetOrder@8",
    "_FMUSIC_SetOrderCallback@12",
    "_FMUSIC_SetPanSeperation@8",
    "_FMUSIC_SetPaused@8",
    "_FMUSIC_SetReverb@4",
    "_FMUSIC_SetRowCallback@12",
    "_FMUSIC_SetSample@12",
    "_FMUSIC_SetZxxCallback@8",
    "_FMUSIC_StopAllSongs@0",
    "_FMUSIC_StopSong@4",
    "_FMUSIC_GetBPM@4",
    "_FMUSIC_GetGlobalVolume@4",
    "_FMUSIC_GetMasterVolume@4",
    "_FMUSIC_GetName@4",
    "_FMUSIC_GetNumChannels@4",
    "_FMUSIC_GetNumInstruments@4",
    "_FMUSIC_GetNumOrders@4",
    "_FMUSIC_GetNumPatterns@4",
    "_FMUSIC_GetNumSamples@4",
    "_FMUSIC_GetOrder@4",
    "_FMUSIC_GetPattern@4",
    "_FMUSIC_GetPatternLength@8",
    "_FMUSIC_GetPaused@4",
    "_FMUSIC_GetRow@4",
    "_FMUSIC_GetSample@8",
    "_FMUSIC_GetSpeed@4",
    "_FMUSIC_GetTime@4",
    "_FMUSIC_GetType@4",
    "_FMUSIC_IsFinished@4",
    "_FMUSIC_IsPlaying@4",
};

// The binding list of SoundDeviceApi.h as decorated names.
std::vector<std::string> BindingListNames()
{
    std::vector<std::string> names;
// The # operator turns both arguments into literals, which join into one string: FSOUND_Init with
// 12 becomes "_FSOUND_Init@12". The list macro applies this to its entries in order, so names ends
// up in binding order.
#define ORV_TEST_NAME(name, bytes) names.push_back("_" #name "@" #bytes);
    ORV_SOUND_BINDING_LIST(ORV_TEST_NAME)
#undef ORV_TEST_NAME
    return names;
}

} // namespace

TEST(SoundBindingTest, ListsTheEntryPointsWithTheirDecoratedNamesInOrder)
{
    std::vector<std::string> expected(std::begin(kDecoratedNames), std::end(kDecoratedNames));
    // Stops here on a differing count, before the far longer output of comparing the two lists.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(CSoundDeviceApi::ENTRY_POINT_COUNT));
    EXPECT_EQ(BindingListNames(), expected);
}

TEST(SoundBindingTest, BindsEveryEntryPointOfACompleteLibrary)
{
    FakeSoundLibrary library;
    ASSERT_TRUE(library.Loaded());
    // The constructor loads the library and fills the slots; Validate then reports whether that
    // worked.
    CSoundDeviceApi* api = new CSoundDeviceApi();
    EXPECT_TRUE(api->Validate());
    // The fixture object and the binding each hold a reference to the same loaded module, so the
    // handles are equal.
    EXPECT_EQ(api->m_Module, library.Module());

    // Every slot holds the library's function of that name (the fake exports plain names).
    int bound = 0;
// Expands to three statements for each entry: the slot equals the looked-up address, the slot is
// not null, and the count goes up. The null check is needed because two failed lookups would also
// compare equal. Streaming #name puts the entry's name into the failure message.
#define ORV_TEST_SLOT(name, bytes)                                                            \
    EXPECT_EQ(reinterpret_cast<void*>(api->name),                                            \
              reinterpret_cast<void*>(GetProcAddress(library.Module(), #name))) << #name;    \
    EXPECT_NE(reinterpret_cast<void*>(api->name), nullptr) << #name;                        \
    ++bound;
    ORV_SOUND_BINDING_LIST(ORV_TEST_SLOT)
#undef ORV_TEST_SLOT
    EXPECT_EQ(bound, CSoundDeviceApi::ENTRY_POINT_COUNT);

    // Binding calls nothing in the library.
    EXPECT_TRUE(library.TakeCalls().empty());
    api->Release();
}

TEST(SoundBindingTest, ReleasingTheBindingUnloadsTheLibraryWithoutShuttingItDown)
{
    FakeSoundLibrary library;
    // Has to come before the check for a null module handle below: with a second reference held
    // here, Release could not unload the library.
    library.ReleaseOwnHandle();
    CSoundDeviceApi* api = new CSoundDeviceApi();
    ASSERT_TRUE(api->Validate());
    // Shows that the binding's own reference keeps the library loaded, so the null result after
    // Release comes from Release itself.
    EXPECT_NE(GetModuleHandleA("fmod.dll"), nullptr);
    api->Release();
    EXPECT_EQ(GetModuleHandleA("fmod.dll"), nullptr);
    // A call to FSOUND_Close would appear as a line before "unloaded". Shutting down is therefore
    // left to the device, not to the binding.
    EXPECT_EQ(library.CallsAtUnload(), std::vector<std::string>{"unloaded"});
}

// A library that lacks a name, or no loadable library: nothing of the sound system works, and
// nothing reports it.
struct SUnusableLibrary {
    // Serves as the printed value and as the suffix of the test name, so it must be unique in the
    // suite and made of letters and digits, as GoogleTest requires.
    const char* what;
    // Tells a library that loads but lacks a name from a file that does not load at all. Validate
    // is false for both.
    bool moduleLoads;
    // Puts the case's "fmod.dll" into the given directory, before that directory becomes current.
    std::function<void(const TempDir&)> install;
};

// GoogleTest finds this overload by argument type and uses it instead of dumping the bytes of the
// struct.
void PrintTo(const SUnusableLibrary& library, std::ostream* out)
{
    *out << library.what;
}

// Uses a plain TempDir rather than FakeSoundLibrary, whose own handle would keep "fmod.dll" loaded
// and spoil the last check of the test.
class SoundBindingUnusableTest : public ::testing::TestWithParam<SUnusableLibrary> {};

TEST_P(SoundBindingUnusableTest, LeavesTheDeviceClosedAndSilent)
{
    TempDir dir;
    GetParam().install(dir);
    // Declared after dir so that it is destroyed first and the temporary directory is no longer
    // current when it is removed.
    CurrentDirectory current(dir.Path().string());

    CSoundDeviceApi* api = new CSoundDeviceApi();
    EXPECT_FALSE(api->Validate());
    // For MissingName the handle stays set although the binding is invalid, and it is given up by
    // Release; for NoLibrary it is null.
    EXPECT_EQ(api->m_Module != nullptr, GetParam().moduleLoads);
    api->Release();

    // The two-argument constructor already tries to open the device. Create is called again
    // because a constructor has no result to check.
    CSoundDevice* device = new CSoundDevice(0, 0);
    EXPECT_EQ(device->Create(0, 0), 0);
    EXPECT_EQ(CSoundDevice::GetInstance(), nullptr);
    EXPECT_EQ(device->GetApi(), nullptr);
    EXPECT_EQ(device->GetVolume(), 0.0f);
    EXPECT_EQ(device->SetVolume(0.5f), 0.0f);
    // Listing drivers needs a working binding too, so it answers null rather than an empty list.
    EXPECT_EQ(device->EnumDevices(), nullptr);

    // Sounds are still made; they load and play nothing.
    dir.WriteFile("song.xm", "module bytes");
    // The file exists and can be read, so the silence checked below comes from the unusable
    // library and not from a missing file.
    CSound* sound = device->Load("song.xm");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Play());
    EXPECT_EQ(sound->GetPosition(), 0.0f);
    sound->Release();
    device->Release();
    // Matters most for MissingName, where the module did load: neither the binding nor the device
    // may leave a reference behind after a failed attempt.
    EXPECT_EQ(GetModuleHandleA("fmod.dll"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, SoundBindingUnusableTest,
    ::testing::Values(
        SUnusableLibrary{"MissingName", true,
                         [](const TempDir& dir) {
                             // Copies a different module under the name the engine looks for.
                             std::filesystem::copy_file(
                                 std::filesystem::path(ORV_TEST_MODULE_DIR) / "fake_fmod_missing.so",
                                 dir / "fmod.dll");
                         }},
        // A file that is not a library stops the search before the library of the demo
        // directory (bin/libfmod.so) would be found.
        SUnusableLibrary{"NoLibrary", false,
                         [](const TempDir& dir) { dir.WriteFile("fmod.dll", "not a library"); }}),
    [](const ::testing::TestParamInfo<SUnusableLibrary>& info) { return std::string(info.param.what); });
