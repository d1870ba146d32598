// "std.fx.volume": what it declares, and the master volume of the player's sound device that
// it sets along its envelope on every frame of its window, through the real sound library in
// its offline output (no audio device is opened).
#include "tests/stdfx/StdFxTestSupport.h"
#include "tests/support/OfflineSoundLibrary.h"

namespace StdFxTest {
namespace {

using OrvaneTest::OfflineSoundLibrary;

constexpr int kVolumeEffect = 4;

// An effect player whose sound device the test chooses (possibly none).
class CSoundPlayer : public CEffectPlayer {
public:
    explicit CSoundPlayer(CSoundDevice* device) : m_Device(device) {}
    LRESULT MessageHandler(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    CEffect* FindEffect(const char*) override { return nullptr; }
    CResourceManager* FindResourceManager(const char*) override { return nullptr; }
    CResource* GetResource(int) override { return nullptr; }
    CSoundDevice* GetSoundDevice() override { return m_Device; }
    CSound* GetMusic() override { return nullptr; }

private:
    CSoundDevice* m_Device;
};

class VolumeEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Plugin().module, nullptr) << PluginPath() << ": " << OrvGetModuleError();
        const OrvaneTest::SOfflineSoundLibrary& library = OfflineSoundLibrary();
        ASSERT_NE(library.module, nullptr) << "no sound library fmod.dll: " << OrvGetModuleError();
        ASSERT_NE(library.setOfflineOutput, nullptr);
        ASSERT_NE(library.getSfxMasterVolume, nullptr);
        ASSERT_NE(library.setSfxMasterVolume, nullptr);
        library.setOfflineOutput(1);
        m_Device.reset(new CSoundDevice());
        ASSERT_EQ(m_Device->Create(0, 0), 1);
    }

    // A volume effect of a player with the given device.
    Ref<CEffect> NewEffect(CSoundDevice* device)
    {
        m_Players.emplace_back(new CSoundPlayer(device));
        Ref<CEffect> effect(Plugin().createPlugin(m_Players.back().get(), kVolumeEffect));
        EXPECT_NE(effect, nullptr);
        return effect;
    }

    static void Frame(CEffect* effect, float time)
    {
        effect->Eval(time);
        effect->Render(time, 0.0f);
    }

    static int MasterVolume() { return OfflineSoundLibrary().getSfxMasterVolume(); }

    Ref<CSoundDevice> m_Device;
    std::vector<Ref<CSoundPlayer>> m_Players;
};

