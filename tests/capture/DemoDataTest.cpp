// The pictures orvdemogen made for the sample demo (bin/data/) are what the engine's loaders
// read: 24-bit run-length TGA and JPEG of the sizes the script relies on, upright, alpha maps
// whose grey values mark what is seen, and sky-box faces that meet without a seam.
#include "tests/capture/CaptureRun.h"

#include "engine/orvcore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace OrvaneTest {
namespace {

using OrvaneEngine::CTextureManager;

struct SPictureCase {
    const char* file;
    int width;
    int height;
};

void PrintTo(const SPictureCase& c, std::ostream* os)
{
    *os << c.file;
}

const SPictureCase kPictures[] = {
    {"sky.jpg", 512, 512},        {"checker.tga", 256, 256},   {"logo.tga", 512, 128},
    {"logo_alpha.tga", 512, 128}, {"ball.jpg", 128, 128},      {"ball_alpha.jpg", 128, 128},
    {"flare.tga", 128, 128},      {"flare_alpha.tga", 64, 64}, {"panel_a.tga", 256, 256},
    {"panel_b.jpg", 256, 256},
    // The 3D part: the objects' images beside the scene, and the six faces of the sky box.
    {"scene/stone.tga", 256, 256}, {"scene/metal.jpg", 256, 256}, {"scene/scales.tga", 128, 128},
    {"scene/chrome.jpg", 128, 128}, {"sky/front.jpg", 512, 512},  {"sky/back.jpg", 512, 512},
    {"sky/left.jpg", 512, 512},    {"sky/right.jpg", 512, 512},   {"sky/up.jpg", 512, 512},
    {"sky/down.jpg", 512, 512},
};

std::string DataFile(const std::string& name)
{
    return (SampleDemoDir() / "data" / name).string();
}

struct SColourImage {
    std::unique_ptr<DWORD[]> pixels;
    int width = 0;
    int height = 0;

