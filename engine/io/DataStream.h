#pragma once

#include "engine/core/Base.h"
#include "platform/win32/win32.h"

namespace OrvaneEngine {

// One byte-stream interface over disk files, archive members and memory blocks.
//
// Conventions shared by every stream:
// - Sizes, counts and positions are 32-bit. 0xFFFFFFFF is the error result of GetSize, Read,
//   Write, GetPosition and SetPosition when the stream has nothing open.
// - SetPosition origins: 1 from the start, 2 from the current position, 3 from the end. Any
//   other origin moves nothing and returns the current position. A backward move is passed as
//   the two's complement of its distance.
// - Load returns the whole content in a new block allocated with new char[]; the caller owns
//   it and frees it with the engine's matching deallocation, delete[] of char:
//       delete[] static_cast<char*>(block);
//   Load returns null when there is nothing to load and then leaves *size untouched.
class CDataStream : public CBase {
public:
    virtual DWORD GetSize() = 0;
    virtual bool Eof() = 0;
    virtual DWORD Read(void* buffer, DWORD count) = 0;
    virtual DWORD Write(const void* buffer, DWORD count) = 0;
    virtual DWORD GetPosition() = 0;
    virtual DWORD SetPosition(DWORD offset, int origin) = 0;
    virtual void* Load(DWORD* size) = 0;

protected:
    CDataStream() = default;
    ~CDataStream() override = default;
};

// The error result of the stream operations.
constexpr DWORD STREAM_ERROR = 0xFFFFFFFFu;

} // namespace OrvaneEngine
