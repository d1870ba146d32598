// The capture tool's PNG encoders: every frame's file holds the bytes the serial writer makes,
// whatever the number of workers, and a file that fails stops the frames after it.
#include "tools/orvcapture/PngFile.h"
#include "tools/orvcapture/PngFramePool.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using OrvaneCapture::CPngFramePool;
using OrvaneCapture::SRgbaImage;

// Frame k: a gradient that moves with k, over noise, so that every frame's file differs.
void FillFrame(SRgbaImage& image, int k)
{
    image.Resize(48, 32);
    std::mt19937 random{static_cast<unsigned>(k)};
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.Row(y);
        for (int x = 0; x < image.width; ++x) {
            row[x * 4 + 0] = std::uint8_t(x * 5 + k * 3);
            row[x * 4 + 1] = std::uint8_t(y * 7 - k);
            row[x * 4 + 2] = std::uint8_t(random() % 16);
            row[x * 4 + 3] = 255;
        }
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FrameName(int k)
{
    return "frame_" + std::to_string(k) + ".png";
}

constexpr int kFrames = 40;

class PngFramePoolTest : public ::testing::TestWithParam<int> {
protected:
    OrvaneTest::TempDir m_Dir;
};

TEST_P(PngFramePoolTest, EveryFileEqualsTheSerialWritersFile)
{
    std::filesystem::create_directories(m_Dir / "pool");
    std::filesystem::create_directories(m_Dir / "serial");
    {
        CPngFramePool pool(GetParam());
        for (int k = 0; k < kFrames; ++k) {
            SRgbaImage& frame = pool.Acquire();
            FillFrame(frame, k);
            pool.Submit((m_Dir / "pool" / FrameName(k)).string());
        }
        EXPECT_TRUE(pool.Finish());
        EXPECT_FALSE(pool.Failed());
    }
    SRgbaImage image;
    for (int k = 0; k < kFrames; ++k) {
        FillFrame(image, k);
        const std::filesystem::path serial = m_Dir / "serial" / FrameName(k);
        ASSERT_TRUE(OrvaneCapture::WritePng(serial.string(), image));
        const std::string expected = ReadFile(serial);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(ReadFile(m_Dir / "pool" / FrameName(k)) == expected) << FrameName(k);
    }
}

// Frame 15 goes into a folder that does not exist: the frames before it are all written (in
// order, so none is missing), none after it is, and the failed path is reported.
TEST_P(PngFramePoolTest, AFailedFileStopsTheFramesAfterIt)
{
    constexpr int kFailing = 15;
    CPngFramePool pool(GetParam());
    for (int k = 0; k < kFrames && !pool.Failed(); ++k) {
        SRgbaImage& frame = pool.Acquire();
        FillFrame(frame, k);
        const std::filesystem::path folder = k == kFailing ? m_Dir / "missing" : m_Dir.Path();
        pool.Submit((folder / FrameName(k)).string());
    }
    EXPECT_FALSE(pool.Finish());
    EXPECT_EQ(pool.FailedPath(), (m_Dir / "missing" / FrameName(kFailing)).string());
    for (int k = 0; k < kFrames; ++k)
        EXPECT_EQ(std::filesystem::exists(m_Dir / FrameName(k)), k < kFailing) << FrameName(k);
}

INSTANTIATE_TEST_SUITE_P(Workers, PngFramePoolTest, ::testing::Values(1, 3, 8));

} // namespace
