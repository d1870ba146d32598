/*
 * Rebuilds audio bytes from coded errors and tunes the predictor as it goes. Decode forms a
 * prediction from the channel's history, subtracts the symbol, then scores how each small weight
 * change would have done. At fixed intervals Adapt applies the best-scoring change. The state
 * depends on every earlier byte, so symbols must be decoded in stream order after Reset.
 */
#include "engine/io/Rar20AudioFilter.h"

#include <cstdlib>

namespace OrvaneEngine {

namespace {

int SignedByte(int value)
{
    // Maps 0..255 to -128..127: 200 becomes -56.
    return static_cast<signed char>(static_cast<BYTE>(value));
}

} // namespace

void CRar20AudioFilter::Reset()
{
    for (Channel& channel : m_Channels)
        channel = Channel{};
    m_ChannelDelta = 0;
}

BYTE CRar20AudioFilter::Decode(int channel, int symbol)
{
    Channel& c = m_Channels[channel & (Rar20::MAX_CHANNELS - 1)];
    ++c.byteCount;
    c.delta[3] = c.delta[2];
    c.delta[2] = c.delta[1];
    // Uses the old delta[0], so it must come before the next line replaces it.
    c.delta[1] = c.lastDelta - c.delta[0];
    c.delta[0] = c.lastDelta;

    // Works in eighths: a weight of 8 would add one whole delta.
    int prediction = 8 * c.lastChar + c.weight[0] * c.delta[0] + c.weight[1] * c.delta[1] +
                     c.weight[2] * c.delta[2] + c.weight[3] * c.delta[3] +
                     c.weight[4] * m_ChannelDelta;
    // An arithmetic shift: the prediction may be negative.
    int predicted = (prediction >> 3) & 0xFF;
    BYTE result = BYTE(predicted - symbol);

    int e = 8 * SignedByte(symbol);
    c.error[0] += DWORD(std::abs(e));
    for (int i = 0; i < 4; ++i) {
        // Odd slots total the error had this weight been one lower, even slots one higher; slot 0
        // is no change.
        c.error[1 + 2 * i] += DWORD(std::abs(e - c.delta[i]));
        c.error[2 + 2 * i] += DWORD(std::abs(e + c.delta[i]));
    }
    c.error[9] += DWORD(std::abs(e - m_ChannelDelta));
    c.error[10] += DWORD(std::abs(e + m_ChannelDelta));

    c.lastDelta = SignedByte(result - c.lastChar);
    // Updated only after slots 9 and 10 are scored, as they need the value used in the prediction.
    m_ChannelDelta = c.lastDelta;
    c.lastChar = result;

    if (c.byteCount % Rar20::AUDIO_ADAPT_INTERVAL == 0)
        Adapt(c);
    return result;
}

void CRar20AudioFilter::Adapt(Channel& state)
{
    int best = 0;
    for (int i = 1; i < Rar20::AUDIO_DIF_COUNT; ++i) {
        // Strict comparison lets slot 0 win ties, leaving the weights alone.
        if (state.error[i] < state.error[best])
            best = i;
    }
    for (DWORD& error : state.error)
        error = 0;
    if (best == 0)
        return;
    // Slots 3 and 4 both select weight[1]; 3 lowers it and 4 raises it.
    int& weight = state.weight[(best - 1) / 2];
    if (best % 2 == 1) {
        if (weight >= Rar20::AUDIO_WEIGHT_MIN + 1)
            --weight;
    } else if (weight < Rar20::AUDIO_WEIGHT_MAX) {
        ++weight;
    }
}

} // namespace OrvaneEngine
