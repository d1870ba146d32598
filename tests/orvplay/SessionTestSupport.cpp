/*
 * Builds the small scripts and images that the live session tests save, runs a session over them
 * and reads back the picture it shows. A test saves its files first, then starts the session and
 * steps it by frames; a later save is what the session's next check finds. The fixture holds the
 * temporary folder, the session and a count of saves from which the file times are made. Pictures
 * are read from the static render device, not through the session, so they show what was last
 * presented.
 */
#include "tests/orvplay/SessionTestSupport.h"

#include "engine/orvcore.h"

#include <chrono>
#include <cstdio>

namespace OrvplayTest {

using namespace OrvaneEngine;
namespace fs = std::filesystem;

std::string Script(const std::string& demo, const std::string& setup)
{
    // Both parts go in as they are, without escaping, so the caller brings whole lines with their
    // line ends. The size of 64 by 48 is what the tests' pixel positions rest on.
    return "<OrvaneScript>\n"
           "  <setupdesc>\n"
           "    <property width=\"64\"/>\n"
           "    <property height=\"48\"/>\n" +
           setup +
           "  </setupdesc>\n"
           "  <demo>\n" +
           demo +
           "  </demo>\n"
           "</OrvaneScript>\n";
}

std::string ClearLayer(float start, float end, const std::string& colour)
{
    // The effect's times count from the start of its layer: for a layer from 5 to 10 the effect
    // runs from 0 to 5. Text beyond 511 characters would be cut off, so the colour must stay
    // short.
    char text[512];
    std::snprintf(text, sizeof(text),
                  "    <layer start=\"%g\" end=\"%g\">\n"
                  "      <effect name=\"std.fx.clearscreen\" start=\"0\" end=\"%g\">\n"
                  "        <property clearop=\"3\"/>\n"
                  "        <property color=\"%s\"/>\n"
                  "      </effect>\n"
                  "    </layer>\n",
                  start, end, end - start, colour.c_str());
    return text;
}

// Image type 10 (run-length RGB), 24 bits, rows from the top: runs of at most 128 pixels.
std::string RleTga(int width, int height, unsigned char red, unsigned char green,
                   unsigned char blue)
{
    // The fields left at zero say that there is no image id and no colour map. Sizes are stored
    // low byte first in 16 bits, so neither may exceed 65535.
    std::string file(18, '\0');
    file[2] = 10;
    file[12] = static_cast<char>(width & 0xFF);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xFF);
    file[15] = static_cast<char>(height >> 8);
    file[16] = 24;
    file[17] = 0x20;
    for (long left = static_cast<long>(width) * height; left > 0;) {
        const long run = left < 128 ? left : 128;
        // The top bit marks a run and the other seven hold its length less one. An 8 by 8 image is
        // one run of 64, with 0xBF as its first byte; 16 by 16 takes two runs of 128, each
        // starting with 0xFF.
        file += static_cast<char>(0x80 | (run - 1));
        // TGA stores a pixel as blue, green, red.
        file += static_cast<char>(blue);
        file += static_cast<char>(green);
        file += static_cast<char>(red);
        left -= run;
    }
    return file;
}

// Returns an empty image, of width 0, when there is no device or a step fails; CentreColour tests
// for that.
OrvaneTest::RgbaImage FrontBuffer()
{
    OrvaneTest::RgbaImage image;
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return image;
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(&mode);
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
        return image;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetFrontBuffer(surface)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        std::vector<std::uint32_t> pixels;
        for (UINT y = 0; y < mode.Height; ++y) {
            // Pitch is in bytes and may be more than the width times four, so the rows are found
            // by byte offset and copied one by one without their padding.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch);
            pixels.insert(pixels.end(), row, row + mode.Width);
        }
        surface->UnlockRect();
        image = OrvaneTest::ImageFromArgb(static_cast<int>(mode.Width),
                                          static_cast<int>(mode.Height), pixels.data(), true);
    }
    surface->Release();
    return image;
}

unsigned CentreColour()
{
    const OrvaneTest::RgbaImage image = FrontBuffer();
    // No real colour has its top byte set, so this value marks a missing picture in a failure
    // message.
    if (image.width == 0)
        return 0xFFFFFFFFu;
    const std::uint8_t* pixel = image.At(image.width / 2, image.height / 2);
    return (unsigned(pixel[0]) << 16) | (unsigned(pixel[1]) << 8) | pixel[2];
}

bool Near(unsigned a, unsigned b, int tolerance)
{
    // Channels are compared one by one, since as plain numbers 0x0000FF and 0x000100 would be
    // neighbours. The tolerance is inclusive: with 8, 0x0800F7 is near 0x0000FF.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        if (x - y > tolerance || y - x > tolerance)
            return false;
    }
    return true;
}

SessionFixture::SessionFixture() : m_PreviousDirectory(fs::current_path()) {}

SessionFixture::~SessionFixture()
{
    // The session ends while its folder still exists, and the working directory is put back before
    // the folder member is destroyed. The error code keeps the destructor from throwing.
    m_Session.reset();
    std::error_code error;
    fs::current_path(m_PreviousDirectory, error);
}

void SessionFixture::Save(const std::string& name, const std::string& bytes)
{
    const fs::path path = m_Dir / name;
    fs::create_directories(path.parent_path());
    m_Dir.WriteFile(name, bytes);
    ++m_Saves;
    // Quick saves could get equal file times and go unnoticed. The count pushes each one further
    // on: the first is dated a second ahead, the second two seconds ahead.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(m_Saves));
}

void SessionFixture::StartSession(OrvanePlay::SSessionOptions options)
{
    // These four settings are forced whatever the caller passes; the others, such as start or
    // noSound, are kept. Fixed steps make the frame times repeatable, and the hidden overlay
    // leaves only the demo in the picture.
    options.demoDir = m_Dir.Path().string();
    options.pluginDir = ORV_BIN_DIR;
    options.fixedStep = true;
    options.showOverlay = false;
    m_Session = std::make_unique<CLiveSession>(options);
    ASSERT_EQ(m_Session->Start(), OrvanePlay::StartResult::Started);
}

void SessionFixture::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        m_Session->Frame();
}

void SessionFixture::SaveImage(const std::string& name) const
{
    OrvaneTest::SaveTestImage("orvplay_" + name, FrontBuffer());
}

} // namespace OrvplayTest
