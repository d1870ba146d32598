// MakeAlpha (grey map of a colour image) and Combine (a map scaled into the image's alpha).
#include "engine/render/TextureManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using OrvaneEngine::CTextureManager;

namespace {

// Puts all the colours into a one-row image, so that map byte i belongs to case i. The expected
// bytes are truncated products, not rounded ones: 84.15 gives 84 and 31.68 gives 31.
TEST(MakeAlpha, WeighsTheChannelSumByPointThreeThree)
{
    struct Case {
        DWORD pixel;
        unsigned char alpha;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 252}, // 765 x 0.33, not 255
        {0xFF000000, 0},
        {0xFF646464, 99},  // R, G, B 100
        {0x00FFFFFF, 252}, // the alpha byte plays no part
        {0xFFFF0000, 84},  // red alone: 84.15
        {0xFF00FF00, 84},
        {0xFF0000FF, 84},
        {0xFF010101, 0},   // 0.99 truncates to 0
        {0xFF020101, 1},   // 1.32
        {0xFF102030, 31},  // 96 x 0.33 = 31.68
    };
    std::vector<DWORD> image;
    for (const Case& c : cases)
        image.push_back(c.pixel);
    unsigned char* map = CTextureManager::MakeAlpha(image.data(), int(image.size()), 1);
    ASSERT_NE(nullptr, map);
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_EQ(cases[i].alpha, map[i]) << "pixel " << std::hex << cases[i].pixel;
    // The map comes from new[] and belongs to the caller, so each successful call needs this
    // delete[].
    delete[] map;
}

// Uses different width and height and a pattern whose two rows differ, so that swapped axes or
// rows in reverse order would change the byte sequence.
TEST(MakeAlpha, KeepsTheLayoutOfTheImage)
{
    const DWORD image[6] = {0xFFFFFFFF, 0, 0xFF646464, 0xFF646464, 0, 0xFFFFFFFF};
    unsigned char* map = CTextureManager::MakeAlpha(image, 3, 2);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ((std::vector<unsigned char>{252, 0, 99, 99, 0, 252}),
              std::vector<unsigned char>(map, map + 6));
    delete[] map;
}

// No map is allocated for a refused call, so there is nothing to delete here. The size -1 checks
// that negative values are refused as well as zero.
TEST(MakeAlpha, RefusesNullImagesAndEmptySizes)
{
    const DWORD pixel = 0xFFFFFFFF;
    EXPECT_EQ(nullptr, CTextureManager::MakeAlpha(nullptr, 1, 1));
    EXPECT_EQ(nullptr, CTextureManager::MakeAlpha(&pixel, 0, 1));
    EXPECT_EQ(nullptr, CTextureManager::MakeAlpha(&pixel, 1, 0));
    EXPECT_EQ(nullptr, CTextureManager::MakeAlpha(&pixel, -1, 1));
}

// An image of distinct colours with alpha 0, and a map whose byte at (x, y) is y * 16 + x.
std::vector<DWORD> ColourImage(int width, int height)
{
    std::vector<DWORD> image(size_t(width) * height);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = DWORD(0x00102030 + i * 0x010101);
    return image;
}

std::vector<unsigned char> NumberedMap(int width, int height)
{
    std::vector<unsigned char> map;
    // Row in the high four bits and column in the low four keep the bytes distinct up to 16 x 16,
    // so a wrong alpha tells which cell was read: 0x21 is column 1 of row 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            map.push_back(static_cast<unsigned char>(y * 16 + x));
    return map;
}

// One image and map size with the expected sampling. sourceColumns needs width entries and
// sourceRows needs height entries, because the test indexes them without a check.
struct CombineCase {
    const char* what;
    int width, height, mapWidth, mapHeight;
    std::vector<int> sourceColumns; // the map column each image column takes
    std::vector<int> sourceRows;    // the map row each image row takes
};