    DWORD At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

SColourImage LoadColour(const std::string& name)
{
    SColourImage image;
    void* pixels = name.ends_with(".tga")
        ? CTextureManager::LoadTGA(DataFile(name).c_str(), &image.width, &image.height, 0)
        : CTextureManager::LoadJPG(DataFile(name).c_str(), &image.width, &image.height, 0);
    image.pixels.reset(static_cast<DWORD*>(pixels));
    return image;
}

class DemoPicture : public ::testing::TestWithParam<SPictureCase> {};

TEST_P(DemoPicture, LoadsAtItsSize)
{
    const SPictureCase& c = GetParam();
    const std::string bytes = ReadBytes(DataFile(c.file));
    ASSERT_GT(bytes.size(), 18u) << DataFile(c.file)
                                 << " is missing: the sample demo is not assembled";
    if (std::string(c.file).ends_with(".tga")) {
        EXPECT_EQ(bytes[2], 10) << "not run-length true colour";
        EXPECT_EQ(bytes[16], 24) << "not 24 bits per pixel";
    } else {
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "no JPEG start marker";
    }
    const SColourImage image = LoadColour(c.file);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(SampleDemo, DemoPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

int Red(DWORD pixel) { return int((pixel >> 16) & 0xFF); }
int Green(DWORD pixel) { return int((pixel >> 8) & 0xFF); }
int Blue(DWORD pixel) { return int(pixel & 0xFF); }

TEST(DemoPictures, ChequerIsUprightWithAPaleTopLeftSquare)
{
    const SColourImage checker = LoadColour("checker.tga");
    ASSERT_NE(checker.pixels, nullptr);
    // Squares of 32 pixels: pale at the top left, teal beside and below it.
    EXPECT_GT(Red(checker.At(5, 5)), 200);
    EXPECT_LT(Red(checker.At(40, 5)), 60);
    EXPECT_LT(Red(checker.At(5, 40)), 60);
    EXPECT_GT(Red(checker.At(40, 40)), 200);
}

TEST(DemoPictures, SkyRunsFromNightBlueAtTheTopToOrangeAtTheBottom)
{
    const SColourImage sky = LoadColour("sky.jpg");
    ASSERT_NE(sky.pixels, nullptr);
    const DWORD top = sky.At(256, 2), bottom = sky.At(20, 509);
    EXPECT_GT(Blue(top), Red(top));
    EXPECT_GT(Red(bottom), Blue(bottom) + 100);
}

TEST(DemoPictures, PanelsShowTheirLetterOnTheirColour)
{
    const SColourImage a = LoadColour("panel_a.tga");
    const SColourImage b = LoadColour("panel_b.jpg");
    ASSERT_NE(a.pixels, nullptr);
    ASSERT_NE(b.pixels, nullptr);
    // Inside the frame, away from the letter: red for A, green for B.
    EXPECT_GT(Red(a.At(20, 128)), Green(a.At(20, 128)) + 80);
    EXPECT_GT(Green(b.At(20, 128)), Red(b.At(20, 128)) + 60);
    // The middle of the picture lies on A's crossbar and on B's middle bar: white.
    EXPECT_GT(Green(a.At(128, 128)), 200);
    EXPECT_GT(Red(b.At(128, 128)), 200);
    // Under the crossbar, between A's legs, the background shows again.
    EXPECT_LT(Green(a.At(128, 170)), 100);
}

TEST(DemoPictures, AlphaMapsAreClearOutsideAndSolidInside)
{
    struct SMapCase {
        const char* file;
        int insideX, insideY, outsideX, outsideY;
    };
    const SMapCase maps[] = {
        {"logo_alpha.tga", 38, 64, 2, 2},   // the left stroke of the O; the corner
        {"ball_alpha.jpg", 64, 64, 2, 2},   // the disc's centre; the corner
        {"flare_alpha.tga", 32, 32, 2, 2},  // the flare's core; the corner
    };
    for (const SMapCase& map : maps) {
        int width = 0, height = 0;
        void* (*load)(const char*, int*, int*, int) = std::string(map.file).ends_with(".tga")
            ? &CTextureManager::LoadTGA
            : &CTextureManager::LoadJPG;
        std::unique_ptr<unsigned char[]> alpha(
            static_cast<unsigned char*>(load(DataFile(map.file).c_str(), &width, &height, 1)));
        ASSERT_NE(alpha, nullptr) << map.file;
        EXPECT_GT(alpha[std::size_t(map.insideY) * width + map.insideX], 200) << map.file;
        EXPECT_LT(alpha[std::size_t(map.outsideY) * width + map.outsideX], 10) << map.file;
    }
}

// The sky box puts the front face's u = 0 edge against the right face's u = 1 edge (top to
// bottom alike), and the front face's top row against the up face's u = 1 column, running the
// other way. Along those edges the pictures show the same sky.
TEST(DemoPictures, SkyBoxFacesMeetWithoutASeam)
{
    const SColourImage front = LoadColour("sky/front.jpg");
    const SColourImage right = LoadColour("sky/right.jpg");
    const SColourImage up = LoadColour("sky/up.jpg");
    ASSERT_NE(front.pixels, nullptr);
    ASSERT_NE(right.pixels, nullptr);
    ASSERT_NE(up.pixels, nullptr);
    const int last = front.width - 1;
    const auto difference = [](DWORD a, DWORD b) {
        return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) +
            std::abs(Blue(a) - Blue(b));
    };
    double rightSeam = 0, upSeam = 0, acrossFront = 0;
    for (int i = 0; i <= last; ++i) {
        rightSeam += difference(front.At(0, i), right.At(last, i));
        upSeam += difference(front.At(i, 0), up.At(last, last - i));
        acrossFront += difference(front.At(0, i), front.At(last, i));
    }
    rightSeam /= front.width;
    upSeam /= front.width;
    acrossFront /= front.width;
    EXPECT_LT(rightSeam, 12.0);
    EXPECT_LT(upSeam, 12.0);
    // The two sides of one face differ: the test would see a seam where there is one.
    EXPECT_GT(acrossFront, 4 * rightSeam);
}

} // namespace
} // namespace OrvaneTest
