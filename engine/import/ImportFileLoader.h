#pragma once

#include <cstdint>

namespace OrvaneEngine {

// The body of the engine's load callbacks of the LightWave library: files are read whole
// through CFile, so they come from the installed archive once there is one. Each callback
// passes its own remembered-buffer variable, so the object and the scene callbacks never free
// each other's buffers.
class CImportFileLoader {
public:
    // Mode 2 (open): frees a buffer still remembered from a load that never closed, reads the
    // file into a new buffer, hands it over and remembers it; false when the file cannot be
    // opened or is empty. Mode 4 (close): frees the buffer handed back when it is the remembered
    // one. Any other mode does nothing. Both answer true then.
    static int Serve(const char* name, int mode, void** data, std::uint32_t* size,
                     void** remembered);
};

} // namespace OrvaneEngine
