/*
 * Finds out why an image does not load by first running the texture manager's own decoder on its
 * bytes, and reads headers only when that fails. Check picks the decoder from the extension; a
 * decoded image is freed at once and gives an empty reason. After a failure the first bytes may
 * show another format, otherwise TgaReason or JpegReason tests the header fields in turn and
 * returns the first one that rules the file out. When no field does, they answer "cut short or
 * damaged", because the decoder has already refused the data.
 */
#include "tools/orvcheck/ImageDiagnosis.h"

#include "engine/render/TextureManager.h"

#include <cstring>
#include <strings.h>

namespace OrvaneCheck {

using OrvaneEngine::CTextureManager;

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr int kTgaRunLengthTrueColour = 10;

// The extension from the last dot after the last separator, as the texture manager takes it.
std::string Extension(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot in a folder name does not count: in "demo.v2/wall" the dot is at 4 and the slash at 7,
    // so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return name.substr(dot);
}

const char* TgaTypeName(int type)
{
    switch (type) {
    case 0:
        return "no image data";
    case 1:
        return "colour-mapped";
    case 2:
        return "uncompressed true-colour";
    case 3:
        return "uncompressed grey";
    case 9:
        return "run-length encoded colour-mapped";
    case 11:
        return "run-length encoded grey";
    // Type 10 has no case because TgaReason asks for a name only after ruling 10 out.
    default:
        return "not a TGA image type";
    }
}

int Word16(const unsigned char* bytes)
{
    // TGA stores words low byte first: the bytes 80 02 give 0x80 | 0x0200 = 640.
    return bytes[0] | bytes[1] << 8;
}

int BigWord16(const unsigned char* bytes)
{
    // JPEG stores words high byte first: 640 is the bytes 02 80.
    return bytes[0] << 8 | bytes[1];
}

std::string PixelCount(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool TooLarge(long long width, long long height)
{
    // Two 16-bit sides can reach 65535 x 65535 = 4294836225, which overflows a 32-bit int, hence
    // long long. An image of exactly the limit passes.
    return width * height > CTextureManager::MAX_IMAGE_PIXELS;
}

const std::string kTooLarge = " pixels, more than the texture loaders take (8192 x 8192)";

// A frame header: SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

// What a JPEG frame header says against the decoder: components, precision, size.
std::string FrameReason(const unsigned char* segment, std::size_t length)
{
    // The segment starts at its two length bytes, so precision, height, width and component count
    // fill bytes 2 to 7. With fewer than 8 bytes the reads below would leave the segment.
    if (length < 8)
        return "its frame header is cut short: the file is damaged";
    const int precision = segment[2];
    const int height = BigWord16(segment + 3);
    const int width = BigWord16(segment + 5);
    const int components = segment[7];
    if (components != 1 && components != 3)
        return "it has " + std::to_string(components) +
               " colour components (CMYK or another kind): only grey and colour JPEG files load";
    if (precision != 8)
        return "it has " + std::to_string(precision) + "-bit samples: only 8-bit JPEG files load";
    if (width == 0 || height == 0)
        return "its frame header gives no size (" + PixelCount(width, height) + ")";
    if (TooLarge(width, height))
        return "it is " + PixelCount(width, height) + kTooLarge;
    return "the JPEG decoder stops inside it: it is cut short or damaged";
}

} // namespace

std::string CImageDiagnosis::ExtensionReason(const std::string& name)
{
    const std::string extension = Extension(name);
    if (strcasecmp(extension.c_str(), ".tga") == 0 || strcasecmp(extension.c_str(), ".jpg") == 0)
        return std::string();
    return "only .jpg and .tga files load (the loader goes by the name's extension)";
}

std::string CImageDiagnosis::Check(const std::string& name, const void* data, std::size_t size,
                                   int* width, int* height)
{
    const std::string extension = Extension(name);
    const bool tga = strcasecmp(extension.c_str(), ".tga") == 0;
    const bool jpeg = strcasecmp(extension.c_str(), ".jpg") == 0;
    if (!tga && !jpeg)
        return ExtensionReason(name);
    // This has to come before the cast: a DWORD has 32 bits and would drop the upper part of a
    // larger size.
    if (size > 0xFFFFFFFFu)
        return "it is larger than 4 GB";

    const DWORD bytes = static_cast<DWORD>(size);
    DWORD* image = tga ? CTextureManager::DecodeTGA(data, bytes, width, height)
                       : CTextureManager::DecodeJPG(data, bytes, width, height);
    if (image) {
        // Only the success and the size left in width and height are wanted; the pixels are this
        // function's to free.
        delete[] image;
        return std::string();
    }
    const auto* header = static_cast<const unsigned char*>(data);
    const std::string format = KnownFormat(header, size);
    // A real JPEG named ".jpg" goes on to JpegReason, while one named ".tga" is answered here. TGA
    // data has no signature that KnownFormat could test, so under a ".jpg" name it falls through
    // to JpegReason, which misses the start marker.
    if (!format.empty() && !(jpeg && format == "a JPEG file"))
        return "it is " + format + ", but its name ends in " + extension +
               ": the loader goes by the extension";
    return tga ? TgaReason(header, size) : JpegReason(header, size);
}

std::string CImageDiagnosis::KnownFormat(const unsigned char* bytes, std::size_t size)
{
    // Each test compares the size first, so a short file is not read past its end. "BM" is only
    // two letters, so a BMP must also have the 14 bytes of its file header.
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return "a JPEG file";
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1A\n", 8) == 0)
        return "a PNG file";
    if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
        return "a GIF file";
    if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M')
        return "a BMP file";
    return std::string();
}

std::string CImageDiagnosis::TgaReason(const unsigned char* bytes, std::size_t size)
{
    // This one length test covers the reads below, which go no further than byte 16.
    if (!bytes || size < kTgaHeaderSize)
        return "it is shorter than a TGA header (18 bytes)";
    const int type = bytes[2];
    if (type != kTgaRunLengthTrueColour)
        return "it is a TGA of image type " + std::to_string(type) + " (" + TgaTypeName(type) +
               "): only run-length encoded true-colour TGA files (type 10) load";
    if (bytes[16] != 24)
        return "it has " + std::to_string(bytes[16]) +
               " bits per pixel: only 24-bit TGA files load (save without an alpha channel and "
               "give the alpha as an alphafilename)";
    const int width = Word16(bytes + 12);
    const int height = Word16(bytes + 14);
    if (width == 0 || height == 0)
        return "it has no pixels (" + PixelCount(width, height) + ")";
    if (TooLarge(width, height))
        return "it is " + PixelCount(width, height) + kTooLarge;
    return "its pixel data ends before the image is complete: it is cut short or damaged";
}

std::string CImageDiagnosis::JpegReason(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return "it is not a JPEG file (it does not start with a JPEG marker)";
    std::size_t at = 2;
    // Walks from marker to marker. With FF E0 00 10 at offset 2, the marker is E0, at becomes 4,
    // the length is 16 and the next marker is expected at 20.
    while (at < size) {
        if (bytes[at] != 0xFF)
            return "its markers are damaged";
        while (at < size && bytes[at] == 0xFF)
            ++at;  // fill bytes
        if (at >= size)
            break;
        const int marker = bytes[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a length
        // End of image (D9) or start of scan (DA): a frame header would have to come before
        // either.
        if (marker == 0xD9 || marker == 0xDA)
            return "it has no frame header before its image data: it is damaged";
        // at is no greater than size here, so the unsigned subtraction cannot wrap.
        if (size - at < 2)
            break;
        const std::size_t length = static_cast<std::size_t>(BigWord16(bytes + at));
        // The length counts its own two bytes, so less than 2 is invalid, and 0 would keep the
        // loop in place. The upper bound is what lets FrameReason trust the length it is given.
        if (length < 2 || length > size - at)
            break;
        if (IsFrameMarker(marker))
            return FrameReason(bytes + at, length);
        at += length;
    }
    return "it ends before its frame header: it is cut short or damaged";
}

} // namespace OrvaneCheck
