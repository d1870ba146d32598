/*
 * Stores a named value of one type spread over a fixed number of channels, each with an optional
 * envelope. Values arrive as comma-separated text through SetParam or one at a time through
 * SetChannel, and GetChannel copies them out. Eval overwrites the stored number of every channel
 * that has an envelope, so a later GetChannel reads the animated value. The type picks which field
 * of a channel is used, and calls with a bad index do nothing or return null.
 */
#include "engine/core/Property.h"

#include "engine/anim/Envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace OrvaneEngine {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// atoi: leading blanks skipped, reading stops at the first character that does not fit.
// Out-of-range numbers saturate, as the Windows C runtime's atoi does.
std::int32_t ReadInteger(const char* token)
{
    // Where long is 32 bits, strtol itself saturates; the two comparisons matter where long is
    // wider.
    long value = std::strtol(token, nullptr, 10);
    if (value < kIntMin)
        return kIntMin;
    if (value > kIntMax)
        return kIntMax;
    return static_cast<std::int32_t>(value);
}

float ReadFloat(const char* token)
{
    return static_cast<float>(std::atof(token));
}

// Truncation toward zero; values no integer can hold saturate and NaN reads as 0, where a plain
// conversion would be undefined.
std::int32_t TruncateToInteger(float value)
{
    if (std::isnan(value))
        return 0;
    // The limit is 2^31 because a float cannot hold 2147483647 exactly. At the other end -2^31 is
    // itself a valid integer, so only smaller values saturate. Between them 2.9 gives 2 and -2.9
    // gives -2.
    if (value >= 2147483648.0f)
        return kIntMax;
    if (value < -2147483648.0f)
        return kIntMin;
    return static_cast<std::int32_t>(value);
}

} // namespace

// A negative channel count becomes 0, and such a property ignores every value given to it.
CProperty::CProperty(const char* name, int channels, const char* defaultValue, int type)
    : m_Name(name ? name : ""), m_Channels(channels > 0 ? channels : 0), m_Type(type)
{
    if (defaultValue)
        SetParam(defaultValue);
}

CProperty::~CProperty()
{
    // Each envelope pointer still set stands for one reference taken in SetChannelEnvelope.
    for (Channel& channel : m_Channels) {
        if (channel.envelope)
            channel.envelope->Release();
    }
}

const char* CProperty::GetName() const
{
    return m_Name.c_str();
}

int CProperty::GetChannelCount() const
{
    return static_cast<int>(m_Channels.size());
}

int CProperty::GetType() const
{
    return m_Type;
}

void CProperty::SetParam(const char* value)
{
    if (!value)
        return;

    std::size_t channel = 0;
    const char* cursor = value;
    while (channel < m_Channels.size()) {
        // Runs of commas count as one separator, so "1,,2" puts 1 in channel 0 and 2 in channel 1;
        // an empty field cannot be used to skip a channel. Channels beyond the last token keep
        // their values, and tokens beyond the last channel are ignored.
        while (*cursor == ',')
            ++cursor;
        if (*cursor == '\0')
            break;
        // Stops at the next comma or at the terminator, so the cursor never moves past the end of
        // the text.
        std::size_t length = std::strcspn(cursor, ",");
        std::string token(cursor, length);
        SetToken(m_Channels[channel++], token.c_str());
        cursor += length;
    }
}

void CProperty::SetToken(Channel& channel, const char* token)
{
    switch (m_Type) {
    case TypeInteger:
        channel.integer = ReadInteger(token);
        break;
    case TypeFloat:
        channel.real = ReadFloat(token);
        break;
    case TypeString:
        channel.text = token;
        break;
    default:
        break;
    }
}

void CProperty::GetChannel(int index, void* destination, int size) const
{
    if (!IsValidIndex(index) || !destination)
        return;

    const Channel& channel = m_Channels[index];
    if (m_Type == TypeString) {
        if (size < 1)
            return;
        std::memset(destination, 0, static_cast<std::size_t>(size));
        // One byte is kept for the terminator, which the memset has already written: with size 4,
        // "hello" is stored as "hel" and a zero.
        std::size_t length = std::min(channel.text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(destination, channel.text.data(), length);
    } else if (m_Type == TypeFloat) {
        std::memcpy(destination, &channel.real, sizeof(channel.real));
    } else {
        std::memcpy(destination, &channel.integer, sizeof(channel.integer));
    }
}

void CProperty::SetChannel(int index, unsigned long value)
{
    if (!IsValidIndex(index))
        return;

    Channel& channel = m_Channels[index];
    switch (m_Type) {
    case TypeInteger:
        channel.integer = static_cast<std::int32_t>(value);
        break;
    case TypeFloat:
        // Integer channel values are 32-bit: a negative integer passed through the unsigned
        // value reads as its 32-bit two's complement, as callers written for 32-bit longs expect.
        channel.real = static_cast<float>(static_cast<std::uint32_t>(value));
        break;
    case TypeString:
        // Zero stands for no string and empties the channel, since a std::string cannot be built
        // from a null pointer.
        if (value == 0)
            channel.text.clear();
        else
            channel.text = reinterpret_cast<const char*>(value);
        break;
    default:
        break;
    }
}

CEnvelope* CProperty::GetChannelEnvelope(int index) const
{
    return IsValidIndex(index) ? m_Channels[index].envelope : nullptr;
}

void CProperty::SetChannelEnvelope(int index, CEnvelope* envelope)
{
    if (!IsValidIndex(index))
        return;

    // The new reference is taken first, so setting the envelope a channel already holds cannot
    // destroy it in between.
    if (envelope)
        envelope->AddRef();
    Channel& channel = m_Channels[index];
    if (channel.envelope)
        channel.envelope->Release();
    channel.envelope = envelope;
}

void CProperty::Eval(float time)
{
    // Envelopes yield numbers, so a string property is left as it is even when a channel has an
    // envelope.
    if (m_Type != TypeInteger && m_Type != TypeFloat)
        return;

    for (Channel& channel : m_Channels) {
        if (!channel.envelope)
            continue;
        // The result replaces the stored value, so a number set by hand on this channel lasts only
        // until the next Eval.
        float value = channel.envelope->Eval(time);
        if (m_Type == TypeInteger)
            channel.integer = TruncateToInteger(value);
        else
            channel.real = value;
    }
}

bool CProperty::IsValidIndex(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_Channels.size();
}

} // namespace OrvaneEngine
