// Screenshots: the front buffer as a baseline JPEG, read back with libjpeg.
#include "JpegReader.h"
#include "RenderDeviceTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace RenderDeviceTest {
namespace {

namespace fs = std::filesystem;

// Draws known pictures with Direct3D clears, presents them, saves them with Screenshot and decodes
// the JPEG to compare size, colours and format. The order matters: Fill, DrawQuadrants and
// DrawDetail change only the back buffer, and Show must follow before a screenshot can contain
// them. Near absorbs the small colour changes of lossy coding, so samples are taken inside flat
// areas. The later tests cover names that can't be written, a device that is full and calls
// without an active device, where Screenshot has to return false.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

constexpr D3DCOLOR kTopLeft = 0xFFFF0000;
constexpr D3DCOLOR kTopRight = 0xFF00FF00;
constexpr D3DCOLOR kBottomLeft = 0xFF0000FF;
constexpr D3DCOLOR kBottomRight = 0xFFFFFF00;

// Whether two 0xRRGGBB colours agree within what JPEG coding changes in a flat area.
::testing::AssertionResult Near(unsigned actual, D3DCOLOR expected)
{
    // The limit applies to each channel separately: 0xFA0505 passes for red with differences of 5,
    // while 0xF00000 fails because 240 is 15 away from 255.
    const int tolerance = 12;
    // Shifts 0, 8 and 16 pick blue, green and red. The alpha byte of the expected D3DCOLOR is
    // never compared, since a decoded pixel has none.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << actual << " is not near " << (expected & 0xFFFFFF);
    }
    return ::testing::AssertionSuccess();
}

class ScreenshotTest : public CDeviceTest {
protected:
    void SetUp() override { Open(kWidth, kHeight, 0x0); }

    void TearDown() override
    {
        m_Device.reset();
        CDeviceTest::TearDown();
    }

    void Open(int width, int height, int flags)
    {
        m_Device = NewDevice();
        ASSERT_EQ(m_Device->Create(-1, width, height, flags, nullptr, nullptr), 1);
        // The pointer is used without a reference of its own and belongs to the device just
        // created, so each Open has to fetch it again.
        m_D3d = CRenderDevice::GetDirect3DDevice();
        m_Width = width;
        m_Height = height;
    }

    void Fill(LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR color)
    {
        // Right and bottom are exclusive, so neighbouring rectangles can share an edge value
        // without overlapping.
        const D3DRECT rect{left, top, right, bottom};
        m_D3d->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
    }

    void DrawQuadrants()
    {
        // Integer halves leave the extra pixel to the right and bottom parts: 97 x 33 gives w = 48
        // and h = 16, so the right side is 49 wide and the lower one 17 high, with no gap.
        const LONG w = m_Width / 2;
        const LONG h = m_Height / 2;
        Fill(0, 0, w, h, kTopLeft);
        Fill(w, 0, m_Width, h, kTopRight);
        Fill(0, h, w, m_Height, kBottomLeft);
        Fill(w, h, m_Width, m_Height, kBottomRight);
    }

    // Blocks of 8 x 8 pixels in sixteen colours in a scrambled order: detail that a lower
    // quality throws away.
    void DrawDetail()
    {
        // Blocks are collected by colour so that 16 Clear calls are enough for the 4800 blocks of
        // a 640 x 480 frame.
        std::vector<D3DRECT> rects[16];
        // A fixed seed gives the same picture on every run, which keeps the file size comparison
        // repeatable.
        unsigned seed = 12345;
        for (LONG y = 0; y < m_Height; y += 8) {
            for (LONG x = 0; x < m_Width; x += 8) {
                // The unsigned product wraps modulo 2^32 by design. The list index comes from bits
                // 16 to 19, because the low bits of such a generator repeat quickly. The first
                // step gives 3554416254, whose index is 12.
                seed = seed * 1103515245u + 12345u;
                rects[(seed >> 16) & 15].push_back(D3DRECT{x, y, x + 8, y + 8});
            }
        }
        for (unsigned colour = 0; colour < 16; ++colour) {
            // The multiplication binds first, then the mask, then the alpha. Colour 0 is black and
            // colour 15 gives 0xE38893, so the sixteen values are distinct and fit in 24 bits.
            const D3DCOLOR value = 0xFF000000 | (colour * 0x0F2B3Du & 0xFFFFFF);
            m_D3d->Clear(DWORD(rects[colour].size()), rects[colour].data(), D3DCLEAR_TARGET,
                         value, 1.0f, 0);
        }
    }

