// Reading the evaluated values of an effect's or a resource manager's own properties by name.
// A name that is not declared reads as 0 (or the empty string), so a misspelt name draws
// nothing odd instead of crashing.
#pragma once

#include "engine/core/PropertyContainer.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneStdFx {

// String properties are read into buffers of this size: names are limited to 511 characters.
constexpr int kStringBufferSize = 512;

int ReadInt(const OrvaneEngine::CPropertyContainer& properties, const char* name, int channel = 0);
float ReadFloat(const OrvaneEngine::CPropertyContainer& properties, const char* name,
                int channel = 0);
// Channels 0 .. count - 1 of a float property.
void ReadFloats(const OrvaneEngine::CPropertyContainer& properties, const char* name,
                float* values, int count);
// The text of channel 0, zero-terminated, cut to kStringBufferSize - 1 characters.
void ReadString(const OrvaneEngine::CPropertyContainer& properties, const char* name,
                char (&buffer)[kStringBufferSize]);

// A colour channel (0..1) as a byte: 255 from 1 up, 0 from 0 down (and for NaN), otherwise
// value x 255 + 0.5 truncated.
BYTE ColorByte(float value);
// The four channels red, green, blue, alpha of a colour property as a D3DCOLOR.
D3DCOLOR ReadColor(const OrvaneEngine::CPropertyContainer& properties, const char* name);

// A float truncated toward zero to an int, held inside the int range (NaN gives 0).
int TruncateToInt(float value);

} // namespace OrvaneStdFx
