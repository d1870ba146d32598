// Fuzzes orvcheck's image diagnosis: arbitrary bytes as a ".tga" and as a ".jpg" file. Whether
// the bytes decode or not, the answer is consistent: a size for an image that loads, a reason
// for one that does not, and the header readers never read past the bytes.
#include "tools/orvcheck/ImageDiagnosis.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace OrvaneCheck;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Diagnose(const char* name, const std::vector<unsigned char>& bytes)
{
    int width = 0;
    int height = 0;
    const std::string reason =
        CImageDiagnosis::Check(name, bytes.data(), bytes.size(), &width, &height);
    if (reason.empty())
        Check(width > 0 && height > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    Diagnose("image.tga", bytes);
    Diagnose("image.jpg", bytes);
    Check(!CImageDiagnosis::TgaReason(bytes.data(), bytes.size()).empty());
    Check(!CImageDiagnosis::JpegReason(bytes.data(), bytes.size()).empty());
    return 0;
}
