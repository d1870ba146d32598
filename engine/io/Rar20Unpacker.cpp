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

// Copies of the format's slot tables with internal linkage: the library reaches its own constants
// directly rather than through the global offset table, inside the decoding loop's chains.
template <typename T, std::size_t N>
struct STable {
    T value[N];
    constexpr T operator[](std::size_t i) const { return value[i]; }
};
template <typename T, std::size_t N>
constexpr STable<T, N> Copy(const T (&from)[N])
{
    STable<T, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table.value[i] = from[i];
    return table;
}
constexpr auto LENGTH_BASE = Copy(Rar20::LENGTH_BASE);
constexpr auto LENGTH_BITS = Copy(Rar20::LENGTH_BITS);
constexpr auto DISTANCE_BASE = Copy(Rar20::DISTANCE_BASE);
constexpr auto DISTANCE_BITS = Copy(Rar20::DISTANCE_BITS);
constexpr auto SHORT_DISTANCE_BASE = Copy(Rar20::SHORT_DISTANCE_BASE);
constexpr auto SHORT_DISTANCE_BITS = Copy(Rar20::SHORT_DISTANCE_BITS);

// Extra bits after each main symbol's code: the length bits of new matches, the distance bits
// of short matches.
constexpr STable<BYTE, Rar20::MAIN_TABLE_SIZE> MakeMainExtraBits()
{
    STable<BYTE, Rar20::MAIN_TABLE_SIZE> bits{};
    for (int i = 0; i < Rar20::SHORT_DISTANCE_COUNT; ++i)
        bits.value[Rar20::SYMBOL_SHORT_MATCH + i] = Rar20::SHORT_DISTANCE_BITS[i];
    for (int i = 0; i < Rar20::LEN_TABLE_SIZE; ++i)
        bits.value[Rar20::SYMBOL_NEW_MATCH + i] = Rar20::LENGTH_BITS[i];
    return bits;
}
constexpr auto MAIN_EXTRA_BITS = MakeMainExtraBits();

// Bytes kept free at the end of the output while decoding straight into it: the longest copy and
// the chunk it may write beyond its end.
constexpr DWORD OUTPUT_MARGIN = Rar20::MAX_MATCH_LENGTH + 8;

// For the first chunk of a copy, by distance (8 for all from 8 on): the source bytes a chunk
// may take (those before the copy's start), and the multiplier that repeats them through the
// chunk (the repeats do not overlap, so there are no carries). For the chunks after it, a
// multiple of the distance that is 8 or more: the bytes repeat every that many bytes too.
constexpr std::uint64_t FIRST_CHUNK_MASK[9] = {
    ~std::uint64_t(0), 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
    0xFFFFFFFFFFFFFF, ~std::uint64_t(0)};
constexpr std::uint64_t FIRST_CHUNK_REPEAT[9] = {
    1, 0x0101010101010101, 0x0001000100010001, 0x0000000001000001 | (std::uint64_t(1) << 48),
    0x0000000100000001, 0x0000010000000001, 0x0000000000000001 | (std::uint64_t(1) << 48), 0x0100000000000001, 1};
constexpr BYTE CHUNK_PERIOD[9] = {8, 8, 8, 9, 8, 10, 12, 14, 8};