    void Show() { m_D3d->Present(nullptr, nullptr, nullptr, nullptr); }

    DevicePtr m_Device;
    IDirect3DDevice8* m_D3d = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    OrvaneTest::TempDir m_Dir;
};

TEST_F(ScreenshotTest, KnownFrameReadsBackTopRowFirst)
{
    DrawQuadrants();
    Show();
    const fs::path file = m_Dir / "shot.jpg";
    ASSERT_TRUE(m_Device->Screenshot(file.c_str(), 90));

    const std::optional<DecodedJpeg> image = DecodeJpeg(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, kWidth);
    EXPECT_EQ(image->height, kHeight);
    EXPECT_EQ(image->components, 3);
    EXPECT_FALSE(image->progressive);

    // Samples near the corners and at the quadrant centres catch a flipped or mirrored image as
    // well as swapped channels: upside down, the top left would be blue, and so it would with red
    // and blue exchanged.
    EXPECT_TRUE(Near(image->Rgb(2, 2), kTopLeft));
    EXPECT_TRUE(Near(image->Rgb(160, 120), kTopLeft));
    EXPECT_TRUE(Near(image->Rgb(kWidth - 3, 2), kTopRight));
    EXPECT_TRUE(Near(image->Rgb(480, 120), kTopRight));
    EXPECT_TRUE(Near(image->Rgb(2, kHeight - 3), kBottomLeft));
    EXPECT_TRUE(Near(image->Rgb(160, 360), kBottomLeft));
    EXPECT_TRUE(Near(image->Rgb(kWidth - 3, kHeight - 3), kBottomRight));
    EXPECT_TRUE(Near(image->Rgb(480, 360), kBottomRight));
}

TEST_F(ScreenshotTest, CaptureIsWhatWasPresented)
{
    // The red is only in the back buffer at this point, so a capture that read the back buffer
    // would fail the black check below.
    Fill(0, 0, kWidth, kHeight, 0xFFFF0000);
    const fs::path before = m_Dir / "before.jpg";
    ASSERT_TRUE(m_Device->Screenshot(before.c_str(), 90));
    std::optional<DecodedJpeg> image = DecodeJpeg(before);
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(image->Rgb(320, 240), 0x000000)) << "nothing was presented yet";

    Show();
    const fs::path after = m_Dir / "after.jpg";
    ASSERT_TRUE(m_Device->Screenshot(after.c_str(), 90));
    image = DecodeJpeg(after);
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(image->Rgb(320, 240), 0xFF0000));
}

TEST_F(ScreenshotTest, HigherQualityGivesAClearlyLargerFile)
{
    DrawDetail();
    Show();
    const fs::path fine = m_Dir / "q99.jpg";
    const fs::path coarse = m_Dir / "q50.jpg";
    // Both files come from the same presented frame, so quality is the only thing that differs
    // between them.
    ASSERT_TRUE(m_Device->Screenshot(fine.c_str(), 99));
    ASSERT_TRUE(m_Device->Screenshot(coarse.c_str(), 50));
    const auto fineSize = fs::file_size(fine);
    const auto coarseSize = fs::file_size(coarse);
    EXPECT_GT(fineSize, coarseSize * 2) << fineSize << " against " << coarseSize;
    EXPECT_TRUE(DecodeJpeg(fine));
    EXPECT_TRUE(DecodeJpeg(coarse));
}

TEST_F(ScreenshotTest, EveryQualityWritesABaselineFrame)
{
    DrawQuadrants();
    Show();
    // Below quality 25 libjpeg's tables exceed 8 bits unless they are forced to baseline.
    for (int quality : {1, 5, 50, 99, 100}) {
        const fs::path file = m_Dir / ("q" + std::to_string(quality) + ".jpg");
        ASSERT_TRUE(m_Device->Screenshot(file.c_str(), quality)) << quality;
        // libjpeg marks a sequential frame as 0xC1 when a quantization table needs 16 bits, so
        // 0xC0 shows that the tables stayed within 8 bits.
        EXPECT_EQ(FrameMarker(file), 0xC0) << "quality " << quality;
    }
}

