/*
 * Builds WAV images as byte strings, from single integers up to a whole file, which callers join
 * in whatever order a test needs. Integers all pass through one encoder that follows the builder's
 * byte order, so the pieces of a file must come from builders of the same order. Sizes are taken
 * from the strings given; an override changes only the size field and leaves the body as it is,
 * which is how damaged files are made.
 */
#include "tests/fmod/RiffBuilder.h"

namespace OrvaneTest {

namespace {

std::string Bytes(std::uint64_t value, int count, bool bigEndian)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        // For 0x1234 in two bytes, big-endian shifts by 8 then 0 and gives 12 34; little-endian
        // shifts by 0 then 8 and gives 34 12.
        int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
    return out;
}

} // namespace

std::string CRiffBuilder::U16(std::uint32_t value) const { return Bytes(value, 2, m_BigEndian); }
std::string CRiffBuilder::U32(std::uint32_t value) const { return Bytes(value, 4, m_BigEndian); }
std::string CRiffBuilder::U64(std::uint64_t value) const { return Bytes(value, 8, m_BigEndian); }

std::string CRiffBuilder::Chunk(const std::string& id, const std::string& body, std::optional<std::uint32_t> declared,
                                bool pad) const
{
    // The size field leaves out the pad byte: a 7-byte body declares 7 but takes up 8.
    std::string out = id + U32(declared.value_or(std::uint32_t(body.size()))) + body;
    if (pad && body.size() % 2 == 1)
        out.push_back('\0');
    return out;
}

std::string CRiffBuilder::Format(int channels, int rate, int bits, int tag, const std::string& extra) const
{
    const int blockAlign = channels * bits / 8;
    return U16(std::uint32_t(tag)) + U16(std::uint32_t(channels)) + U32(std::uint32_t(rate)) +
           U32(std::uint32_t(rate * blockAlign)) + U16(std::uint32_t(blockAlign)) + U16(std::uint32_t(bits)) + extra;
}

std::string CRiffBuilder::ExtensibleFormat(int channels, int rate, int bits) const
{
    // cbSize, valid bits, channel mask, then KSDATAFORMAT_SUBTYPE_PCM.
    static const unsigned char kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // 22 counts the bytes after this field: 2 of valid bits, 4 of channel mask and 16 of GUID.
    std::string extra = U16(22) + U16(std::uint32_t(bits)) + U32(channels == 2 ? 3 : 4);
    extra.append(reinterpret_cast<const char*>(kPcmGuid), sizeof kPcmGuid);
    return Format(channels, rate, bits, 0xFFFE, extra);
}

std::string CRiffBuilder::Samples16(const std::vector<short>& samples) const
{
    std::string out;
    for (short sample : samples)
        out += U16(static_cast<std::uint16_t>(sample));
    return out;
}

std::string CRiffBuilder::File(const std::string& chunks, const char* magic, std::optional<std::uint32_t> size) const
{
    std::string body = "WAVE" + chunks;
    std::string id = magic ? magic : (m_BigEndian ? "RIFX" : "RIFF");
    return id + U32(size.value_or(std::uint32_t(body.size()))) + body;
}

} // namespace OrvaneTest
