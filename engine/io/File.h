#pragma once

#include "engine/io/DataStream.h"

namespace OrvaneEngine {

class CArchive;

// A file on disk or, while an archive is installed with SetArchive, the archive's current member.
// The choice is made at every call from the installed archive, not when the file is opened: while
// an archive is installed every CFile is a view of its single current member, and closing or
// destroying any CFile closes that member.
//
// Disk names are Windows names (either separator, letter case resolved by the Win32 layer).
class CFile : public CDataStream {
public:
    // Create mode: bits 0-1 select how to open, bits 2 and 3 the access.
    static constexpr int OPEN_EXISTING_FILE = 1; // fails if the file is absent
    static constexpr int OPEN_OR_CREATE_FILE = 2; // creates an absent file, never truncates
    static constexpr int READ_ACCESS = 4;
    static constexpr int WRITE_ACCESS = 8;

    CFile();
    CFile(const char* name, int mode);
    ~CFile() override;

    // Closes what was open, then opens the archive member of that name (mode ignored) or, with
    // no archive installed, the disk file. Modes whose bits 0-1 are 0 or 3 fail at once.
    bool Create(const char* name, int mode);
    void Close();

    DWORD GetSize() override;
    bool Eof() override;
    DWORD Read(void* buffer, DWORD count) override;
    DWORD Write(const void* buffer, DWORD count) override;
    DWORD GetPosition() override;
    DWORD SetPosition(DWORD offset, int origin) override;
    void* Load(DWORD* size) override;

    // Releases the installed archive, then installs the new one with a reference of its own
    // (null only uninstalls). Always true.
    static bool SetArchive(CArchive* archive);
    static CArchive* GetArchive();

private:
    void CloseHandleIfOpen();

    HANDLE m_Handle;

    static CArchive* m_Archive;
};

} // namespace OrvaneEngine
