#include "engine/io/Rar20Unpacker.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace OrvaneEngine {

namespace {

constexpr DWORD WINDOW_MASK = Rar20::WINDOW_SIZE - 1;
// The window is flushed before a symbol once this many bytes wait in it, so that the longest
// copy can never overwrite bytes not yet handed out.
constexpr DWORD FLUSH_THRESHOLD = Rar20::WINDOW_SIZE - 2 * Rar20::MAX_MATCH_LENGTH;

// Copies length bytes from distance back to position (the window is a ring).
inline void CopyMatch(BYTE* window, DWORD position, DWORD length, DWORD distance)
{
    const DWORD source = (position - distance) & WINDOW_MASK;
    if (source + length > Rar20::WINDOW_SIZE || position + length > Rar20::WINDOW_SIZE) {
        for (DWORD i = 0; i < length; ++i)
            window[(position + i) & WINDOW_MASK] = window[(source + i) & WINDOW_MASK];
        return;
    }
    BYTE* to = window + position;
    const BYTE* from = window + source;
    // Chunks of 8 or 4 bytes, the last one ending at the match's end (overlapping the one
    // before): a source at least 8 behind has every byte a chunk reads in place before it. A
    // nearer source repeats its last distance bytes: one at a time, as are the shortest copies.
    if (distance < 8 || length < 4) {
        for (DWORD i = 0; i < length; ++i)
            to[i] = from[i];
    } else if (length >= 8) {
        DWORD i = 0;
        for (; i + 8 < length; i += 8)
            std::memcpy(to + i, from + i, 8);
        std::memcpy(to + length - 8, from + length - 8, 8);
    } else {
        std::memcpy(to, from, 4);
        std::memcpy(to + length - 4, from + length - 4, 4);
    }
}

} // namespace

CRar20Unpacker::CRar20Unpacker() = default;

bool CRar20Unpacker::Init()
{
    if (!m_Window)
        m_Window.reset(new (std::nothrow) BYTE[Rar20::WINDOW_SIZE]);
    if (!m_Window)
        return false;
    Reset();
    return true;
}

void CRar20Unpacker::Reset()
{
    std::memset(m_Window.get(), 0, Rar20::WINDOW_SIZE);
    m_Position = 0;
    std::fill(std::begin(m_OldDistance), std::end(m_OldDistance), 0);
    m_OldDistancePointer = 0;
    m_LastDistance = 0;
    m_LastLength = 0;
    std::memset(m_OldLengths, 0, sizeof(m_OldLengths));
    m_TablesRead = false;
    m_AudioMode = false;
    m_Channels = 1;
    m_CurrentChannel = 0;
    m_Filter.Reset();
}

bool CRar20Unpacker::Unpack(const BYTE* packed, std::size_t packedSize, DWORD unpackedSize,
                            bool solid, BYTE* output)
{
    if (!m_Window)
        return false;
    if (!solid)
        Reset();
    m_Input.Start(packed, packedSize);
    m_Wanted = unpackedSize;
    m_Produced = 0;
    m_Flushed = 0;
    m_Pending = 0;
    m_Output = output;

    bool ok = true;
    if (!solid || !m_TablesRead)
        ok = ReadTables();
    ok = ok && DecodeBlocks() && !m_Input.Overrun();
    if (ok) {
        Flush();
        ReadTrailingTables();
    }
    m_Output = nullptr;
    return ok;
}

bool CRar20Unpacker::DecodeBlocks()
{
    while (!Done()) {
        bool ok = m_AudioMode ? DecodeAudio() : DecodeLz();
        if (!ok)
            return false;
    }
    return true;
}

// A table switch symbol near the end of a member may announce the tables of the next member of
// a solid group.
void CRar20Unpacker::ReadTrailingTables()
{
    if (m_Input.BytesLeft() < DWORD(Rar20::TRAILING_TABLES_MIN_BYTES))
        return;
    if (m_AudioMode) {
        if (m_Audio[m_CurrentChannel].Decode(m_Input) != Rar20::AUDIO_SYMBOL_TABLE_SWITCH)
            return;
    } else if (m_Main.Decode(m_Input) != Rar20::SYMBOL_TABLE_SWITCH) {
        return;
    }
    if (!ReadTables())
        m_TablesRead = false;
}

