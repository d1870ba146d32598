/*
 * Writes a RAR 2.0 LZ bit stream by hand while keeping, in the shared model, the plain bytes that
 * stream should decode to. Tables or Assume has to run first, since they fill the lengths and
 * codes that PutSymbol indexes. After that, literals and matches append their bits and update the
 * model together, and Bytes packs the bits at the end.
 */
#include "tests/rar/LzStreamWriter.h"

namespace RarTest {

namespace {

constexpr int MAIN_SYMBOLS = 298;
constexpr int REPEAT_LAST = 256;
constexpr int SHORT_MATCH = 261;
constexpr int TABLE_SWITCH = 269;

// Canonical codes: shorter first, equal lengths by symbol number.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths)
{
    // In variant 0, symbol 256 gets 00, 261 gets 010 and 269 gets 011. The code then stands at
    // 100, and six more shifts take it to 256 in nine bits, so literal v is written as 256 + v.
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    std::uint32_t code = 0;
    for (int length = 1; length <= 15; ++length) {
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == length)
                codes[s] = code++;
        }
        code <<= 1;
    }
    return codes;
}

} // namespace

void LzStreamWriter::Put(std::uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i)
        m_Bits.push_back(((value >> i) & 1) != 0);
}

void LzStreamWriter::PutSymbol(int symbol)
{
    Put(m_Codes[std::size_t(symbol)], m_Lengths[std::size_t(symbol)]);
}

void LzStreamWriter::Tables(int variant)
{
    Put(0, 1); // LZ block
    Put(0, 1); // no keep flag: lengths are plain
    // Pre-code: symbols 2, 3, 9, 17 and 18, three bits each: codes 000, 001, 010, 011, 100.
    for (int s = 0; s < 19; ++s)
        Put(s == 2 || s == 3 || s == 9 || s == 17 || s == 18 ? 3 : 0, 4);
    const int repeatLength = variant == 0 ? 2 : 3;
    const int shortLength = variant == 0 ? 3 : 2;
    for (int i = 0; i < 256; ++i)
        Put(2, 3); // length 9
    Put(repeatLength == 2 ? 0 : 1, 3);
    Put(3, 3), Put(1, 3);                  // 4 zeros (257..260)
    Put(shortLength == 2 ? 0 : 1, 3);
    Put(3, 3), Put(4, 3);                  // 7 zeros (262..268)
    Put(1, 3);                             // 269: length 3
    Put(4, 3), Put(17, 7);                 // 28 zeros (270..297)
    // Symbol 18 stores its run less 11, so 65 means 76 zeros, which with the 298 main lengths
    // makes 374 in all.
    Put(4, 3), Put(65, 7);                 // 76 zeros (distance and length tables)
    UseTables(variant);
}

void LzStreamWriter::Assume(int variant)
{
    // Sets the codes without writing a single bit.
    UseTables(variant);
}

void LzStreamWriter::UseTables(int variant)
{
    const int repeatLength = variant == 0 ? 2 : 3;
    const int shortLength = variant == 0 ? 3 : 2;
    m_Lengths.assign(MAIN_SYMBOLS, 0);
    for (int i = 0; i < 256; ++i)
        m_Lengths[std::size_t(i)] = 9;
    m_Lengths[REPEAT_LAST] = repeatLength;
    m_Lengths[SHORT_MATCH] = shortLength;
    m_Lengths[TABLE_SWITCH] = 3;
    m_Codes = CanonicalCodes(m_Lengths);
}

void LzStreamWriter::Literal(unsigned char value)
{
    PutSymbol(value);
    m_Model.bytes += char(value);
}

void LzStreamWriter::Copy(int length, int distance)
{
    for (int i = 0; i < length; ++i) {
        std::size_t size = m_Model.bytes.size();
        // Copying byte by byte lets a match overlap its own output: distance 1 repeats the last
        // byte. Reaching back before the start yields zeros.
        m_Model.bytes += std::size_t(distance) <= size ? m_Model.bytes[size - std::size_t(distance)] : '\0';
    }
    m_Model.lastLength = length;
    m_Model.lastDistance = distance;
}

void LzStreamWriter::ShortMatch(int distance)
{
    PutSymbol(SHORT_MATCH);
    // Two bits hold the distance less one, so only 1 to 4 fits.
    Put(std::uint32_t(distance - 1), 2);
    Copy(2, distance);
}

void LzStreamWriter::RepeatLast()
{
    PutSymbol(REPEAT_LAST);
    Copy(m_Model.lastLength, m_Model.lastDistance);
}

void LzStreamWriter::TableSwitch(int nextVariant)
{
    // Has to go out in the old codes, before Tables replaces them.
    PutSymbol(TABLE_SWITCH);
    Tables(nextVariant);
}

std::string LzStreamWriter::Bytes() const
{
    std::string bytes((m_Bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < m_Bits.size(); ++i) {
        if (m_Bits[i])
            bytes[i / 8] = char(bytes[i / 8] | (0x80 >> (i % 8)));
    }
    return bytes;
}

} // namespace RarTest
