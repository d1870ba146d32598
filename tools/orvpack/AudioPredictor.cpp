/*
 * Predicts each byte from weighted recent deltas and returns the prediction minus the byte. At
 * every AUDIO_ADAPT_INTERVAL bytes Adapt moves at most one weight by one step, so the bytes of a
 * channel must pass through one object in order.
 */
#include "tools/orvpack/AudioPredictor.h"

#include "engine/io/Rar20Format.h"

#include <cstdlib>

namespace OrvanePack {

using namespace OrvaneEngine;

namespace {

// Maps 0 to 255 onto -128 to 127: 255 gives -1.
int SignedByte(int v)
{
    v &= 0xFF;
    return v >= 128 ? v - 256 : v;
}

} // namespace

std::uint8_t CAudioPredictor::Encode(std::uint8_t value, int& channelDelta)
{
    ++m_ByteCount;
    // Shifted from the oldest down, and m_D[1] needs the old m_D[0], so the order matters.
    m_D[3] = m_D[2];
    m_D[2] = m_D[1];
    m_D[1] = m_LastDelta - m_D[0];
    m_D[0] = m_LastDelta;
    const int sum = 8 * m_LastChar + m_K[0] * m_D[0] + m_K[1] * m_D[1] + m_K[2] * m_D[2] +
                    m_K[3] * m_D[3] + m_K[4] * channelDelta;
    // Arithmetic shift: the unpacker keeps bits 3..10 of the two's-complement sum.
    const int prediction = (sum >> 3) & 0xFF;
    const std::uint8_t symbol = static_cast<std::uint8_t>((prediction - value) & 0xFF);

    // Times 8 matches the scale of sum before its shift.
    const int error = 8 * SignedByte(symbol);
    m_Dif[0] += static_cast<std::uint32_t>(std::abs(error));
    for (int i = 0; i < 4; ++i) {
        m_Dif[1 + 2 * i] += static_cast<std::uint32_t>(std::abs(error - m_D[i]));
        m_Dif[2 + 2 * i] += static_cast<std::uint32_t>(std::abs(error + m_D[i]));
    }
    // Must use the incoming channelDelta, before it is replaced below.
    m_Dif[9] += static_cast<std::uint32_t>(std::abs(error - channelDelta));
    m_Dif[10] += static_cast<std::uint32_t>(std::abs(error + channelDelta));

    m_LastDelta = SignedByte(value - m_LastChar);
    channelDelta = m_LastDelta;
    m_LastChar = value;
    if (m_ByteCount % Rar20::AUDIO_ADAPT_INTERVAL == 0)
        Adapt();
    return symbol;
}

void CAudioPredictor::Adapt()
{
    int best = 0;
    for (int i = 1; i < Rar20::AUDIO_DIF_COUNT; ++i) {
        if (m_Dif[i] < m_Dif[best])
            best = i;
    }
    // Cleared even when no weight changes, so each interval is judged alone.
    for (std::uint32_t& dif : m_Dif)
        dif = 0;
    if (best == 0)
        return;
    // Slot 5 gives weight 2 and, being odd, lowers it; slot 6 raises it.
    int& weight = m_K[(best - 1) / 2];
    if (best % 2 == 1) {
        if (weight >= Rar20::AUDIO_WEIGHT_MIN + 1)
            --weight;
    } else if (weight < Rar20::AUDIO_WEIGHT_MAX) {
        ++weight;
    }
}

} // namespace OrvanePack
