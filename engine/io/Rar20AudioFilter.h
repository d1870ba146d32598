#pragma once

#include "engine/io/Rar20Format.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

// The RAR 2.0 multimedia predictor: every byte of an audio block is coded as the error of an
// adaptive linear prediction from the channel's recent bytes. Each channel keeps its own state;
// the delta of the most recent byte (any channel) is shared.
class CRar20AudioFilter {
public:
    void Reset();
    // The byte for the decoded error symbol (0..255) on that channel (0..3).
    BYTE Decode(int channel, int symbol);

private:
    struct Channel {
        int weight[5];       // K1..K5
        int delta[4];        // D1..D4
        int lastDelta;
        int lastChar;
        DWORD error[Rar20::AUDIO_DIF_COUNT];
        DWORD byteCount;
    };

    static void Adapt(Channel& state);

    Channel m_Channels[Rar20::MAX_CHANNELS] = {};
    int m_ChannelDelta = 0;
};

} // namespace OrvaneEngine
