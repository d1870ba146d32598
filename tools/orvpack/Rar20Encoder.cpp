/*
 * Turns a member into a bit stream of blocks, each tokenised first and then written behind Huffman
 * tables built from its own symbol counts. Encode walks the segments and picks the LZ or the
 * multimedia pair of methods for each. Tokenising moves m_State on (recent distances, predictors,
 * channel) and writing a block updates its code lengths, so the two steps must alternate in stream
 * order. With tables left from an earlier member, Encode opens with a table switch.
 */
#include "tools/orvpack/Rar20Encoder.h"

#include "tools/orvpack/HuffmanBuilder.h"
#include "tools/orvpack/TableWriter.h"

#include <algorithm>
#include <array>

namespace OrvanePack {

using namespace OrvaneEngine;

namespace {

// Tokens per LZ block and bytes per multimedia block: each block gets its own tables.
constexpr size_t LZ_BLOCK_TOKENS = 0x4000;
constexpr size_t AUDIO_BLOCK_BYTES = 0x20000;
// Longest match used: every code form can express it whatever the distance.
constexpr int LONGEST_MATCH = 257;
// Distances stay a little inside the window (the format allows its full size).
constexpr std::uint32_t FARTHEST_MATCH = Rar20::MAX_DISTANCE - 0x1000;
// Give up on a member when this much of it has packed to more than GIVE_UP_RATIO of its size.
constexpr size_t GIVE_UP_AFTER = 0x100000;
constexpr double GIVE_UP_RATIO = 0.98;
// A three-byte match further away than this costs about as much as three literals.
constexpr std::uint32_t FARTHEST_SHORT_MATCH = 0x1000;

// Length the unpacker adds back to an old-distance match, 0 to 3 by distance; BestMatch demands
// that much more length and EmitMatch subtracts it before coding.
int OldDistanceBonus(std::uint32_t distance)
{
    return (distance >= Rar20::OLD_LENGTH_BONUS_1 ? 1 : 0) + (distance >= Rar20::LENGTH_BONUS_1 ? 1 : 0) +
           (distance >= Rar20::LENGTH_BONUS_2 ? 1 : 0);
}

int NewDistanceBonus(std::uint32_t distance)
{
    return (distance >= Rar20::LENGTH_BONUS_1 ? 1 : 0) + (distance >= Rar20::LENGTH_BONUS_2 ? 1 : 0);
}

// Slot of a value in a table of slot bases (ascending).
template <typename T, size_t N>
int SlotOf(const T (&bases)[N], std::uint32_t value)
{
    // Finds the last base not above value: with bases 0, 1, 2, 4, the value 3 gives slot 2,
    // leaving an offset of 1 for the extra bits. A value below the first base would give -1.
    const T* slot = std::upper_bound(bases, bases + N, value);
    return static_cast<int>(slot - bases) - 1;
}

// Every table gets two used symbols at least, so that its code is complete (strict unpackers
// want that); required marks a symbol range of which one must be usable (the closing symbol).
void EnsureUsable(std::vector<std::uint32_t>& frequencies, int requiredFirst, int requiredLast)
{
    bool hasRequired = false;
    for (int s = requiredFirst; s <= requiredLast; ++s)
        hasRequired = hasRequired || frequencies[s] != 0;
    if (!hasRequired)
        frequencies[requiredFirst] = 1;
    int used = 0;
    for (std::uint32_t f : frequencies)
        used += f != 0 ? 1 : 0;
    // Fills from symbol 0 up: in a block without distances, the step above marks symbol 0 and this
    // loop marks symbol 1. The table must have at least two entries, or the loop would run past
    // its end.
    for (size_t s = 0; used < 2; ++s) {
        if (frequencies[s] == 0) {
            frequencies[s] = 1;
            ++used;
        }
    }
}

// The used symbol of the shortest code in [first, last].
int ShortestSymbol(const std::uint8_t* lengths, int first, int last)
{
    int best = -1;
    for (int s = first; s <= last; ++s) {
        if (lengths[s] != 0 && (best < 0 || lengths[s] < lengths[best]))
            best = s;
    }
    return best;
}

void WriteSymbol(CBitWriter& out, const std::uint8_t* lengths, int count, int symbol)
{
    // Only code lengths are kept between members, so the codes are rebuilt here, from the whole
    // table because a code depends on the other lengths too.
    const std::vector<std::uint8_t> table(lengths, lengths + count);
    const std::vector<std::uint16_t> codes = CHuffmanBuilder::BuildCodes(table);
    out.Write(codes[symbol], table[symbol]);
}

} // namespace

CRar20Encoder::CRar20Encoder(int level)
{
    // Faster levels look less far back: fewer and nearer chain links, which stay in the cache.
    static constexpr std::array<SSettings, 5> settings = {{
        {4, 8, 32, false, false, 0x20000},
        {8, 16, 64, false, true, 0x80000},
        {32, 32, 128, true, true, FARTHEST_MATCH},
        {64, 48, LONGEST_MATCH, true, true, FARTHEST_MATCH},
        {256, 64, LONGEST_MATCH, true, true, FARTHEST_MATCH},
    }};
    m_Settings = settings[static_cast<size_t>(std::clamp(level, 1, 5) - 1)];
    m_Tokens.reserve(LZ_BLOCK_TOKENS);
}

// Giving up returns an empty vector but leaves m_State moved on by the discarded blocks, so a
// caller that goes on with the stream has to put back a state saved through GetState.
std::vector<std::uint8_t> CRar20Encoder::Encode(const std::uint8_t* buffer, size_t start, size_t end,
                                                const std::vector<SSegment>& segments, bool continued)
{
    m_Buffer = buffer;
    m_Out.Clear();
    // The cached match belongs to the last buffer; the same position in this one may hold other
    // bytes.
    m_CachedPos = SIZE_MAX;
    // No match reaches farther back than the buffer's start: a small member gets small tables.
    m_Finder.Reset(buffer, end, static_cast<std::uint32_t>(std::min<size_t>(m_Settings.reach, end)));
    m_Finder.InsertUpTo(start);
    if (m_State.tablesRead)
        WriteSwitch();  // a solid member begins inside the previous member's last block

    for (size_t index = 0; index < segments.size(); ++index) {
        const SSegment& segment = segments[index];
        size_t pos = start + segment.begin;
        const size_t segmentEnd = start + segment.end;
        while (pos < segmentEnd) {
            pos = segment.channels == 0 ? TokenizeLz(pos, segmentEnd) : TokenizeAudio(pos, segmentEnd, segment.channels);
            // A switch code is written now if another block follows in this member. The last block
            // of a continued member only reserves it in its tables; the next Encode call emits it
            // through WriteSwitch.
            const bool last = pos == segmentEnd && index + 1 == segments.size();
            if (segment.channels == 0)
                WriteLzBlock(!last || continued, !last);
            else
                WriteAudioBlock(segment.channels, !last || continued, !last);
            if (m_Progress)
                m_Progress(pos - start);
            if (ShouldGiveUp(pos - start, end - pos))
                return {};
        }
    }
    if (m_State.tablesRead)
        WriteSentinel();
    m_Out.Flush();
    return std::move(m_Out.Bytes());
}

bool CRar20Encoder::ShouldGiveUp(size_t done, size_t remaining)
{
    // At least 1 MiB must be both done and left, so a member under 2 MiB is never abandoned. With
    // exactly 1,048,576 bytes done, the output has to be 1,027,605 bytes or more to give up.
    return m_GiveUp && done >= GIVE_UP_AFTER && remaining >= GIVE_UP_AFTER &&
           static_cast<double>(m_Out.Bytes().size()) > GIVE_UP_RATIO * static_cast<double>(done);
}

// --- LZ ------------------------------------------------------------------------------------

SMatch CRar20Encoder::BestMatch(size_t pos, size_t end)
{
    // TokenizeLz looks ahead to pos + 1 and, after emitting a literal, asks for that position
    // again. The stored answer is still right then, because a literal leaves the old distances
    // unchanged.
    if (pos == m_CachedPos)
        return m_Cached;
    // Matches stop at the segment's end, since the bytes after it may be coded in the other mode.
    const int maxLength = static_cast<int>(std::min<size_t>(LONGEST_MATCH, end - pos));
    m_Finder.InsertUpTo(pos);
    SMatch best = m_Finder.FindLongest(pos, maxLength, m_Settings.maxChain, m_Settings.goodLength,
                                       m_Settings.niceLength, FARTHEST_SHORT_MATCH);

    // A recent distance codes much cheaper than a new one.
    SMatch recent;
    for (std::uint32_t distance : m_State.oldDistance) {
        if (distance == 0)
            continue;
        const int length = m_Finder.MatchLength(pos, distance, maxLength);
        // A shorter match could not be coded: EmitMatch would subtract the minimum and the bonus
        // and get a negative value.
        if (length >= Rar20::OLD_MATCH_MIN_LENGTH + OldDistanceBonus(distance) && length > recent.length) {
            recent.length = length;
            recent.distance = distance;
        }
    }
    // An old distance wins ties, and may be one byte shorter if the new distance exceeds 512:
    // length 5 beats a new match of 6 at distance 600, but not one at distance 500.
    if (recent.length > 0 && recent.length + (best.distance > 512 ? 1 : 0) >= best.length)
        best = recent;

    if (best.length == 0 && m_Settings.shortMatches && maxLength >= 2)
        best = m_Finder.FindShort(pos);
    m_CachedPos = pos;
    m_Cached = best;
    return best;
}

size_t CRar20Encoder::TokenizeLz(size_t pos, size_t end)
{
    m_Tokens.clear();
    while (pos < end && m_Tokens.size() < LZ_BLOCK_TOKENS) {
        const SMatch match = BestMatch(pos, end);
        if (match.length == 0) {
            EmitLiteral(m_Buffer[pos]);
            ++pos;
            continue;
        }
        // If the next position has a strictly longer match, this byte goes out as a literal. With
        // length 4 here and 6 there, the next round starts from the cached 6. Matches of
        // niceLength or more are taken without looking ahead.
        if (m_Settings.lazy && match.length < m_Settings.niceLength && pos + 1 < end) {
            const SMatch next = BestMatch(pos + 1, end);
            if (next.length > match.length) {
                EmitLiteral(m_Buffer[pos]);
                ++pos;
                continue;
            }
        }
        EmitMatch(match);
        // BestMatch limits the length to what is left, so pos never passes end; the last-block
        // test in Encode relies on that.
        pos += static_cast<size_t>(match.length);
    }
    return pos;
}

void CRar20Encoder::EmitLiteral(std::uint8_t value)
{
    m_Tokens.push_back({value, 0, 0, 0, 0, 0});
}

void CRar20Encoder::EmitMatch(const SMatch& match)
{
    const int length = match.length;
    const std::uint32_t distance = match.distance;
    SToken token{};
    int recent = 0;  // 1 = most recently stored distance
    // Walks back from the latest entry: with oldDistancePointer 0, k = 1 gives (0 - 1) & 3 = 3,
    // the slot filled last. A distance stored twice is found at its most recent place.
    for (int k = 1; k <= 4 && recent == 0; ++k) {
        if (m_State.oldDistance[(m_State.oldDistancePointer - k) & 3] == distance)
            recent = k;
    }
    // The order of the cases counts: a full repeat needs neither length nor distance, and an old
    // distance is tried before the two forms that spell the distance out.
    if (length == m_State.lastLength && distance == m_State.lastDistance) {
        token.main = Rar20::SYMBOL_REPEAT_LAST;
    } else if (recent != 0) {
        const std::uint32_t value = static_cast<std::uint32_t>(length - Rar20::OLD_MATCH_MIN_LENGTH - OldDistanceBonus(distance));
        const int slot = SlotOf(Rar20::LENGTH_BASE, value);
        token.main = static_cast<std::uint16_t>(Rar20::SYMBOL_OLD_DISTANCE + recent - 1);
        token.sub = static_cast<std::uint16_t>(slot);
        token.extra2Bits = Rar20::LENGTH_BITS[slot];
        token.extra2 = value - Rar20::LENGTH_BASE[slot];
    } else if (length == 2) {
        const int slot = SlotOf(Rar20::SHORT_DISTANCE_BASE, distance - 1);
        token.main = static_cast<std::uint16_t>(Rar20::SYMBOL_SHORT_MATCH + slot);
        token.extra1Bits = Rar20::SHORT_DISTANCE_BITS[slot];
        token.extra1 = distance - 1 - Rar20::SHORT_DISTANCE_BASE[slot];
    } else {
        // Here the length sits in the main symbol and extra1, the distance in the sub symbol and
        // extra2. With an old distance it is the other way round: the main symbol names the
        // distance and the sub symbol holds the length.
        const std::uint32_t value = static_cast<std::uint32_t>(length - Rar20::NEW_MATCH_MIN_LENGTH - NewDistanceBonus(distance));
        const int slot = SlotOf(Rar20::LENGTH_BASE, value);
        token.main = static_cast<std::uint16_t>(Rar20::SYMBOL_NEW_MATCH + slot);
        token.extra1Bits = Rar20::LENGTH_BITS[slot];
        token.extra1 = value - Rar20::LENGTH_BASE[slot];
        const int distanceSlot = SlotOf(Rar20::DISTANCE_BASE, distance - 1);
        token.sub = static_cast<std::uint16_t>(distanceSlot);
        token.extra2Bits = Rar20::DISTANCE_BITS[distanceSlot];
        token.extra2 = distance - 1 - Rar20::DISTANCE_BASE[distanceSlot];
    }
    m_Tokens.push_back(token);
    // Every match, even a repeat, stores its distance and advances the ring by one, so one
    // distance may be held several times. A skipped or doubled step would make later old-distance
    // symbols name the wrong entry.
    m_State.oldDistance[m_State.oldDistancePointer] = distance;
    m_State.oldDistancePointer = (m_State.oldDistancePointer + 1) & 3;
    m_State.lastDistance = distance;
    m_State.lastLength = length;
}

void CRar20Encoder::WriteLzBlock(bool switchFollows, bool switchNow)
{
    std::vector<std::uint32_t> mainFrequencies(Rar20::MAIN_TABLE_SIZE, 0);
    std::vector<std::uint32_t> distanceFrequencies(Rar20::DIST_TABLE_SIZE, 0);
    std::vector<std::uint32_t> lengthFrequencies(Rar20::LEN_TABLE_SIZE, 0);
    for (const SToken& token : m_Tokens) {
        ++mainFrequencies[token.main];
        if (token.main >= Rar20::SYMBOL_NEW_MATCH)
            ++distanceFrequencies[token.sub];
        else if (token.main >= Rar20::SYMBOL_OLD_DISTANCE && token.main < Rar20::SYMBOL_SHORT_MATCH)
            ++lengthFrequencies[token.sub];
    }
    // Counted even if this block does not write it, so that the symbol has a code when the next
    // member needs it.
    if (switchFollows)
        ++mainFrequencies[Rar20::SYMBOL_TABLE_SWITCH];
    EnsureUsable(mainFrequencies, 0, 255);  // a literal closes the member (WriteSentinel)
    EnsureUsable(distanceFrequencies, 0, Rar20::DIST_TABLE_SIZE - 1);
    EnsureUsable(lengthFrequencies, 0, Rar20::LEN_TABLE_SIZE - 1);

    std::vector<std::uint8_t> lengths = CHuffmanBuilder::BuildLengths(mainFrequencies, Rar20::MAX_CODE_LENGTH);
    const std::vector<std::uint8_t> distanceLengths = CHuffmanBuilder::BuildLengths(distanceFrequencies, Rar20::MAX_CODE_LENGTH);
    const std::vector<std::uint8_t> lengthLengths = CHuffmanBuilder::BuildLengths(lengthFrequencies, Rar20::MAX_CODE_LENGTH);
    const std::vector<std::uint16_t> mainCodes = CHuffmanBuilder::BuildCodes(lengths);
    const std::vector<std::uint16_t> distanceCodes = CHuffmanBuilder::BuildCodes(distanceLengths);
    const std::vector<std::uint16_t> lengthCodes = CHuffmanBuilder::BuildCodes(lengthLengths);
    std::vector<std::uint8_t> mainLengths = lengths;
    // The header takes the lengths in the order main, distance, length. WriteSwitch and
    // WriteSentinel count on the main table being at the start of oldLengths.
    lengths.insert(lengths.end(), distanceLengths.begin(), distanceLengths.end());
    lengths.insert(lengths.end(), lengthLengths.begin(), lengthLengths.end());

    CTableWriter::Write(m_Out, false, 0, lengths, m_State.oldLengths);
    m_State.audioMode = false;
    m_State.tablesRead = true;

    // A token's bits go out as main code, extra1, sub code, extra2; literals, repeats and two-byte
    // matches have no sub code and leave at the continue.
    for (const SToken& token : m_Tokens) {
        m_Out.Write(mainCodes[token.main], mainLengths[token.main]);
        if (token.extra1Bits > 0)
            m_Out.Write(token.extra1, token.extra1Bits);
        if (token.main >= Rar20::SYMBOL_NEW_MATCH) {
            m_Out.Write(distanceCodes[token.sub], distanceLengths[token.sub]);
        } else if (token.main >= Rar20::SYMBOL_OLD_DISTANCE && token.main < Rar20::SYMBOL_SHORT_MATCH) {
            m_Out.Write(lengthCodes[token.sub], lengthLengths[token.sub]);
        } else {
            continue;
        }
        if (token.extra2Bits > 0)
            m_Out.Write(token.extra2, token.extra2Bits);
    }
    if (switchNow)
        m_Out.Write(mainCodes[Rar20::SYMBOL_TABLE_SWITCH], mainLengths[Rar20::SYMBOL_TABLE_SWITCH]);
}

// --- Multimedia ----------------------------------------------------------------------------

size_t CRar20Encoder::TokenizeAudio(size_t pos, size_t end, int channels)
{
    // The table header that opens this block resets a channel number beyond the new count.
    if (m_State.currentChannel >= channels)
        m_State.currentChannel = 0;
    m_AudioStartChannel = m_State.currentChannel;
    m_AudioSymbols.clear();
    m_AudioChannels.clear();
    const size_t blockEnd = std::min(end, pos + AUDIO_BLOCK_BYTES);
    // Bytes go to the channels in turn, and currentChannel carries on into the next block: with 2
    // channels and 3 bytes from channel 0, the order is 0, 1, 0 and the next block starts at 1.
    for (; pos < blockEnd; ++pos) {
        const int channel = m_State.currentChannel;
        m_AudioSymbols.push_back(m_State.predictors[channel].Encode(m_Buffer[pos], m_State.channelDelta));
        m_AudioChannels.push_back(static_cast<std::uint8_t>(channel));
        m_State.currentChannel = (channel + 1) % channels;
    }
    m_Finder.InsertUpTo(pos);  // later LZ stretches may copy these bytes
    m_CachedPos = SIZE_MAX;
    return pos;
}

void CRar20Encoder::WriteAudioBlock(int channels, bool switchFollows, bool switchNow)
{
    std::vector<std::vector<std::uint32_t>> frequencies(static_cast<size_t>(channels),
                                                        std::vector<std::uint32_t>(Rar20::AUDIO_TABLE_SIZE, 0));
    for (size_t i = 0; i < m_AudioSymbols.size(); ++i)
        ++frequencies[m_AudioChannels[i]][m_AudioSymbols[i]];
    // The switch stands where the next byte's symbol would, so it is coded with the table of the
    // channel whose turn comes next.
    if (switchFollows)
        ++frequencies[static_cast<size_t>(m_State.currentChannel)][Rar20::AUDIO_SYMBOL_TABLE_SWITCH];

    std::vector<std::uint8_t> lengths;
    std::vector<std::vector<std::uint8_t>> channelLengths;
    std::vector<std::vector<std::uint16_t>> channelCodes;
    for (std::vector<std::uint32_t>& table : frequencies) {
        // A block shorter than the channel count leaves some channels without symbols; their
        // tables still get two codes.
        EnsureUsable(table, 0, 255);
        channelLengths.push_back(CHuffmanBuilder::BuildLengths(table, Rar20::MAX_CODE_LENGTH));
        channelCodes.push_back(CHuffmanBuilder::BuildCodes(channelLengths.back()));
        // Tables lie one after another by channel, which is why WriteSwitch and WriteSentinel step
        // AUDIO_TABLE_SIZE entries per channel.
        lengths.insert(lengths.end(), channelLengths.back().begin(), channelLengths.back().end());
    }
    CTableWriter::Write(m_Out, true, channels, lengths, m_State.oldLengths);
    m_State.audioMode = true;
    m_State.channels = channels;
    m_State.tablesRead = true;

    for (size_t i = 0; i < m_AudioSymbols.size(); ++i) {
        const size_t channel = m_AudioChannels[i];
        const std::uint8_t symbol = m_AudioSymbols[i];
        m_Out.Write(channelCodes[channel][symbol], channelLengths[channel][symbol]);
    }
    if (switchNow) {
        const size_t channel = static_cast<size_t>(m_State.currentChannel);
        m_Out.Write(channelCodes[channel][Rar20::AUDIO_SYMBOL_TABLE_SWITCH],
                    channelLengths[channel][Rar20::AUDIO_SYMBOL_TABLE_SWITCH]);
    }
}

// --- Member boundaries ---------------------------------------------------------------------

void CRar20Encoder::WriteSwitch()
{
    // Uses the previous member's tables, still in oldLengths, so it must run before this member's
    // first header replaces them. That member must have been encoded with continued set, or the
    // switch symbol may have no code.
    if (m_State.audioMode) {
        const std::uint8_t* lengths = m_State.oldLengths + Rar20::AUDIO_TABLE_SIZE * m_State.currentChannel;
        WriteSymbol(m_Out, lengths, Rar20::AUDIO_TABLE_SIZE, Rar20::AUDIO_SYMBOL_TABLE_SWITCH);
    } else {
        WriteSymbol(m_Out, m_State.oldLengths, Rar20::MAIN_TABLE_SIZE, Rar20::SYMBOL_TABLE_SWITCH);
    }
}

// One more symbol after the last one: unpackers that look for a table header after a member
// (when five or more packed bytes remain, as in an encrypted member's padding) then find a
// plain symbol instead of zero bits.
void CRar20Encoder::WriteSentinel()
{
    const std::uint8_t* lengths = m_State.oldLengths;
    int count = Rar20::MAIN_TABLE_SIZE;
    if (m_State.audioMode) {
        lengths += Rar20::AUDIO_TABLE_SIZE * m_State.currentChannel;
        count = Rar20::AUDIO_TABLE_SIZE;
    }
    // Symbols 0 to 255 are the byte symbols in both modes, and EnsureUsable marked at least one of
    // them as used in each table. The shortest costs the fewest bits.
    const int symbol = ShortestSymbol(lengths, 0, 255);
    if (symbol >= 0)
        WriteSymbol(m_Out, lengths, count, symbol);
    // Unpackers that peek a whole longest code ahead of every symbol (unar) need that many bits
    // behind the last one.
    m_Out.Write(0, Rar20::MAX_CODE_LENGTH);
}

} // namespace OrvanePack
