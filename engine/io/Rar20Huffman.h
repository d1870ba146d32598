#pragma once

#include "engine/io/Rar20BitReader.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

// Decoder of one canonical Huffman code of the RAR 2.0 format (lengths 1 to 15, 0 unused;
// shorter codes first, equal lengths by symbol number). Codes up to QUICK_BITS long are found
// with one table lookup, longer ones by comparing against the per-length limits.
class CRar20Huffman {
public:
    static constexpr int MAX_SYMBOLS = 298;
    static constexpr int QUICK_BITS = 10;

    // Builds the code from lengths[0 .. count-1]; false for an over-subscribed length set (the
    // decoder is then empty). Incomplete sets are accepted; their unused codes decode as errors.
    // extraBits (count entries, 0 to 16 each, or null for none) are the bits that follow each
    // symbol's code, which the ...Extra decoders read with it.
    bool Build(const BYTE* lengths, int count, const BYTE* extraBits = nullptr);
    void Clear();

    // The next symbol, or -1 for a code that is not assigned.
    int Decode(CRar20BitReader& input) const
    {
        DWORD bits = input.Peek16() >> 1; // 15 bits, left-aligned
        const QuickEntry& quick = m_Quick[bits >> (15 - QUICK_BITS)];
        if (quick.length != 0) {
            input.Skip(quick.length);
            return quick.symbol;
        }
        // The symbol and its length come back together, so that the reader (often a local the
        // caller keeps in registers) is not handed to a function that is not inlined.
        const int found = DecodeLong(bits);
        if (found < 0)
            return -1;
        input.Skip(found & 15);
        return found >> 4;
    }

    // Refills the reader and decodes, the quick table read with the bits held before the
    // refill (at least QUICK_BITS must be held), so that the lookup need not wait for the load.
    int RefillAndDecode(CRar20BitReader& input) const
    {
        const QuickEntry quick = m_Quick[input.Peek16() >> (16 - QUICK_BITS)];
        input.Refill();
        if (quick.length != 0) {
            input.SkipHeld(quick.length);
            return quick.symbol;
        }
        const int found = DecodeLong(input.Peek16() >> 1);
        if (found < 0)
            return -1;
        input.SkipHeld(unsigned(found & 15));
        return found >> 4;
    }

    // RefillAndDecode and DecodeHeld with the symbol's extra bits read in the same step (the
    // quick table holds the code length with them), as extra.
    int RefillAndDecodeExtra(CRar20BitReader& input, DWORD& extra) const
    {
        const QuickEntry quick = m_Quick[input.Peek16() >> (16 - QUICK_BITS)];
        input.Refill();
        return TakeExtra(input, quick, extra);
    }
    int DecodeHeldExtra(CRar20BitReader& input, DWORD& extra) const
    {
        return TakeExtra(input, m_Quick[input.Peek16() >> (16 - QUICK_BITS)], extra);
    }

    // The same for a reader refilled for this symbol: no refill after it.
    int DecodeHeld(CRar20BitReader& input) const
    {
        DWORD bits = input.Peek16() >> 1;
        const QuickEntry& quick = m_Quick[bits >> (15 - QUICK_BITS)];
        if (quick.length != 0) {
            input.SkipHeld(quick.length);
            return quick.symbol;
        }
        const int found = DecodeLong(bits);
        if (found < 0)
            return -1;
        input.SkipHeld(unsigned(found & 15));
        return found >> 4;
    }

private:
    // The shifts that consume a code (with or without its extra bits) take their counts from
    // the loaded entry as they are.
    struct QuickEntry {
        BYTE length; // 0: look further
        BYTE total;  // the length and the extra bits
        WORD symbol;
    };

    // symbol * 16 + code length, or -1.
    int DecodeLong(DWORD bits) const;

    int TakeExtra(CRar20BitReader& input, QuickEntry quick, DWORD& extra) const
    {
        if (quick.length != 0) {
            extra = input.ReadHeld(quick.total) & ((1u << (quick.total - quick.length)) - 1);
            return quick.symbol;
        }
        const int found = DecodeLong(input.Peek16() >> 1);
        if (found < 0)
            return -1;
        input.SkipHeld(unsigned(found & 15));
        extra = input.ReadHeld(m_ExtraBits[found >> 4]);
        return found >> 4;
    }

    QuickEntry m_Quick[1 << QUICK_BITS] = {};
    // Left-aligned 15-bit bound of the codes of each length: codes of length k lie in
    // [m_Limit[k - 1], m_Limit[k]).
    DWORD m_Limit[16] = {};
    // Index into m_Sorted of the first symbol of each length.
    WORD m_Start[16] = {};
    WORD m_Sorted[MAX_SYMBOLS] = {};
    BYTE m_ExtraBits[MAX_SYMBOLS] = {};
};

} // namespace OrvaneEngine
