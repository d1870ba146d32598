#pragma once

#include "tools/orvpack/AudioPredictor.h"
#include "tools/orvpack/BitWriter.h"
#include "tools/orvpack/MatchFinder.h"

#include "engine/io/Rar20Format.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace OrvanePack {

// A stretch of a member coded one way: LZ (channels 0) or multimedia with 1 to 4 channels.
struct SSegment {
    size_t begin = 0;  // member offsets
    size_t end = 0;
    int channels = 0;
};

// What the unpacker will know after the bytes written so far: the packer mirrors it exactly,
// because solid members continue it and every choice of code depends on it.
struct SStreamState {
    std::uint32_t oldDistance[4] = {};
    int oldDistancePointer = 0;
    std::uint32_t lastDistance = 0;
    int lastLength = 0;
    std::uint8_t oldLengths[OrvaneEngine::Rar20::OLD_LENGTHS_SIZE] = {};
    bool tablesRead = false;
    bool audioMode = false;
    int channels = 1;
    int currentChannel = 0;
    int channelDelta = 0;
    CAudioPredictor predictors[OrvaneEngine::Rar20::MAX_CHANNELS];
};

// The RAR 2.0 compressor: LZ77 with hash chains (lazy matching from level 3), Huffman tables
// built per block from the block's symbols, and the multimedia mode. One object packs any
// number of members; ResetState starts an independent stream, otherwise members continue
// each other (solid).
class CRar20Encoder {
public:
    // level 1 (fastest) to 5 (best).
    explicit CRar20Encoder(int level);

    void ResetState() { m_State = SStreamState(); }
    const SStreamState& GetState() const { return m_State; }
    void SetState(const SStreamState& state) { m_State = state; }

    // With give-up on, Encode stops early and returns nothing once a good stretch of the member
    // has not become smaller (already compressed data); the caller then stores the member.
    void SetGiveUp(bool giveUp) { m_GiveUp = giveUp; }

    // Called with the member bytes done after every block.
    void SetProgress(std::function<void(size_t)> progress) { m_Progress = std::move(progress); }

    // Packs the member buffer[start, end); buffer[0, start) is what the unpacker's window already
    // holds from earlier members of a solid stream. Segments cover the member in order (member
    // offsets). With continued, the last tables keep the table-switch code so that a following
    // solid member can leave them.
    std::vector<std::uint8_t> Encode(const std::uint8_t* buffer, size_t start, size_t end,
                                     const std::vector<SSegment>& segments, bool continued);

private:
    struct SToken {
        std::uint16_t main;   // main table symbol
        std::uint8_t extra1Bits;
        std::uint8_t extra2Bits;
        std::uint32_t extra1; // bits after the main symbol
        std::uint16_t sub;    // distance or length table symbol, if the main symbol has one
        std::uint32_t extra2; // bits after the sub symbol
    };

    struct SSettings {
        int maxChain;
        int goodLength;
        int niceLength;
        bool lazy;
        bool shortMatches;
        std::uint32_t reach;  // farthest match distance
    };

    bool ShouldGiveUp(size_t done, size_t remaining);
    size_t TokenizeLz(size_t pos, size_t end);
    size_t TokenizeAudio(size_t pos, size_t end, int channels);
    SMatch BestMatch(size_t pos, size_t end);
    void EmitLiteral(std::uint8_t value);
    void EmitMatch(const SMatch& match);
    void WriteLzBlock(bool switchFollows, bool switchNow);
    void WriteAudioBlock(int channels, bool switchFollows, bool switchNow);
    void WriteSwitch();
    void WriteSentinel();

    SSettings m_Settings;
    SStreamState m_State;
    CMatchFinder m_Finder;
    CBitWriter m_Out;
    const std::uint8_t* m_Buffer = nullptr;
    std::vector<SToken> m_Tokens;
    std::vector<std::uint8_t> m_AudioSymbols;
    std::vector<std::uint8_t> m_AudioChannels;
    int m_AudioStartChannel = 0;
    size_t m_CachedPos = SIZE_MAX;
    SMatch m_Cached;
    std::function<void(size_t)> m_Progress;
    bool m_GiveUp = false;
};

} // namespace OrvanePack
