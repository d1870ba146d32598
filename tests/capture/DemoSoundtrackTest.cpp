// The soundtrack orvdemogen made for the sample demo (bin/data/soundtrack.wav) and the script
// lines that play it: a 40-second 16-bit stereo WAV at 44.1 kHz that loops without a click,
// faded by the volume effect; its second half, under the 3D part, is music of its own.
#include "tests/capture/CaptureRun.h"

#include "player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace OrvaneTest {
namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

TEST(DemoSoundtrack, IsFortySecondsOfStereoMusicThatLoopsWithoutAClick)
{
    const std::string bytes = ReadBytes(SampleDemoDir() / "data/soundtrack.wav");
    ASSERT_GT(bytes.size(), 44u) << "no soundtrack: the sample demo is not assembled";
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Little(bytes, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Little(bytes, 22, 2), 2u) << "channels";
    EXPECT_EQ(Little(bytes, 24, 4), 44100u) << "rate";
    EXPECT_EQ(Little(bytes, 34, 2), 16u) << "bits";
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const std::uint32_t dataSize = Little(bytes, 40, 4);
    ASSERT_EQ(dataSize, bytes.size() - 44);
    EXPECT_EQ(dataSize, 40u * 44100u * 4u);

    std::vector<std::int16_t> samples(dataSize / 2);
    std::memcpy(samples.data(), bytes.data() + 44, dataSize);
    const std::size_t frames = samples.size() / 2;
    int peak = 0;
    int largestStep = 0;
    long long sidesDiffer = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::abs(int(samples[2 * i])), std::abs(int(samples[2 * i + 1]))});
        if (i > 0)
            largestStep = std::max(largestStep, std::abs(samples[2 * i] - samples[2 * i - 2]));
        sidesDiffer += samples[2 * i] != samples[2 * i + 1];
    }
    // Loud, a little below full scale, really stereo.
    EXPECT_NEAR(peak, int(0.8 * 32767), 2);
    EXPECT_GT(sidesDiffer, (long long)frames / 2);
    // From the last frame back to the first is no bigger a step than any inside the music.
    EXPECT_LE(std::abs(samples[0] - samples[2 * (frames - 1)]), largestStep);
    // The second half is not the first again.
    const std::size_t half = frames / 2;
    long long halvesDiffer = 0;
    for (std::size_t i = 0; i < half; ++i)
        halvesDiffer += std::abs(samples[2 * i] - samples[2 * (half + i)]) > 1000;
    EXPECT_GT(halvesDiffer, (long long)half / 4);
    // Every second has sound: no gap in the tune.
    for (std::size_t second = 0; second < 40; ++second) {
        int loudest = 0;
        for (std::size_t i = second * 44100; i < (second + 1) * 44100; ++i)
            loudest = std::max(loudest, std::abs(int(samples[2 * i])));
        EXPECT_GT(loudest, 3000) << "second " << second;
    }
}

TEST(DemoSoundtrack, TheScriptPlaysItAsAStream)
{
    const std::string script = ReadBytes(SampleDemoDir() / "plinde.dll");
    ASSERT_FALSE(script.empty()) << "no script: the sample demo is not assembled";
    OrvaneEngine::CPlayer* player = new OrvaneEngine::CPlayer();
    ASSERT_TRUE(player->ReadConfig(script.data(), DWORD(script.size())));
    const OrvaneEngine::CPlayerConfig& config = player->GetConfig();
    ASSERT_NE(config.audioFile, nullptr);
    // A WAV stream: the master volume that the fade sets scales streams, not modules.
    EXPECT_STREQ(config.audioFile, "data/soundtrack.wav");
    EXPECT_NE(config.audioAdapter, -2) << "the music is switched off";
    EXPECT_NE(script.find("std.fx.volume"), std::string::npos);
    player->Release();
}

} // namespace
} // namespace OrvaneTest
