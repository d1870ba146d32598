#pragma once

#include "platform/win32/win32.h"

namespace OrvaneEngine {

// The RAR 2.0 block cipher: 16-byte blocks, 32 rounds, a password-dependent substitution table
// and four key words that change after every block (from the cipher text, in both directions).
// SetPassword runs the key schedule; each member starts from a fresh SetPassword (or a copy of
// the object made right after it).
class CRar20Cipher {
public:
    CRar20Cipher();

    // Key schedule from the password's 8-bit characters (at most 127 are used; null is empty).
    void SetPassword(const char* password);
    void EncryptBlock(BYTE block[16]);
    void DecryptBlock(BYTE block[16]);

private:
    void Reset();
    void ShuffleTable(const BYTE* password, int length);
    DWORD Substitute(DWORD x) const;
    void Round(DWORD words[4], int round) const;
    void UpdateKey(const BYTE cipherText[16]);

    DWORD m_Key[4];
    BYTE m_Table[256];
};

} // namespace OrvaneEngine