TEST_F(ScreenshotTest, OddSizedWindowedDevice)
{
    // The device from SetUp is released before the next one is made. m_D3d is stale from here
    // until Open sets it again.
    m_Device.reset();
    // Neither side is a multiple of 8, so the last JPEG blocks are partial, and a row of 97 x 3 =
    // 291 bytes is not a multiple of 4, so confusing row length with a padded pitch would skew the
    // picture.
    Open(97, 33, 0x2);
    DrawQuadrants();
    Show();
    const fs::path file = m_Dir / "odd.jpg";
    ASSERT_TRUE(m_Device->Screenshot(file.c_str(), 95));
    const std::optional<DecodedJpeg> image = DecodeJpeg(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 97);
    EXPECT_EQ(image->height, 33);
    EXPECT_TRUE(Near(image->Rgb(4, 4), kTopLeft));
    EXPECT_TRUE(Near(image->Rgb(92, 28), kBottomRight));
}

TEST_F(ScreenshotTest, ExistingFileIsReplaced)
{
    const fs::path file = m_Dir / "old.jpg";
    m_Dir.WriteFile("old.jpg", std::string(200000, 'x'));
    DrawQuadrants();
    Show();
    ASSERT_TRUE(m_Device->Screenshot(file.c_str(), 80));
    // Overwriting only the start would leave the size at 200000. The decode alone could miss that,
    // since a JPEG reader can stop at the end marker and ignore the bytes after it.
    EXPECT_LT(fs::file_size(file), 200000u);
    EXPECT_TRUE(DecodeJpeg(file));
}

TEST_F(ScreenshotTest, AnyObjectSavesTheActiveDevicesFrame)
{
    DrawQuadrants();
    Show();
    // This object never had Create called on it. The picture has to come from the active device,
    // which is still m_Device.
    DevicePtr closed = NewDevice();
    const fs::path file = m_Dir / "other.jpg";
    ASSERT_TRUE(closed->Screenshot(file.c_str(), 90));
    const std::optional<DecodedJpeg> image = DecodeJpeg(file);
    ASSERT_TRUE(image);
    EXPECT_TRUE(Near(image->Rgb(160, 120), kTopLeft));
}

// The path is a function because the temporary directory exists only once the fixture has been
// built, after the table. Lambdas without captures convert to this plain pointer.
struct FailureCase {
    const char* name;
    std::string (*path)(const fs::path& dir);
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const FailureCase kFailureCases[] = {
    {"MissingDirectory", [](const fs::path& dir) { return (dir / "missing" / "s.jpg").string(); }},
    {"NameIsADirectory", [](const fs::path& dir) { return dir.string(); }},
    {"EmptyName", [](const fs::path&) { return std::string(); }},
};

class ScreenshotFailureTest : public ScreenshotTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScreenshotFailureTest, GivesFalseNoFileAndNoOutput)
{
    DrawQuadrants();
    Show();
    const std::string name = GetParam().path(m_Dir.Path());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const bool written = m_Device->Screenshot(name.c_str(), 90);
    // Both captures end before the first expectation, so that a failure message goes to the real
    // output and not into the captured text.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // An empty directory also rules out a partial or temporary file under another name.
    EXPECT_TRUE(fs::is_empty(m_Dir.Path())) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Names, ScreenshotFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenshotTest, WriteErrorReportsFailureAndThePlayGoesOn)
{
    struct stat before {};
    // Opening /dev/full works but writing to it reports a full disk, so this reaches the error
    // path after a successful open, unlike the bad names above.
    if (stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
        GTEST_SKIP() << "no /dev/full here";
    // Detail at quality 99 makes a large output, more than a small write buffer can hold back
    // until the file is closed.
    DrawDetail();
    Show();
    ::testing::internal::CaptureStderr();
    // The default error exit of libjpeg prints to stderr and ends the process, so both the empty
    // text and getting past this call count.
    const bool written = m_Device->Screenshot("/dev/full", 99);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(err, "");

    struct stat after {};
    ASSERT_EQ(stat("/dev/full", &after), 0) << "the device node must not be removed";
    EXPECT_TRUE(S_ISCHR(after.st_mode));

    // The process lives on and the next screenshot works.
    const fs::path file = m_Dir / "next.jpg";
    EXPECT_TRUE(m_Device->Screenshot(file.c_str(), 90));
    EXPECT_TRUE(DecodeJpeg(file));
}

TEST_F(ScreenshotTest, WithoutAnActiveDeviceNothingIsWritten)
{
    m_Device->Close();
    const fs::path file = m_Dir / "none.jpg";
    EXPECT_FALSE(m_Device->Screenshot(file.c_str(), 90));
    EXPECT_FALSE(fs::exists(file));
    // With no active device even a null name has to give false.
    EXPECT_FALSE(m_Device->Screenshot(nullptr, 90));
}

} // namespace
} // namespace RenderDeviceTest