TEST(Combine, SamplesTheMapNearestNeighbourWithAccumulatedSteps)
{
    // The map position is a running sum of map size / image size, truncated. For 5 columns from 2
    // the step is 0.4, and 0, 0.4, 0.8, 1.2, 1.6 give columns 0, 0, 0, 1, 1.
    const CombineCase cases[] = {
        {"4 x 4 from 2 x 2: each byte over a 2 x 2 block", 4, 4, 2, 2, {0, 0, 1, 1},
         {0, 0, 1, 1}},
        {"4 x 4 from 8 x 8: every second byte from (0, 0)", 4, 4, 8, 8, {0, 2, 4, 6},
         {0, 2, 4, 6}},
        {"same size", 3, 2, 3, 2, {0, 1, 2}, {0, 1}},
        {"one map byte over the image", 3, 2, 1, 1, {0, 0, 0}, {0, 0}},
        {"5 x 3 from 2 x 3", 5, 3, 2, 3, {0, 0, 0, 1, 1}, {0, 1, 2}},
        // The single-precision step 2/24 added up twelve times stays below 1, so column 12
        // still takes map column 0; likewise 3/18 added twelve times stays below 2.
        {"24 x 18 from 2 x 3", 24, 18, 2, 3,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DWORD> image = ColourImage(c.width, c.height);
        // Combine works in place, so a copy is needed to show that the lower 24 bits were left
        // alone.
        const std::vector<DWORD> before = image;
        const std::vector<unsigned char> map = NumberedMap(c.mapWidth, c.mapHeight);
        ASSERT_TRUE(CTextureManager::Combine(image.data(), c.width, c.height, map.data(),
                                             c.mapWidth, c.mapHeight));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                DWORD pixel = image[size_t(y) * c.width + x];
                DWORD expectedAlpha = map[size_t(c.sourceRows[y]) * c.mapWidth +
                                          c.sourceColumns[x]];
                EXPECT_EQ(expectedAlpha, pixel >> 24) << "at (" << x << ", " << y << ")";
                EXPECT_EQ(before[size_t(y) * c.width + x] & 0xFFFFFF, pixel & 0xFFFFFF)
                    << "colour changed at (" << x << ", " << y << ")";
            }
        }
    }
}

// The map byte takes the place of the old alpha and is not multiplied with it: 0xFF becomes 0x10
// and 0x80 becomes 0x00, with the colours intact.
TEST(Combine, ReplacesAnAlphaThatWasThere)
{
    DWORD image[2] = {0xFF112233, 0x80445566};
    const unsigned char map[2] = {0x10, 0x00};
    ASSERT_TRUE(CTextureManager::Combine(image, 2, 1, map, 2, 1));
    EXPECT_EQ(0x10112233u, image[0]);
    EXPECT_EQ(0x00445566u, image[1]);
}

// Each case spoils a single argument and leaves the other five valid, so a missing check for that
// argument cannot hide behind another one.
TEST(Combine, RefusesNullPointersAndEmptySizesChangingNothing)
{
    struct Case {
        bool image, map;
        int width, height, mapWidth, mapHeight;
    };
    const Case cases[] = {
        {false, true, 2, 2, 2, 2}, {true, false, 2, 2, 2, 2}, {true, true, 0, 2, 2, 2},
        {true, true, 2, 0, 2, 2},  {true, true, 2, 2, 0, 2},  {true, true, 2, 2, 2, 0},
        {true, true, -2, 2, 2, 2}, {true, true, 2, 2, 2, -1},
    };
    for (const Case& c : cases) {
        DWORD image[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
        const unsigned char map[4] = {1, 2, 3, 4};
        EXPECT_FALSE(CTextureManager::Combine(c.image ? image : nullptr, c.width, c.height,
                                              c.map ? map : nullptr, c.mapWidth, c.mapHeight));
        // The first and last pixels stand for the whole image. In the case that passes a null
        // image they are unchanged in any event.
        EXPECT_EQ(0x11111111u, image[0]);
        EXPECT_EQ(0x44444444u, image[3]);
    }
}

} // namespace