bool CRar20Unpacker::ReadTables()
{
    bool audio = m_Input.Read(1) != 0;
    bool keep = m_Input.Read(1) != 0;
    if (!keep)
        std::memset(m_OldLengths, 0, sizeof(m_OldLengths));

    int count = Rar20::LZ_TABLES_SIZE;
    if (audio) {
        m_Channels = int(m_Input.Read(2)) + 1;
        if (m_CurrentChannel >= m_Channels)
            m_CurrentChannel = 0;
        count = Rar20::AUDIO_TABLE_SIZE * m_Channels;
    }

    BYTE lengths[Rar20::OLD_LENGTHS_SIZE];
    if (!ReadCodeLengths(count, lengths))
        return false;
    std::memcpy(m_OldLengths, lengths, std::size_t(count));

    bool built = true;
    if (audio) {
        for (int c = 0; c < m_Channels; ++c)
            built = built && m_Audio[c].Build(lengths + Rar20::AUDIO_TABLE_SIZE * c,
                                              Rar20::AUDIO_TABLE_SIZE);
    } else {
        const BYTE* next = lengths;
        built = m_Main.Build(next, Rar20::MAIN_TABLE_SIZE) &&
                m_Distance.Build(next + Rar20::MAIN_TABLE_SIZE, Rar20::DIST_TABLE_SIZE) &&
                m_Length.Build(next + Rar20::MAIN_TABLE_SIZE + Rar20::DIST_TABLE_SIZE,
                               Rar20::LEN_TABLE_SIZE);
    }
    if (!built || m_Input.Overrun())
        return false;
    m_AudioMode = audio;
    m_TablesRead = true;
    return true;
}

// The pre-code and, through it, count new code lengths (differences against the old ones, runs
// of the previous length and runs of zeros).
bool CRar20Unpacker::ReadCodeLengths(int count, BYTE* lengths)
{
    BYTE precodeLengths[Rar20::BIT_LENGTH_TABLE_SIZE];
    for (BYTE& length : precodeLengths)
        length = BYTE(m_Input.Read(Rar20::BIT_LENGTH_BITS));
    CRar20Huffman precode;
    if (!precode.Build(precodeLengths, Rar20::BIT_LENGTH_TABLE_SIZE))
        return false;

    int i = 0;
    while (i < count) {
        if (m_Input.Overrun())
            return false;
        int symbol = precode.Decode(m_Input);
        if (symbol < 0)
            return false;
        if (symbol < Rar20::PRECODE_REPEAT) {
            lengths[i] = BYTE((m_OldLengths[i] + symbol) & 15);
            ++i;
            continue;
        }
        BYTE value = 0;
        int run = 0;
        if (symbol == Rar20::PRECODE_REPEAT) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            run = int(m_Input.Read(2)) + 3;
        } else if (symbol == Rar20::PRECODE_ZEROS_SHORT) {
            run = int(m_Input.Read(3)) + 3;
        } else {
            run = int(m_Input.Read(7)) + 11;
        }
        for (; run > 0 && i < count; --run)
            lengths[i++] = value;
    }
    return !m_Input.Overrun();
}

bool CRar20Unpacker::DecodeLz()
{
    while (!Done()) {
        if (m_Pending >= FLUSH_THRESHOLD)
            Flush();
        // A run stops before the window needs flushing or once the member is complete.
        const DWORD budget = std::min(m_Wanted - m_Produced, FLUSH_THRESHOLD - m_Pending);
        switch (DecodeLzRun(budget)) {
        case RunEnd::Budget:
            break;
        case RunEnd::TableSwitch:
            return ReadTables();
        case RunEnd::Error:
            return false;
        }
    }
    return true;
}

