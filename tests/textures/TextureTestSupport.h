// Fixtures of the texture tests: TGA files built byte by byte, JPEG files made and decoded by
// libjpeg's own programs (cjpeg, djpeg), and decoded images owned by the test.
#pragma once

#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TextureTest {

// The 18-byte TGA header with the image-ID field and a zero-filled colour map after it.
struct TgaHeader {
    int imageType = 10;
    int depth = 24;
    int width = 0;
    int height = 0;
    int descriptor = 0;
    std::string id;
    int colourMapType = 0;
    int colourMapLength = 0;
    int colourMapBits = 0;

    std::string Bytes() const;
};

// Packets of 24-bit pixels given as 0xRRGGBB.
std::string RunPacket(int count, DWORD rgb);
std::string RawPacket(const std::vector<DWORD>& rgb);

// A colour image as the loaders give it, 0xAARRGGBB per pixel, rows from the top.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

// Calls LoadTGA or LoadJPG (colour mode) on the file and takes the result. loaded is false when
// the loader gave null; sizeWritten tells whether it wrote width or height.
struct LoadResult {
    bool loaded = false;
    bool sizeWritten = false;
    ColourImage image;
};
LoadResult LoadTgaFile(const std::filesystem::path& file);
LoadResult LoadJpgFile(const std::filesystem::path& file);

// Writes the bytes to a file of the directory and loads it with LoadTGA.
LoadResult LoadTgaBytes(const OrvaneTest::TempDir& dir, const std::string& bytes);

// Whether cjpeg and djpeg (libjpeg-turbo-progs) can be run.
bool HaveJpegTools();
// Encodes width x height pixels (3 bytes RGB, or 1 byte grey when grey is set) with cjpeg and
// its options into the file; false when cjpeg failed.
bool EncodeJpeg(const std::filesystem::path& file, int width, int height,
                const std::vector<unsigned char>& samples, bool grey, const std::string& options);
// Decodes the file with djpeg forced to RGB output, as 0xFFRRGGBB pixels; false on failure.
bool DecodeWithDjpeg(const std::filesystem::path& file, ColourImage& image);

// Pixels of an RGB test picture: gradients and blocks, so that any misplaced row, column or
// channel shows.
std::vector<unsigned char> TestPictureRgb(int width, int height);

std::string ReadFileBytes(const std::filesystem::path& file);

} // namespace TextureTest
