#include "engine/io/Rar20Huffman.h"

#include "engine/io/Rar20Format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace OrvaneEngine {

void CRar20Huffman::Clear()
{
    std::memset(m_Quick, 0, sizeof m_Quick);
    std::memset(m_Limit, 0, sizeof m_Limit);
}

bool CRar20Huffman::Build(const BYTE* lengths, int count, const BYTE* extraBits)
{
    if (count < 0 || count > MAX_SYMBOLS) {
        Clear();
        return false;
    }
    for (int s = 0; s < count; ++s)
        m_ExtraBits[s] = extraBits != nullptr ? extraBits[s] : 0;

    int lengthCount[16] = {};
    for (int s = 0; s < count; ++s)
        ++lengthCount[lengths[s] & 15];

    // code: the canonical code of the first symbol of length k.
    DWORD code = 0;
    int index = 0;
    m_Limit[0] = 0;
    for (int k = 1; k <= Rar20::MAX_CODE_LENGTH; ++k) {
        code = (code + DWORD(k > 1 ? lengthCount[k - 1] : 0)) << (k > 1 ? 1 : 0);
        if (code + DWORD(lengthCount[k]) > (1u << k)) {
            Clear();
            return false; // more codes of this length than the code space holds
        }
        m_Start[k] = WORD(index);
        index += lengthCount[k];
        m_Limit[k] = (code + DWORD(lengthCount[k])) << (15 - k);
    }

    int next[16];
    for (int k = 1; k <= Rar20::MAX_CODE_LENGTH; ++k)
        next[k] = m_Start[k];
    for (int s = 0; s < count; ++s) {
        int k = lengths[s] & 15;
        if (k != 0)
            m_Sorted[next[k]++] = WORD(s);
    }

    // Canonical codes in symbol order are consecutive: the codes up to QUICK_BITS long fill
    // the quick table from its start, a span each, and the rest of it belongs to longer codes
    // or to none. Every entry is written once.
    QuickEntry* entry = m_Quick;
    for (int k = 1; k <= QUICK_BITS; ++k) {
        const int span = 1 << (QUICK_BITS - k);
        for (int position = m_Start[k]; position < m_Start[k] + lengthCount[k]; ++position) {
            const WORD s = m_Sorted[position];
            // Made as one word, so that the fill stores whole entries.
            const QuickEntry quick = std::bit_cast<QuickEntry>(
                DWORD(k) | DWORD(k + m_ExtraBits[s]) << 8 | DWORD(s) << 16);
            entry = std::fill_n(entry, span, quick);
        }
    }
    std::fill(entry, m_Quick + (1 << QUICK_BITS), QuickEntry{});
    return true;
}

int CRar20Huffman::DecodeLong(DWORD bits) const
{
    for (int k = QUICK_BITS + 1; k <= Rar20::MAX_CODE_LENGTH; ++k) {
        if (bits < m_Limit[k]) {
            DWORD firstLeft = m_Limit[k - 1];
            // A value below the previous limit belongs to a shorter code already in the
            // quick table; it can only be here if that code is unassigned.
            if (bits < firstLeft)
                return -1;
            return int(m_Sorted[m_Start[k] + ((bits - firstLeft) >> (15 - k))]) * 16 + k;
        }
    }
    return -1;
}

} // namespace OrvaneEngine