// Copies length bytes from distance back to to, into an output that has room for up to 8 bytes
// more than length (written with bytes that are overwritten later): chunks of 8 bytes, each
// made of bytes in place before it.
inline void CopyForward(BYTE* to, DWORD distance, DWORD length)
{
    const DWORD near = std::min<DWORD>(distance, 8);
    std::uint64_t chunk;
    std::memcpy(&chunk, to - distance, 8);
    chunk = (chunk & FIRST_CHUNK_MASK[near]) * FIRST_CHUNK_REPEAT[near];
    std::memcpy(to, &chunk, 8);
    if (length <= 8)
        return;
    const DWORD period = distance >= 8 ? distance : CHUNK_PERIOD[distance];
    for (DWORD i = 8; i < length; i += 8)
        std::memcpy(to + i, to + i - period, 8);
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
    m_IntoOutput = false;

    bool ok = true;
    if (!solid || !m_TablesRead)
        ok = ReadTables();
    ok = ok && DecodeBlocks() && !m_Input.Overrun();
    LeaveOutput();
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
        built = m_Main.Build(next, Rar20::MAIN_TABLE_SIZE, MAIN_EXTRA_BITS.value) &&
                m_Distance.Build(next + Rar20::MAIN_TABLE_SIZE, Rar20::DIST_TABLE_SIZE,
                                 DISTANCE_BITS.value) &&
                m_Length.Build(next + Rar20::MAIN_TABLE_SIZE + Rar20::DIST_TABLE_SIZE,
                               Rar20::LEN_TABLE_SIZE, LENGTH_BITS.value);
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

// Where the LZ loop puts its bytes: the window (the position wraps), or straight into the output
// (the member offset), which then holds every byte of the member before it, and the window the
// bytes before the member.
struct CRar20Unpacker::SWindowTarget {
    BYTE* window;
    DWORD position;

    void Literal(BYTE value)
    {
        window[position] = value;
        position = (position + 1) & WINDOW_MASK;
    }
    void Copy(DWORD length, DWORD distance)
    {
        CopyMatch(window, position, length, distance);
        position = (position + length) & WINDOW_MASK;
    }
};

struct CRar20Unpacker::SOutputTarget {
    BYTE* output;
    DWORD position;
    const BYTE* window;
    DWORD start;         // member offset at which decoding into the output began
    DWORD startPosition; // its window position

    void Literal(BYTE value) { output[position++] = value; }
    void Copy(DWORD length, DWORD distance)
    {
        if (distance - 1 < position)
            CopyForward(output + position, distance, length);
        else
            CopyFromWindow(length, distance);
        position += length;
    }
    // A source before the member's first byte: those bytes come from the window. Distance 0
    // (corrupt data) reads, like the window's position itself, the byte a window size back.
    void CopyFromWindow(DWORD length, DWORD distance)
    {
        if (distance == 0)
            distance = Rar20::WINDOW_SIZE;
        for (DWORD i = 0; i < length; ++i) {
            const DWORD source = position + i - distance; // wraps below 0 while before the member
            output[position + i] = source < position + i
                                       ? output[source]
                                       : window[(startPosition - (start - source)) & WINDOW_MASK];
        }
    }
};

bool CRar20Unpacker::DecodeLz()
{
    while (!Done()) {
        RunEnd end = RunEnd::Budget;
        if (m_Output != nullptr && m_Wanted - m_Produced > OUTPUT_MARGIN) {
            end = DecodeLzIntoOutput();
        } else {
            LeaveOutput();
            end = DecodeLzIntoWindow();
        }
        switch (end) {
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

// Every byte of the member so far is in the output when this starts (the window flushed), and
// stays so: the window is left behind until LeaveOutput.
CRar20Unpacker::RunEnd CRar20Unpacker::DecodeLzIntoOutput()
{
    if (!m_IntoOutput) {
        Flush();
        m_IntoOutput = true;
        m_OutputStart = m_Produced;
        m_OutputStartPosition = m_Position;
    }
    SOutputTarget target{m_Output, m_Produced, m_Window.get(), m_OutputStart,
                         m_OutputStartPosition};
    DWORD done = 0;
    const RunEnd end = DecodeLzRun(target, m_Wanted - OUTPUT_MARGIN - m_Produced, done);
    m_Produced += done;
    m_Flushed = m_Produced;
    return end;
}

CRar20Unpacker::RunEnd CRar20Unpacker::DecodeLzIntoWindow()
{
    if (m_Pending >= FLUSH_THRESHOLD)
        Flush();
    // A run stops before the window needs flushing or once the member is complete.
    const DWORD budget = std::min(m_Wanted - m_Produced, FLUSH_THRESHOLD - m_Pending);
    SWindowTarget target{m_Window.get(), m_Position};
    DWORD done = 0;
    const RunEnd end = DecodeLzRun(target, budget, done);
    m_Position = target.position;
    m_Produced += done;
    m_Pending += done;
    return end;
}

// Puts the last window's worth of the bytes decoded into the output into the window.
void CRar20Unpacker::LeaveOutput()
{
    if (!m_IntoOutput)
        return;
    m_IntoOutput = false;
    const DWORD count = std::min(m_Produced - m_OutputStart, Rar20::WINDOW_SIZE);
    const DWORD first = m_Produced - count;
    const DWORD position = (m_OutputStartPosition + (first - m_OutputStart)) & WINDOW_MASK;
    const DWORD head = std::min(count, Rar20::WINDOW_SIZE - position);
    std::memcpy(m_Window.get() + position, m_Output + first, head);
    std::memcpy(m_Window.get(), m_Output + first + head, count - head);
    m_Position = (m_OutputStartPosition + (m_Produced - m_OutputStart)) & WINDOW_MASK;
    m_Flushed = m_Produced;
    m_Pending = 0;
}

// The hot loop: the bit reader and the target live in locals, which the compiler keeps in
// registers (stores into the window or output could otherwise alias the members).
template <class Target>
CRar20Unpacker::RunEnd CRar20Unpacker::DecodeLzRun(Target& target, DWORD budget, DWORD& produced)
{
    CRar20BitReader input = m_Input;
    Target local = target;
    DWORD oldDistance[4] = {m_OldDistance[0], m_OldDistance[1], m_OldDistance[2], m_OldDistance[3]};
    unsigned pointer = unsigned(m_OldDistancePointer);
    DWORD lastDistance = m_LastDistance;
    DWORD lastLength = m_LastLength;
    DWORD done = 0;
    RunEnd end = RunEnd::Budget;
    while (done < budget) {
        if (!input.FarFromEnd() && input.Overrun()) {
            end = RunEnd::Error;
            break;
        }
        // At least 16 bits are held here, 10 needed. The refill with the first main code leaves
        // 56 or more, so that a second one can follow without a refill (a refill's load depends
        // on the bits consumed before it: one per symbol would lengthen each symbol's chain).
        // The codes are read with their extra bits: at least 20 are left after the second code
        // and its 6 extra bits, enough for a refill with the next code. A code with 16 extra
        // bits comes with a refill and leaves 25 or more.
        DWORD extra = 0;
        int symbol = m_Main.RefillAndDecodeExtra(input, extra);
        if (symbol < 256) {
            if (symbol < 0) {
                end = RunEnd::Error;
                break;
            }
            local.Literal(BYTE(symbol));
            if (++done >= budget)
                break;
            symbol = m_Main.DecodeHeldExtra(input, extra);
            if (symbol < 256) {
                if (symbol < 0) {
                    end = RunEnd::Error;
                    break;
                }
                local.Literal(BYTE(symbol));
                ++done;
                continue;
            }
        }
        DWORD length = 0;
        DWORD distance = 0;
        if (symbol >= Rar20::SYMBOL_NEW_MATCH) {
            length = LENGTH_BASE[symbol - Rar20::SYMBOL_NEW_MATCH] + Rar20::NEW_MATCH_MIN_LENGTH + extra;
            const int distanceSlot = m_Distance.RefillAndDecodeExtra(input, extra);
            if (distanceSlot < 0) {
                end = RunEnd::Error;
                break;
            }
            distance = DISTANCE_BASE[distanceSlot] + 1 + extra;
            length += DWORD(distance >= Rar20::LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_2);
        } else if (symbol == Rar20::SYMBOL_REPEAT_LAST) {
            length = lastLength;
            distance = lastDistance;
        } else if (symbol < Rar20::SYMBOL_SHORT_MATCH) {
            const unsigned back = unsigned(symbol - Rar20::SYMBOL_REPEAT_LAST);
            distance = oldDistance[(pointer - back) & 3];
            const int slot = m_Length.RefillAndDecodeExtra(input, extra);
            if (slot < 0) {
                end = RunEnd::Error;
                break;
            }
            length = LENGTH_BASE[slot] + Rar20::OLD_MATCH_MIN_LENGTH + extra;
            length += DWORD(distance >= Rar20::OLD_LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_1) +
                      DWORD(distance >= Rar20::LENGTH_BONUS_2);
        } else if (symbol < Rar20::SYMBOL_TABLE_SWITCH) {
            distance = SHORT_DISTANCE_BASE[symbol - Rar20::SYMBOL_SHORT_MATCH] + 1 + extra;
            length = 2;
        } else {
            end = RunEnd::TableSwitch;
            break;
        }
        oldDistance[pointer] = distance;
        pointer = (pointer + 1) & 3;
        lastDistance = distance;
        lastLength = length;
        local.Copy(length, distance);
        done += length;
    }
    m_Input = input;
    target = local;
    std::copy(std::begin(oldDistance), std::end(oldDistance), m_OldDistance);
    m_OldDistancePointer = int(pointer);
    m_LastDistance = lastDistance;
    m_LastLength = lastLength;
    produced = done;
    return end;
}

bool CRar20Unpacker::DecodeAudio()
{
    LeaveOutput();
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
