#pragma once

#include <cstddef>
#include <string>

namespace OrvaneCheck {

// Whether the bytes of an image file load as the texture manager loads them (chosen by the
// file's extension: ".jpg" JPEG, ".tga" run-length encoded 24-bit TGA), decoded in memory by
// the same decoders, and when not, why, in words for the demo maker. Every header read is
// bounded by the size.
class CImageDiagnosis {
public:
    // "" when the image decodes (its size then in width and height), else the reason.
    static std::string Check(const std::string& name, const void* data, std::size_t size,
                             int* width, int* height);

    // "" when the name's extension picks a loader (".jpg", ".tga"), else why the file is not
    // loaded at all.
    static std::string ExtensionReason(const std::string& name);

    // Why a ".tga" or ".jpg" file does not decode, from its header.
    static std::string TgaReason(const unsigned char* bytes, std::size_t size);
    static std::string JpegReason(const unsigned char* bytes, std::size_t size);

private:
    // "a PNG file" and the like for the formats whose first bytes say what they are; "".
    static std::string KnownFormat(const unsigned char* bytes, std::size_t size);
};

} // namespace OrvaneCheck
