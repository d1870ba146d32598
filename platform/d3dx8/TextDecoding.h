// Internal to D3DX: the text that DrawTextA and DrawTextW receive, as Unicode code points.
#pragma once

#include "platform/win32/win32.h"

#include <vector>

namespace OrvaneD3dx {

// Windows-1252 bytes; a negative count reads up to the terminating zero, otherwise count
// bytes or up to a zero byte, whichever comes first.
void DecodeAnsi(const char* text, INT count, std::vector<char32_t>& out);

// UTF-16 units with the same count rule; an unpaired surrogate becomes U+FFFD.
void DecodeUtf16(const char16_t* text, INT count, std::vector<char32_t>& out);

} // namespace OrvaneD3dx
