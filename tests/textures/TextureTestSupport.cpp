/*
 * Builds TGA files as byte strings, passes image files through the engine's loaders and runs the
 * external JPEG tools. A fixture starts with the header bytes, packets are appended to it, and the
 * result goes to disk before LoadWith calls the loader and copies its array into a LoadResult. The
 * JPEG helpers exchange binary PNM files with cjpeg and djpeg, written beside the JPEG and left
 * there.
 */
#include "tests/textures/TextureTestSupport.h"

#include "engine/render/TextureManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using OrvaneEngine::CTextureManager;

namespace TextureTest {

namespace {

// Low byte first, as TGA stores its words: 8193 (0x2001) becomes 01 20. Bits above the sixteenth
// are lost.
void PutWord(std::string& bytes, int value)
{
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8 & 0xFF));
}

void PutPixel(std::string& bytes, DWORD rgb)
{
    bytes.push_back(char(rgb & 0xFF));       // blue
    bytes.push_back(char(rgb >> 8 & 0xFF));  // green
    bytes.push_back(char(rgb >> 16 & 0xFF)); // red
}

// Negative, so it can't be mistaken for a real size; LoadWith compares against it to see whether
// the loader stored anything.
constexpr int kUnwritten = -12345;

using Loader = void* (*)(const char*, int*, int*, int);

LoadResult LoadWith(Loader loader, const std::filesystem::path& file)
{
    LoadResult result;
    int width = kUnwritten;
    int height = kUnwritten;
    auto* pixels = static_cast<DWORD*>(loader(file.string().c_str(), &width, &height, 0));
    // Taken before the null check, so a refused file also shows whether its size outputs were
    // touched.
    result.sizeWritten = width != kUnwritten || height != kUnwritten;
    if (pixels != nullptr) {
        result.loaded = true;
        result.image.width = width;
        result.image.height = height;
        // A negative size cast to size_t would give a huge range; this also covers sizes still at
        // kUnwritten.
        if (width > 0 && height > 0)
            result.image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
        delete[] pixels;
    }
    return result;
}

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::filesystem::path& file)
{
    return "'" + file.string() + "'";
}

} // namespace

// Fields follow file order, and the ID must come before the colour map. The ID length has one
// byte, so id may hold at most 255 characters.
std::string TgaHeader::Bytes() const
{
    std::string bytes;
    bytes.push_back(char(id.size()));
    bytes.push_back(char(colourMapType));
    bytes.push_back(char(imageType));
    PutWord(bytes, 0); // first colour-map entry
    PutWord(bytes, colourMapLength);
    bytes.push_back(char(colourMapBits));
    PutWord(bytes, 0); // x origin
    PutWord(bytes, 0); // y origin
    PutWord(bytes, width);
    PutWord(bytes, height);
    bytes.push_back(char(depth));
    bytes.push_back(char(descriptor));
    bytes += id;
    // Entries take whole bytes: three of 15 bits need 3 * 2 = 6 bytes. The filler is 0x55, not
    // zero.
    bytes.append(static_cast<size_t>(colourMapLength) * ((colourMapBits + 7) / 8), '\x55');
    return bytes;
}

// The top bit marks a run and the low seven hold count - 1, so count must be 1 to 128: 5 gives
// 0x84.
std::string RunPacket(int count, DWORD rgb)
{
    std::string bytes(1, char(0x80 | (count - 1)));
    PutPixel(bytes, rgb);
    return bytes;
}

// Takes 1 to 128 pixels; an empty list would wrap the count byte to 0xFF, a run header.
std::string RawPacket(const std::vector<DWORD>& rgb)
{
    std::string bytes(1, char(rgb.size() - 1));
    for (DWORD pixel : rgb)
        PutPixel(bytes, pixel);
    return bytes;
}

LoadResult LoadTgaFile(const std::filesystem::path& file)
{
    return LoadWith(CTextureManager::LoadTGA, file);
}

LoadResult LoadJpgFile(const std::filesystem::path& file)
{
    return LoadWith(CTextureManager::LoadJPG, file);
}

LoadResult LoadTgaBytes(const OrvaneTest::TempDir& dir, const std::string& bytes)
{
    dir.WriteFile("fixture.tga", bytes);
    return LoadTgaFile(dir / "fixture.tga");
}

bool HaveJpegTools()
{
    return Run("cjpeg -version") && Run("djpeg -version");
}

bool EncodeJpeg(const std::filesystem::path& file, int width, int height,
                const std::vector<unsigned char>& samples, bool grey, const std::string& options)
{
    std::filesystem::path source = file;
    source += grey ? ".pgm" : ".ppm";
    {
        // The inner block closes the stream, so the samples are on disk before cjpeg opens the
        // file.
        std::ofstream out(source, std::ios::binary);
        out << (grey ? "P5" : "P6") << '\n' << width << ' ' << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size()));
    }
    // The options stay unquoted so that the shell splits them into separate arguments.
    return Run("cjpeg " + options + " -outfile " + Quoted(file) + " " + Quoted(source));
}

bool DecodeWithDjpeg(const std::filesystem::path& file, ColourImage& image)
{
    std::filesystem::path output = file;
    output += ".djpeg.ppm";
    if (!Run("djpeg -rgb -pnm -outfile " + Quoted(output) + " " + Quoted(file)))
        return false;
    std::ifstream in(output, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    // Skipping more white space here could swallow samples whose values happen to be white-space
    // codes.
    in.get(); // the single white space before the samples
    if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0)
        return false;
    std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // A short read sets the fail state, so truncated output is refused.
    if (!in)
        return false;
    image.pixels.clear();
    for (size_t i = 0; i < rgb.size(); i += 3)
        image.pixels.push_back(0xFF000000u | DWORD(rgb[i]) << 16 | DWORD(rgb[i + 1]) << 8 |
                               rgb[i + 2]);
    return true;
}

std::vector<unsigned char> TestPictureRgb(int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue alternates between 200 and 40 in 8 x 8 blocks, while red grows to the right and
            // green downwards.
            bool block = ((x / 8) + (y / 8)) % 2 == 0;
            rgb.push_back(static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1)));
            rgb.push_back(static_cast<unsigned char>(y * 255 / (height > 1 ? height - 1 : 1)));
            rgb.push_back(block ? 200 : 40);
        }
    }
    return rgb;
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace TextureTest
