/*
 * Gives the player's tests a private working directory, a controllable counter, generated scripts,
 * and ways to read back logs, the screen and JPEG files. A test built on the fixture first copies
 * modules or files into the directory, then starts a player from a script, and afterwards compares
 * the module log or the pixels. The player must be released before TearDown, which expects no
 * device and no archive to remain. The current directory and the counter source are process-wide
 * state, so the objects that replace them undo the change in their destructors.
 */
#include "tests/player/PlayerTestSupport.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>

#include <jpeglib.h>
#include <zlib.h>

namespace PlayerTest {

CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : m_Previous(std::filesystem::current_path())
{
    // Throws if the directory cannot be entered; the destructor then does not run, and there is
    // nothing to restore.
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory()
{
    // The error_code overload keeps the destructor from throwing; a failed return to the old
    // directory is ignored.
    std::error_code error;
    std::filesystem::current_path(m_Previous, error);
}

FakeClock::FakeClock(long long step) : m_Step(step)
{
    // The source keeps a pointer to this object, hence the deleted copies. At 1000 ticks a second
    // one tick is one millisecond, so Advance adds its argument unconverted.
    OrvSetCounterSource(&FakeClock::Read, this, 1000);
}

FakeClock::~FakeClock()
{
    OrvSetCounterSource(nullptr, nullptr, 0);
}

LONGLONG FakeClock::Read(void* context)
{
    FakeClock* clock = static_cast<FakeClock*>(context);
    // The step is added before the value is returned: with a step of 20 the first read gives
    // 1000020.
    clock->m_Ticks += clock->m_Step;
    return clock->m_Ticks;
}

std::string Script(const Settings& settings, const std::string& demo)
{
    std::string text = "<OrvaneScript>\n  <setupdesc>\n";
    for (const auto& [key, value] : settings)
        text += "    <property " + key + "=\"" + value + "\"/>\n";
    text += "  </setupdesc>\n  <demo>\n" + demo + "\n  </demo>\n</OrvaneScript>\n";
    return text;
}

Lines Containing(const Lines& lines, const std::string& text)
{
    Lines found;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

Lines Without(const Lines& lines, const std::string& text)
{
    Lines kept;
    for (const std::string& line : lines) {
        if (line.find(text) == std::string::npos)
            kept.push_back(line);
    }
    return kept;
}

HWND DeviceWindow()
{
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return nullptr;
    // Zeroed, so a failed query that fills nothing yields a null window.
    D3DDEVICE_CREATION_PARAMETERS creation{};
    device->GetCreationParameters(&creation);
    return creation.hFocusWindow;
}

std::vector<D3DCOLOR> ReadFrontBuffer(int* width, int* height)
{
    std::vector<D3DCOLOR> pixels;
    *width = 0;
    *height = 0;
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!device)
        return pixels;
    D3DDISPLAYMODE mode{};
    device->GetDisplayMode(&mode);
    IDirect3DSurface8* surface = nullptr;
    // GetFrontBuffer in Direct3D 8 copies into a 32-bit A8R8G8B8 surface as large as the display
    // mode, even when the device is windowed.
    if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &surface)))
        return pixels;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetFrontBuffer(surface)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        *width = static_cast<int>(mode.Width);
        *height = static_cast<int>(mode.Height);
        for (int y = 0; y < *height; ++y) {
            // Pitch counts bytes and may exceed width * 4, so the row is found in bytes before the
            // cast to pixels.
            const auto* row = reinterpret_cast<const D3DCOLOR*>(
                static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch);
            pixels.insert(pixels.end(), row, row + *width);
        }
        surface->UnlockRect();
    }
    surface->Release();
    return pixels;
}

namespace {

struct JpegErrors {
    // Must stay the first member: OnJpegError casts the library's pointer to it back to the whole
    // struct.
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    // The library's default handler ends the process, and a replacement must not return, so
    // control jumps back to ReadJpeg.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

} // namespace

JpegInfo ReadJpeg(const std::filesystem::path& path)
{
    JpegInfo info;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return info;

    jpeg_decompress_struct decompressor{};
    JpegErrors errors;
    decompressor.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = OnJpegError;
    // Declared before setjmp, so an error jump stays within its scope and the return still
    // destroys it.
    std::vector<unsigned char> pixels;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decompressor);
        std::fclose(file);
        // A fresh result, because locals changed after setjmp have indeterminate values once
        // longjmp has come back.
        return JpegInfo{};
    }
    jpeg_create_decompress(&decompressor);
    jpeg_stdio_src(&decompressor, file);
    jpeg_read_header(&decompressor, TRUE);
    if (decompressor.quant_tbl_ptrs[0])
        info.firstQuantValue = decompressor.quant_tbl_ptrs[0]->quantval[0];
    // Set after the header is read, which fills in the defaults, and before decompression starts;
    // it guarantees the three bytes per pixel that stride counts on.
    decompressor.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decompressor);
    info.width = static_cast<int>(decompressor.output_width);
    info.height = static_cast<int>(decompressor.output_height);
    const int stride = info.width * 3;
    pixels.resize(static_cast<std::size_t>(stride) * info.height);
    while (decompressor.output_scanline < decompressor.output_height) {
        JSAMPROW row = pixels.data() + decompressor.output_scanline * stride;
        jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    std::fclose(file);

    // For a 64x48 picture this is row 24, column 32: byte 24 * 192 + 96 = 4704.
    const unsigned char* centre = pixels.data() + (info.height / 2) * stride + (info.width / 2) * 3;
    info.centreRgb = (unsigned(centre[0]) << 16) | (unsigned(centre[1]) << 8) | centre[2];
    info.valid = true;
    return info;
}

// m_Dir is declared before m_Current, so it exists when its path is entered, and the old directory
// is restored before m_Dir is destroyed.
PlayerFixture::PlayerFixture() : m_Current(m_Dir.Path()) {}

void PlayerFixture::TearDown()
{
    MSG msg;
    // Empties the thread's message queue so that leftover messages do not reach the next test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr) << "a test left a device open";
    EXPECT_EQ(CFile::GetArchive(), nullptr) << "a test left an archive installed";
    // Runs even after a failed expectation above, so one test's archive does not carry over into
    // the next.
    CFile::SetArchive(nullptr);
}

void PlayerFixture::Install(const std::string& module, const std::string& fileName) const
{
    // Throws when the module is missing or the target name already exists.
    std::filesystem::copy_file(std::filesystem::path(ORV_TEST_MODULE_DIR) / (module + ".so"),
                               m_Dir / fileName);
}

Lines PlayerFixture::Log() const
{
    Lines lines;
    std::ifstream in(m_Dir / "player_log.txt");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void PlayerFixture::ClearLog() const
{
    std::error_code error;
    std::filesystem::remove(m_Dir / "player_log.txt", error);
}

PlayerPtr PlayerFixture::Start(const std::string& script, bool expected)
{
    // Exactly the script's bytes, without a terminator, freed after Init.
    std::unique_ptr<char[]> text(new char[script.size()]);
    std::copy(script.begin(), script.end(), text.get());
    PlayerPtr player(new CPlayer());
    EXPECT_EQ(player->Init(text.get(), static_cast<DWORD>(script.size())), expected) << script;
    return player;
}

} // namespace PlayerTest
