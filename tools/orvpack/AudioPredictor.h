#pragma once

#include <cstdint>

namespace OrvanePack {

// The RAR 2.0 multimedia predictor of one channel, run on the packing side: the unpacker runs
// the same steps on the same bytes, so both sides keep identical state. Deltas are signed
// bytes; "channel delta" is the delta of the last byte of any channel, shared by all.
class CAudioPredictor {
public:
    // The symbol that makes the unpacker produce value next, updating the state as the
    // unpacker will.
    std::uint8_t Encode(std::uint8_t value, int& channelDelta);

private:
    void Adapt();

    int m_K[5] = {};
    int m_D[4] = {};
    int m_LastDelta = 0;
    int m_LastChar = 0;
    std::uint32_t m_Dif[11] = {};
    std::uint32_t m_ByteCount = 0;
};

} // namespace OrvanePack
