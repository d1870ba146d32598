#pragma once

#include "engine/io/Rar20AudioFilter.h"
#include "engine/io/Rar20BitReader.h"
#include "engine/io/Rar20Format.h"
#include "engine/io/Rar20Huffman.h"
#include "platform/win32/win32.h"

#include <cstddef>
#include <memory>

namespace OrvaneEngine {

// The RAR 2.0 decompressor (LZ with Huffman codes and the multimedia mode) over a 1 MiB ring
// window. Its state carries from one member to the next of a solid group; Unpack with
// solid = false starts afresh.
//
// With an output, LZ blocks are decoded straight into it (no window, no copy out of it) up to
// a margin before its end; the window is brought up to date when that stops: for the member's
// last bytes, for a multimedia block and at the member's end.
class CRar20Unpacker {
public:
    CRar20Unpacker();

    // False when the window cannot be allocated.
    bool Init();

    // Decodes one member from packed (followed by CRar20BitReader::PADDING zero bytes) into
    // output (unpackedSize bytes), or only into the window when output is null. False for
    // corrupt data: an unassigned code, an invalid table header or bits read past the end.
    bool Unpack(const BYTE* packed, std::size_t packedSize, DWORD unpackedSize, bool solid,
                BYTE* output);

private:
    void Reset();
    bool ReadTables();
    bool ReadCodeLengths(int count, BYTE* lengths);
    enum class RunEnd { Budget, TableSwitch, Error };

    struct SWindowTarget;
    struct SOutputTarget;

    bool DecodeLz();
    RunEnd DecodeLzIntoOutput();
    RunEnd DecodeLzIntoWindow();
    template <class Target>
    RunEnd DecodeLzRun(Target& target, DWORD budget, DWORD& produced);
    void LeaveOutput();
    bool DecodeAudio();
    bool DecodeBlocks();
    void ReadTrailingTables();

    void Flush();
    bool Done() const { return m_Produced >= m_Wanted; }

    std::unique_ptr<BYTE[]> m_Window;
    DWORD m_Position = 0;

    // Per member: bytes still to be handed out, where they go.
    CRar20BitReader m_Input;
    DWORD m_Wanted = 0;
    DWORD m_Produced = 0;
    DWORD m_Flushed = 0;
    DWORD m_Pending = 0; // bytes written to the window but not flushed
    BYTE* m_Output = nullptr;
    // Decoding straight into the output: since which member offset, and the window position
    // that offset has.
    bool m_IntoOutput = false;
    DWORD m_OutputStart = 0;
    DWORD m_OutputStartPosition = 0;

    DWORD m_OldDistance[4] = {};
    int m_OldDistancePointer = 0;
    DWORD m_LastDistance = 0;
    DWORD m_LastLength = 0;
    BYTE m_OldLengths[Rar20::OLD_LENGTHS_SIZE] = {};
    bool m_TablesRead = false;
    bool m_AudioMode = false;
    int m_Channels = 1;
    int m_CurrentChannel = 0;

    CRar20Huffman m_Main;
    CRar20Huffman m_Distance;
    CRar20Huffman m_Length;
    CRar20Huffman m_Audio[Rar20::MAX_CHANNELS];
    CRar20AudioFilter m_Filter;
};

} // namespace OrvaneEngine
