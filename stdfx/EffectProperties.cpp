/*
 * Turns named properties into plain ints, floats, strings and colours. Each read looks the
 * property up again, so callers get the value of the moment and keep no pointers. Results start at
 * zero or the empty string and are overwritten only if the name is found.
 */
#include "stdfx/EffectProperties.h"

#include <cmath>

namespace OrvaneStdFx {

using OrvaneEngine::CProperty;
using OrvaneEngine::CPropertyContainer;

int ReadInt(const CPropertyContainer& properties, const char* name, int channel)
{
    int value = 0;
    if (CProperty* property = properties.GetProperty(name))
        property->GetChannel(channel, &value, 0);
    return value;
}

float ReadFloat(const CPropertyContainer& properties, const char* name, int channel)
{
    float value = 0.0f;
    if (CProperty* property = properties.GetProperty(name))
        property->GetChannel(channel, &value, 0);
    return value;
}

void ReadFloats(const CPropertyContainer& properties, const char* name, float* values, int count)
{
    for (int channel = 0; channel < count; ++channel)
        values[channel] = ReadFloat(properties, name, channel);
}

void ReadString(const CPropertyContainer& properties, const char* name,
                char (&buffer)[kStringBufferSize])
{
    buffer[0] = '\0';
    if (CProperty* property = properties.GetProperty(name))
        property->GetChannel(0, buffer, kStringBufferSize);
}

BYTE ColorByte(float value)
{
    if (value >= 1.0f)
        return 255;
    // The negated test also catches NaN, for which both comparisons are false.
    if (!(value > 0.0f))
        return 0;
    // Adding 0.5 rounds to nearest: 0.5 gives 128.0, hence 128.
    return static_cast<BYTE>(value * 255.0f + 0.5f);
}

D3DCOLOR ReadColor(const CPropertyContainer& properties, const char* name)
{
    float channels[4];
    ReadFloats(properties, name, channels, 4);
    // The property order is red, green, blue, alpha, while D3DCOLOR has alpha on top: "1,0.5,0,1"
    // becomes 0xFFFF8000.
    return D3DCOLOR(ColorByte(channels[3])) << 24 | D3DCOLOR(ColorByte(channels[0])) << 16 |
           D3DCOLOR(ColorByte(channels[1])) << 8 | D3DCOLOR(ColorByte(channels[2]));
}

int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // As a float this limit is 2 to the power 31, the first value that no longer fits; casting it
    // would be undefined.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace OrvaneStdFx
