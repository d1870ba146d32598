#pragma once

#include "engine/io/DataStream.h"

namespace OrvaneEngine {

// A stream over a fixed block of memory. The block never grows: reads and writes stop at its end.
// With bit 0 of the owns flag set, Close frees the block with delete[] of char, so such a block
// must come from new char[].
class CBufferStream : public CDataStream {
public:
    CBufferStream();
    CBufferStream(void* data, DWORD size, int owns);
    ~CBufferStream() override;

    // Closes what was open; fails on a null block or size 0 (the stream stays closed).
    bool Create(void* data, DWORD size, int owns);
    void Close();
    char* GetData();

    DWORD GetSize() override;
    bool Eof() override;
    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD GetPosition() override;
    DWORD SetPosition(DWORD offset, int origin) override;
    void* Load(DWORD* size) override;

private:
    // The count that fits between the position and the end, or STREAM_ERROR when closed.
    DWORD ClampCount(const void* buffer, DWORD count) const;

    char* m_Data;
    DWORD m_Size;
    DWORD m_Position;
    int m_Owns;
};

} // namespace OrvaneEngine
