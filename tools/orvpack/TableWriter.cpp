/*
 * Codes a block's code lengths twice, against the previous lengths and against zeros, and writes
 * the cheaper form. Tokenize turns the lengths into pre-code items, and Cost builds the pre-code
 * for them and counts the bits. Write then emits flags, pre-code and items, and brings oldLengths
 * up to date for the next header.
 */
#include "tools/orvpack/TableWriter.h"

#include "tools/orvpack/HuffmanBuilder.h"

#include "engine/io/Rar20Format.h"

#include <algorithm>

namespace OrvanePack {

using namespace OrvaneEngine;

std::vector<CTableWriter::SItem> CTableWriter::Tokenize(const std::vector<std::uint8_t>& lengths,
                                                        const std::uint8_t* base)
{
    std::vector<SItem> items;
    const size_t count = lengths.size();
    size_t i = 0;
    while (i < count) {
        const std::uint8_t value = lengths[i];
        size_t run = 1;
        if (value == 0) {
            // The long form covers 11 to 138 zeros, the short one 3 to 10: 138 is 11 plus the
            // largest 7-bit value, 127. Of 140 zeros, 138 go in one item and the last two are
            // coded singly.
            while (i + run < count && lengths[i + run] == 0 && run < 138)
                ++run;
            if (run >= 11) {
                items.push_back({Rar20::PRECODE_ZEROS_LONG, 7, static_cast<std::uint8_t>(run - 11)});
                i += run;
                continue;
            }
            if (run >= 3) {
                items.push_back({Rar20::PRECODE_ZEROS_SHORT, 3, static_cast<std::uint8_t>(run - 3)});
                i += run;
                continue;
            }
        } else if (i > 0 && value == lengths[i - 1]) {
            // A repeat copies the length before it, not the base: five equal lengths become one
            // single item and a repeat item for the other four, its extra value 1.
            while (i + run < count && lengths[i + run] == value && run < 6)
                ++run;
            if (run >= 3) {
                items.push_back({Rar20::PRECODE_REPEAT, 2, static_cast<std::uint8_t>(run - 3)});
                i += run;
                continue;
            }
        }
        // The difference is taken modulo 16: 3 over a previous 5 gives 14.
        items.push_back({static_cast<std::uint8_t>((value - base[i]) & 0x0F), 0, 0});
        ++i;
    }
    return items;
}

std::uint64_t CTableWriter::Cost(const std::vector<SItem>& items, std::vector<std::uint8_t>& precode)
{
    std::vector<std::uint32_t> frequencies(Rar20::BIT_LENGTH_TABLE_SIZE, 0);
    for (const SItem& item : items)
        ++frequencies[item.symbol];
    // Keep the pre-code complete (two symbols at least): strict unpackers require that.
    int used = 0;
    for (std::uint32_t f : frequencies)
        used += f != 0 ? 1 : 0;
    for (int s = 0; used < 2; ++s) {
        if (frequencies[s] == 0) {
            frequencies[s] = 1;
            ++used;
        }
    }
    precode = CHuffmanBuilder::BuildLengths(frequencies, Rar20::MAX_CODE_LENGTH);
    // The flag bits are left out, since both candidates spend the same number.
    std::uint64_t bits = Rar20::BIT_LENGTH_TABLE_SIZE * Rar20::BIT_LENGTH_BITS;
    for (const SItem& item : items)
        bits += precode[item.symbol] + item.extraBits;
    return bits;
}

void CTableWriter::Write(CBitWriter& out, bool audio, int channels, const std::vector<std::uint8_t>& lengths,
                         std::uint8_t* oldLengths)
{
    static const std::uint8_t zeros[Rar20::OLD_LENGTHS_SIZE] = {};
    std::vector<std::uint8_t> keptPrecode;
    std::vector<std::uint8_t> freshPrecode;
    const std::vector<SItem> kept = Tokenize(lengths, oldLengths);
    const std::vector<SItem> fresh = Tokenize(lengths, zeros);
    const bool keep = Cost(kept, keptPrecode) < Cost(fresh, freshPrecode);
    const std::vector<SItem>& items = keep ? kept : fresh;
    const std::vector<std::uint8_t>& precode = keep ? keptPrecode : freshPrecode;

    out.Write(audio ? 1 : 0, 1);
    out.Write(keep ? 1 : 0, 1);
    if (audio)
        out.Write(static_cast<std::uint32_t>(channels - 1), 2);
    for (std::uint8_t length : precode)
        out.Write(length, Rar20::BIT_LENGTH_BITS);
    const std::vector<std::uint16_t> codes = CHuffmanBuilder::BuildCodes(precode);
    for (const SItem& item : items) {
        out.Write(codes[item.symbol], precode[item.symbol]);
        if (item.extraBits > 0)
            out.Write(item.extra, item.extraBits);
    }
    // Entries past the end of the new lengths stay as they were after a kept header, but are zero
    // after a fresh one.
    if (!keep)
        std::fill(oldLengths, oldLengths + Rar20::OLD_LENGTHS_SIZE, std::uint8_t{0});
    std::copy(lengths.begin(), lengths.end(), oldLengths);
}

} // namespace OrvanePack
