// The archive reader below CArchive: plain functions over process-wide state that read the
// RAR 2.0 container. One list or extraction at a time, from the main thread.
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneEngine {

class CRarSolidCache;

// Longest stored entry name kept by the reader; longer names are cut to this length.
constexpr int RAR_MAX_NAME = 259;

// DOS attribute bit that marks a directory entry.
constexpr DWORD RAR_ATTRIBUTE_DIRECTORY = 0x10;

// One listed entry, linked in archive order. RarList allocates every record with new and its
// name with new char[] (null-terminated); the owner frees them with delete and delete[].
struct RarEntry {
    char* name;                // as stored, at most RAR_MAX_NAME characters
    unsigned short nameSize;   // stored name length
    DWORD packedSize;
    DWORD unpackedSize;
    BYTE hostOS;
    DWORD fileCRC;
    DWORD fileTime;            // DOS date and time
    BYTE unpackVersion;
    BYTE method;               // 0x30: stored
    DWORD attributes;          // host attributes as stored
    WORD flags;                // file-header flags as stored
    bool directory;            // a directory entry (see RarIsDirectory), never opened
    RarEntry* next;
};

// The byte offset at which the archive begins inside its file (0 at start).
void RarSetOffset(DWORD offset);
DWORD RarGetOffset();

// Lists the archive at path: returns the number of entries, *list receives the head (null when
// none). A null or unreadable path, a missing marker or a damaged main header lists nothing. A
// later block that is damaged (a header whose CRC does not match, a size below the header's own,
// a block running past the end of the file) ends the walk: the entries before it stay listed.
int RarList(const char* path, RarEntry** list);

// Frees a list made by RarList (every record and its name).
void RarFreeList(RarEntry* list);

// Why the last RarExtract failed; None after one that succeeded.
enum class RarFailure {
    None,
    NotFound,     // no member of that name, or no archive at the path and offset
    Unsupported,  // a version, method or volume split that the reader does not unpack
    NoPassword,   // an encrypted member, and no password given
    Damaged,      // the packed data cannot be read or unpacked, or memory ran out
    CrcMismatch,  // the bytes do not match the member's CRC-32: damage
    WrongPassword,  // an encrypted member fails to unpack or its CRC-32 with the password
                    // given: a wrong password (or damage)
};

// Extracts the member of that name (separators and letter case ignored): nonzero on success with
// *data a new block from new char[] owned by the caller and *size its length; on failure *data
// is null and *size 0. The password may be null or empty. Stored members and RAR 2.0 compressed
// ones (unpack version 20 or 26, solid and encrypted ones included) are extracted; the result
// must match the CRC-32 in its header, so a wrong password or damaged data fails. With a cache,
// extractions from the same file reuse the decoder state and decoded members it keeps (see
// CRarSolidCache): the bytes are the same, solid groups are not decoded again from their start.
int RarExtract(void** data, DWORD* size, const char* name, const char* path, const char* password,
               CRarSolidCache* cache = nullptr);

RarFailure RarGetLastFailure();

} // namespace OrvaneEngine
