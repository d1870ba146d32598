/*
 * Encrypts and decrypts 16-byte blocks in place with a four-word key and a 256-byte substitution
 * table, both set up from a password. SetPassword restores the initial state, shuffles the table
 * and then mixes the key by encrypting the password itself. After each block UpdateKey folds the
 * cipher text into the key, so blocks must be processed in order and both directions must start
 * from the same password state.
 */
#include "engine/io/Rar20Cipher.h"

#include "engine/io/Crc32.h"
#include "engine/io/Rar20Format.h"

#include <cstring>

namespace OrvaneEngine {

namespace {

DWORD LoadWord(const BYTE* p)
{
    // Low byte first on any host: bytes 01 02 03 04 load as 0x04030201.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void StoreWord(BYTE* p, DWORD value)
{
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
    p[3] = BYTE(value >> 24);
}

DWORD RotateLeft(DWORD x, int bits)
{
    // Valid for 1 to 31 bits; 0 would shift by 32, which is undefined.
    return (x << bits) | (x >> (32 - bits));
}

} // namespace

CRar20Cipher::CRar20Cipher()
{
    Reset();
}

void CRar20Cipher::Reset()
{
    for (int i = 0; i < 4; ++i)
        m_Key[i] = Rar20::CIPHER_INITIAL_KEY[i];
    std::memcpy(m_Table, Rar20::CIPHER_INITIAL_TABLE, sizeof(m_Table));
}

void CRar20Cipher::SetPassword(const char* password)
{
    Reset();
    // The 16 spare zero bytes cover the reads past the password's end: the pair partner of an odd
    // last byte and the rest of the last 16-byte piece. A length of 20 gives pieces at 0 and 16,
    // the second with 12 zeros.
    BYTE bytes[Rar20::MAX_PASSWORD + 16] = {};
    int length = 0;
    if (password != nullptr) {
        while (length < Rar20::MAX_PASSWORD && password[length] != '\0') {
            bytes[length] = BYTE(password[length]);
            ++length;
        }
    }
    // Must precede the key mixing, because EncryptBlock substitutes through this table.
    ShuffleTable(bytes, length);
    // Key mixing: every 16-byte piece of the zero-padded password is encrypted and discarded.
    for (int offset = 0; offset < length; offset += 16) {
        BYTE piece[16];
        std::memcpy(piece, bytes + offset, 16);
        // Wanted only for its effect on m_Key through UpdateKey.
        EncryptBlock(piece);
    }
    std::memset(bytes, 0, sizeof(bytes));
}

void CRar20Cipher::ShuffleTable(const BYTE* password, int length)
{
    for (int j = 0; j < 256; ++j) {
        for (int i = 0; i < length; i += 2) {
            BYTE a = BYTE(CCrc32::TableEntry(BYTE(password[i] - j)));
            BYTE b = BYTE(CCrc32::TableEntry(BYTE(password[i + 1] + j)));
            // The byte index wraps from 255 to 0, so the loop reaches b even when a starts above
            // it: from 250 to 3 it makes 9 swaps.
            for (int t = 1; a != b; ++a, ++t) {
                BYTE other = BYTE(a + i + t);
                BYTE swap = m_Table[a];
                m_Table[a] = m_Table[other];
                m_Table[other] = swap;
            }
        }
    }
}

DWORD CRar20Cipher::Substitute(DWORD x) const
{
    return DWORD(m_Table[x & 0xFF]) | DWORD(m_Table[(x >> 8) & 0xFF]) << 8 |
           DWORD(m_Table[(x >> 16) & 0xFF]) << 16 | DWORD(m_Table[x >> 24]) << 24;
}

void CRar20Cipher::Round(DWORD words[4], int round) const
{
    DWORD key = m_Key[round & 3];
    // Both new words depend on words[2] and words[3], which move on unchanged; that lets the same
    // function undo a round.
    DWORD a = words[0] ^ Substitute((words[2] + RotateLeft(words[3], 11)) ^ key);
    DWORD b = words[1] ^ Substitute((words[3] ^ RotateLeft(words[2], 17)) + key);
    words[0] = words[2];
    words[1] = words[3];
    words[2] = a;
    words[3] = b;
}

void CRar20Cipher::UpdateKey(const BYTE cipherText[16])
{
    // Each key word takes four bytes: m_Key[0] takes bytes 0, 4, 8 and 12.
    for (int i = 0; i < 16; ++i)
        m_Key[i & 3] ^= CCrc32::TableEntry(cipherText[i]);
}

void CRar20Cipher::EncryptBlock(BYTE block[16])
{
    DWORD words[4];
    for (int i = 0; i < 4; ++i)
        words[i] = LoadWord(block + 4 * i) ^ m_Key[i];
    for (int round = 0; round < Rar20::CIPHER_ROUNDS; ++round)
        Round(words, round);
    // The halves are stored swapped, so decryption can run the same steps with only the round
    // order reversed.
    StoreWord(block, words[2] ^ m_Key[0]);
    StoreWord(block + 4, words[3] ^ m_Key[1]);
    StoreWord(block + 8, words[0] ^ m_Key[2]);
    StoreWord(block + 12, words[1] ^ m_Key[3]);
    UpdateKey(block);
}

void CRar20Cipher::DecryptBlock(BYTE block[16])
{
    // Saved because the block is overwritten, while the key must be updated from the cipher text,
    // as in EncryptBlock.
    BYTE cipherText[16];
    std::memcpy(cipherText, block, 16);
    DWORD words[4];
    for (int i = 0; i < 4; ++i)
        words[i] = LoadWord(block + 4 * i) ^ m_Key[i];
    for (int round = Rar20::CIPHER_ROUNDS - 1; round >= 0; --round)
        Round(words, round);
    StoreWord(block, words[2] ^ m_Key[0]);
    StoreWord(block + 4, words[3] ^ m_Key[1]);
    StoreWord(block + 8, words[0] ^ m_Key[2]);
    StoreWord(block + 12, words[1] ^ m_Key[3]);
    UpdateKey(cipherText);
}

} // namespace OrvaneEngine