TEST_F(VolumeEffectTest, DeclaresOneFloatVolumeOfDefaultOne)
{
    Ref<CEffect> effect = NewEffect(m_Device.get());
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->GetName(), "std.fx.volume");
    ASSERT_EQ(effect->GetPropertyCount(), 1);
    CProperty* volume = effect->GetProperty("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetChannelCount(), 1);
    EXPECT_EQ(volume->GetType(), CProperty::TypeFloat);
    float value = 0.0f;
    volume->GetChannel(0, &value, sizeof(value));
    EXPECT_EQ(value, 1.0f);

    // A clone starts from the defaults, for the same player.
    effect->SetProperty("volume", "0.25");
    Ref<CEffect> clone(effect->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "std.fx.volume");
    EXPECT_EQ(clone->GetEffectPlayer(), effect->GetEffectPlayer());
    clone->GetProperty("volume")->GetChannel(0, &value, sizeof(value));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(VolumeEffectTest, DefaultVolumeRestoresFullVolume)
{
    OfflineSoundLibrary().setSfxMasterVolume(17);
    Ref<CEffect> effect = NewEffect(m_Device.get());
    Frame(effect.get(), 0.0f);
    EXPECT_EQ(MasterVolume(), 255);
    EXPECT_FLOAT_EQ(m_Device->GetVolume(), 1.0f);
}

struct SEnvelopeCase {
    float time;
    int master;  // trunc(volume x 255)
};

TEST_F(VolumeEffectTest, MasterVolumeFollowsTheEnvelopeFrameByFrame)
{
    Ref<CEffect> effect = NewEffect(m_Device.get());
    // Silent, faded in over two seconds, held, faded out to a quarter.
    Ref<CEnvelope> fade = MakeEnvelope({{0.5f, 0.0f}, {2.5f, 1.0f}, {4.0f, 1.0f}, {5.0f, 0.25f}}, kLinear);
    effect->GetProperty("volume")->SetChannelEnvelope(0, fade.get());

    const SEnvelopeCase cases[] = {
        {0.0f, 0},    {0.5f, 0},   {1.0f, 63},   // 0.25 x 255 = 63.75
        {1.5f, 127},  {2.0f, 191}, {2.5f, 255},  {3.0f, 255},
        {4.5f, 159},  // 0.625 x 255 = 159.375
        {5.0f, 63},   {7.0f, 63},  // constant after the last key
        {1.0f, 63},   // and back: every frame sets the value of its own time
    };
    for (const SEnvelopeCase& c : cases) {
        Frame(effect.get(), c.time);
        EXPECT_EQ(MasterVolume(), c.master) << "at " << c.time << " s";
        EXPECT_NEAR(m_Device->GetVolume(), c.master / 255.0f, 1e-6f) << "at " << c.time << " s";
    }
}

TEST_F(VolumeEffectTest, OutOfRangeVolumesAreClampedByTheLibrary)
{
    Ref<CEffect> effect = NewEffect(m_Device.get());
    const std::pair<const char*, int> cases[] = {{"2", 255}, {"-0.5", 0}, {"0.999", 254}, {"0.004", 1}};
    for (const auto& [value, master] : cases) {
        effect->SetProperty("volume", value);
        Frame(effect.get(), 0.0f);
        EXPECT_EQ(MasterVolume(), master) << value;
    }
}

TEST_F(VolumeEffectTest, InALayerOnlyItsWindowSetsTheVolumeAndTheLastValueStays)
{
    Ref<CEffect> effect = NewEffect(m_Device.get());
    effect->SetStartTime(1.0f);
    effect->SetEndTime(2.0f);
    // 0.2 at the start of its window, 0.7 one second later.
    Ref<CEnvelope> fade = MakeEnvelope({{0.0f, 0.2f}, {1.0f, 0.7f}}, kLinear);
    effect->GetProperty("volume")->SetChannelEnvelope(0, fade.get());
    Ref<CLayer> layer(new CLayer(0.0f, 10.0f));
    layer->AddEffect(effect.get());

    m_Device->SetVolume(0.9f);
    layer->Render(0.5f, 0.0f);  // before the window
    EXPECT_EQ(MasterVolume(), 229);
    layer->Render(1.5f, 0.0f);  // effect time 0.5: 0.45
    EXPECT_EQ(MasterVolume(), 114);
    layer->Render(6.0f, 0.0f);  // after the window
    EXPECT_EQ(MasterVolume(), 114);
}

TEST_F(VolumeEffectTest, WithoutASoundDeviceNothingIsSet)
{
    // The active device exists, but this effect's player has none: music is off.
    m_Device->SetVolume(0.5f);
    Ref<CEffect> effect = NewEffect(nullptr);
    effect->SetProperty("volume", "0.1");
    Frame(effect.get(), 0.0f);
    EXPECT_EQ(MasterVolume(), 127);
}

TEST_F(VolumeEffectTest, AClosedDeviceIsLeftAlone)
{
    Ref<CSoundDevice> closed(new CSoundDevice());
    Ref<CEffect> effect = NewEffect(closed.get());
    effect->SetProperty("volume", "0.1");
    m_Device->SetVolume(0.5f);
    Frame(effect.get(), 0.0f);
    EXPECT_EQ(MasterVolume(), 127);
    EXPECT_EQ(closed->GetVolume(), 0.0f);
}

} // namespace
} // namespace StdFxTest
