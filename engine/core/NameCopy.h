#pragma once

namespace OrvaneEngine {

// Puts a copy of name (null for none) in the slot in place of the copy it held, which is
// deleted. name may be the slot's own text.
void SetNameCopy(char*& slot, const char* name);

} // namespace OrvaneEngine
