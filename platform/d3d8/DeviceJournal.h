// Internal to the Direct3D 8 layer: an ordered record of the buffer locks and draw calls a
// device receives, for tests that check how a renderer streams its geometry (which regions it
// locks with which flags, and what each draw reads). Nothing is recorded unless a journal is
// attached with Device::SetJournal. Each draw entry carries a copy of the device state it was
// drawn with (render and stage states, transforms, bindings), so a test can check what a
// renderer had set at the moment it drew and not only what it left behind.
#pragma once

#include "platform/d3d8/DeviceState.h"
#include "platform/d3d8/d3d8.h"

#include <memory>
#include <vector>

namespace OrvaneD3d8 {

struct JournalEntry {
    enum Kind : int {
        BufferLock,   // a vertex or index buffer locked: offset and size in bytes, flags
        BufferUnlock, // a vertex or index buffer unlocked (every Unlock that succeeded)
        Draw,         // DrawPrimitive: start vertex, primitive count
        DrawIndexed,  // DrawIndexedPrimitive: start index, primitive count
        DrawUser,     // DrawPrimitiveUP or DrawIndexedPrimitiveUP: primitive count
    };

    Kind kind;
    // The buffer locked or unlocked (its IDirect3DVertexBuffer8 or IDirect3DIndexBuffer8
    // interface), or stream 0's vertex buffer of a draw (null for the user-memory draws).
    const void* buffer = nullptr;
    UINT offset = 0; // lock: byte offset; draws: start vertex or start index
    UINT size = 0;   // lock: bytes asked for (0 is the rest of the buffer); draws: primitives
    DWORD flags = 0; // lock: D3DLOCK_* flags
    D3DPRIMITIVETYPE primitive = D3DPT_POINTLIST; // draws only
    const void* indices = nullptr; // DrawIndexed: the index buffer (IDirect3DIndexBuffer8)
    std::shared_ptr<const DeviceState> state = nullptr; // draws: the state at the draw
};

using DeviceJournal = std::vector<JournalEntry>;

} // namespace OrvaneD3d8