// The hot loop: the bit reader, the window position and the byte count live in locals, which
// the compiler keeps in registers (stores into the window could otherwise alias the members).
CRar20Unpacker::RunEnd CRar20Unpacker::DecodeLzRun(DWORD budget)
{
    CRar20BitReader input = m_Input;
    BYTE* const window = m_Window.get();
    DWORD position = m_Position;
    DWORD done = 0;
    RunEnd end = RunEnd::Budget;
    while (done < budget) {
        if (!input.FarFromEnd() && input.Overrun()) {
            end = RunEnd::Error;
            break;
        }
        // At least 21 bits are held here. The refill with the main code leaves 56 or more: enough
        // for the main code, 5 length bits and the length code of an old match; a new match
        // refills again with its distance code, which with its 16 bits leaves 25 or more.
        int symbol = m_Main.RefillAndDecode(input);
        if (symbol < 256) {
            if (symbol < 0) {
                end = RunEnd::Error;
                break;
            }
            window[position] = BYTE(symbol);
            position = (position + 1) & WINDOW_MASK;
            ++done;
            continue;
        }
        DWORD length = 0;
        DWORD distance = 0;
        if (symbol >= Rar20::SYMBOL_NEW_MATCH) {
            int slot = symbol - Rar20::SYMBOL_NEW_MATCH;
            length = Rar20::LENGTH_BASE[slot] + Rar20::NEW_MATCH_MIN_LENGTH +
                     input.ReadHeld(Rar20::LENGTH_BITS[slot]);
            int distanceSlot = m_Distance.RefillAndDecode(input);
            if (distanceSlot < 0) {
                end = RunEnd::Error;
                break;
            }
            distance = Rar20::DISTANCE_BASE[distanceSlot] + 1 +
                       input.ReadHeld(Rar20::DISTANCE_BITS[distanceSlot]);
            length += DWORD(distance >= Rar20::LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_2);
        } else if (symbol == Rar20::SYMBOL_REPEAT_LAST) {
            length = m_LastLength;
            distance = m_LastDistance;
        } else if (symbol < Rar20::SYMBOL_SHORT_MATCH) {
            int back = symbol - Rar20::SYMBOL_REPEAT_LAST;
            distance = m_OldDistance[(m_OldDistancePointer - back) & 3];
            int slot = m_Length.DecodeHeld(input);
            if (slot < 0) {
                end = RunEnd::Error;
                break;
            }
            length = Rar20::LENGTH_BASE[slot] + Rar20::OLD_MATCH_MIN_LENGTH +
                     input.ReadHeld(Rar20::LENGTH_BITS[slot]);
            length += DWORD(distance >= Rar20::OLD_LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_2);
        } else if (symbol < Rar20::SYMBOL_TABLE_SWITCH) {
            int slot = symbol - Rar20::SYMBOL_SHORT_MATCH;
            distance = Rar20::SHORT_DISTANCE_BASE[slot] + 1 +
                       input.ReadHeld(Rar20::SHORT_DISTANCE_BITS[slot]);
            length = 2;
        } else {
            end = RunEnd::TableSwitch;
            break;
        }
        m_OldDistance[m_OldDistancePointer] = distance;
        m_OldDistancePointer = (m_OldDistancePointer + 1) & 3;
        m_LastDistance = distance;
        m_LastLength = length;
        CopyMatch(window, position, length, distance);
        position = (position + length) & WINDOW_MASK;
        done += length;
    }
    m_Input = input;
    m_Position = position;
    m_Produced += done;
    m_Pending += done;
    return end;
}

bool CRar20Unpacker::DecodeAudio()
{
    while (!Done()) {
        if (m_Pending >= FLUSH_THRESHOLD)
            Flush();
        if (m_Input.Overrun())
            return false;
        int symbol = m_Audio[m_CurrentChannel].Decode(m_Input);
        if (symbol < 0)
            return false;
        if (symbol == Rar20::AUDIO_SYMBOL_TABLE_SWITCH)
            return ReadTables();
        m_Window[m_Position] = m_Filter.Decode(m_CurrentChannel, symbol);
        m_Position = (m_Position + 1) & WINDOW_MASK;
        ++m_Produced;
        ++m_Pending;
        if (++m_CurrentChannel >= m_Channels)
            m_CurrentChannel = 0;
    }
    return true;
}

// Hands the bytes written since the last flush to the output, cut at the member's size.
void CRar20Unpacker::Flush()
{
    DWORD count = std::min(m_Pending, m_Wanted - m_Flushed);
    if (m_Output != nullptr && count > 0) {
        DWORD start = (m_Position - m_Pending) & WINDOW_MASK;
        DWORD first = std::min(count, Rar20::WINDOW_SIZE - start);
        std::memcpy(m_Output + m_Flushed, m_Window.get() + start, first);
        std::memcpy(m_Output + m_Flushed + first, m_Window.get(), count - first);
    }
    m_Flushed += count;
    m_Pending = 0;
}

} // namespace OrvaneEngine
