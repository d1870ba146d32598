// Constants of the RAR 2.0 archive format (the RAR 1.5 - 2.x block container, the RAR 2.0 LZ and
// multimedia unpacker, the RAR 2.0 cipher), shared by the archive reader and the packer.
#pragma once

#include "platform/win32/win32.h"

#include <cstddef>

namespace OrvaneEngine::Rar20 {

// --- Container ------------------------------------------------------------------------------

// Length of either marker.
inline constexpr int MARKER_SIZE = 7;
// The RAR marker "Rar!" 0x1A 0x07 0x00.
inline constexpr BYTE MARKER[MARKER_SIZE] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
// The alternative marker the player also accepts, the ASCII bytes "Tolvak!".
inline constexpr BYTE ALT_MARKER[MARKER_SIZE] = {'T', 'o', 'l', 'v', 'a', 'k', '!'};

// Bytes of the generic block header (CRC, type, flags, size).
inline constexpr int BLOCK_HEADER_SIZE = 7;
// Bytes of a main archive header without embedded comment.
inline constexpr int MAIN_HEADER_SIZE = 13;
// Bytes of a file header before the name (without the optional high sizes).
inline constexpr int FILE_HEADER_SIZE = 32;
// Bytes of the two high size fields present with FILE_LARGE.
inline constexpr int HIGH_SIZES_SIZE = 8;
// Bytes of an embedded comment header before its data.
inline constexpr int COMMENT_HEADER_SIZE = 13;

// Block type: the marker read as a block.
inline constexpr BYTE BLOCK_MARKER = 0x72;
// Block type: main archive header.
inline constexpr BYTE BLOCK_MAIN = 0x73;
// Block type: file header followed by packed data.
inline constexpr BYTE BLOCK_FILE = 0x74;
// Block type: comment (only embedded in main or file headers).
inline constexpr BYTE BLOCK_COMMENT = 0x75;
// Block type: old authenticity information.
inline constexpr BYTE BLOCK_OLD_AUTH = 0x76;
// Block type: old-style sub-block (extended attributes, owner, streams), data size at offset 7.
inline constexpr BYTE BLOCK_OLD_SUB = 0x77;
// Block type: old recovery record, data size at offset 7.
inline constexpr BYTE BLOCK_OLD_RECOVERY = 0x78;
// Block type: authenticity information.
inline constexpr BYTE BLOCK_AUTH = 0x79;
// Block type: new-style sub-block, laid out like a file header.
inline constexpr BYTE BLOCK_SUB = 0x7A;
// Block type: end of archive.
inline constexpr BYTE BLOCK_END = 0x7B;

// Common flag: ADD_SIZE present, that many data bytes follow the header.
inline constexpr WORD LONG_BLOCK = 0x8000;
// Common flag: old versions may drop the block when updating.
inline constexpr WORD SKIP_IF_UNKNOWN = 0x4000;

// Main flag: part of a multi-volume set.
inline constexpr WORD MAIN_VOLUME = 0x0001;
// Main flag: an archive comment is embedded after the 13 header bytes.
inline constexpr WORD MAIN_COMMENT = 0x0002;
// Main flag: locked archive.
inline constexpr WORD MAIN_LOCK = 0x0004;
// Main flag: solid archive.
inline constexpr WORD MAIN_SOLID = 0x0008;
// Main flag: authenticity information present.
inline constexpr WORD MAIN_AUTH = 0x0020;
// Main flag: recovery record present.
inline constexpr WORD MAIN_RECOVERY = 0x0040;

// File flag: continued from the previous volume.
inline constexpr WORD FILE_SPLIT_BEFORE = 0x0001;
// File flag: continued in the next volume.
inline constexpr WORD FILE_SPLIT_AFTER = 0x0002;
// File flag: packed data encrypted with the password.
inline constexpr WORD FILE_ENCRYPTED = 0x0004;
// File flag: a file comment is embedded after the name.
inline constexpr WORD FILE_COMMENT = 0x0008;
// File flag: continues the previous member's unpacker state.
inline constexpr WORD FILE_SOLID = 0x0010;
// File flags: the dictionary field (bits 5-7).
inline constexpr WORD FILE_DICTIONARY_MASK = 0x00E0;
// Shift of the dictionary field.
inline constexpr int FILE_DICTIONARY_SHIFT = 5;
// Dictionary field value 64 KiB << n for n = 0..6; this value marks a directory entry.
inline constexpr WORD FILE_DICTIONARY_DIRECTORY = 0x00E0;
// Dictionary field for a 1 MiB dictionary (the RAR 2.0 window).
inline constexpr WORD FILE_DICTIONARY_1024K = 0x0080;
// File flag: HIGH_PACK_SIZE and HIGH_UNP_SIZE follow the attributes.
inline constexpr WORD FILE_LARGE = 0x0100;
// File flag: the name carries a Unicode part after a zero byte.
inline constexpr WORD FILE_UNICODE = 0x0200;
// File flag: an 8-byte salt follows the name.
inline constexpr WORD FILE_SALT = 0x0400;
// File flag: old file version.
inline constexpr WORD FILE_VERSION = 0x0800;
// File flag: extended time fields follow.
inline constexpr WORD FILE_EXT_TIME = 0x1000;

// File header offset: packed size (low 32 bits), also the ADD_SIZE of other long blocks.
inline constexpr int FILE_PACK_SIZE_OFFSET = 7;
// File header offset: unpacked size (low 32 bits).
inline constexpr int FILE_UNP_SIZE_OFFSET = 11;
// File header offset: host OS byte.
inline constexpr int FILE_HOST_OS_OFFSET = 15;
// File header offset: CRC-32 of the unpacked member.
inline constexpr int FILE_CRC_OFFSET = 16;
// File header offset: DOS date and time.
inline constexpr int FILE_TIME_OFFSET = 20;
// File header offset: unpack version (10 * major + minor).
inline constexpr int FILE_UNP_VER_OFFSET = 24;
// File header offset: method byte.
inline constexpr int FILE_METHOD_OFFSET = 25;
// File header offset: name length.
inline constexpr int FILE_NAME_SIZE_OFFSET = 26;
// File header offset: host attributes.
inline constexpr int FILE_ATTR_OFFSET = 28;

// Host OS: MS-DOS.
inline constexpr BYTE HOST_MSDOS = 0;
// Host OS: Win32.
inline constexpr BYTE HOST_WIN32 = 2;
// Host OS: Unix (attributes are a mode word).
inline constexpr BYTE HOST_UNIX = 3;

// DOS attribute of a directory.
inline constexpr DWORD ATTRIBUTE_DIRECTORY = 0x10;
// DOS attribute of an ordinary archived file.
inline constexpr DWORD ATTRIBUTE_ARCHIVE = 0x20;

// Unpack version of the RAR 2.0 algorithm.
inline constexpr BYTE UNPACK_VERSION_20 = 20;
// Unpack version RAR 2.6 writes for the same algorithm (large files).
inline constexpr BYTE UNPACK_VERSION_26 = 26;
// Unpack version of the RAR 1.5 algorithm (not decoded here).
inline constexpr BYTE UNPACK_VERSION_15 = 15;
// Lowest unpack version of this container.
inline constexpr BYTE UNPACK_VERSION_13 = 13;

// Method: stored.
inline constexpr BYTE METHOD_STORE = 0x30;
// Method: fastest compression.
inline constexpr BYTE METHOD_FASTEST = 0x31;
// Method: normal compression.
inline constexpr BYTE METHOD_NORMAL = 0x33;
// Method: best compression.
inline constexpr BYTE METHOD_BEST = 0x35;

// --- RAR 2.0 unpacker ----------------------------------------------------------------------

// The window: every distance RAR 2.0 can express fits into 1 MiB.
inline constexpr DWORD WINDOW_SIZE = 0x100000;
// Largest expressible match distance.
inline constexpr DWORD MAX_DISTANCE = 0x100000;
// Longest code length.
inline constexpr int MAX_CODE_LENGTH = 15;

// Main table symbols: 256 literals, 256 repeat, 257-260 old distances, 261-268 short matches,
// 269 table switch, 270-297 new matches.
inline constexpr int MAIN_TABLE_SIZE = 298;
// Distance table symbols.
inline constexpr int DIST_TABLE_SIZE = 48;
// Length table symbols (the old-distance "repeat/low" lengths).
inline constexpr int LEN_TABLE_SIZE = 28;
// Pre-code (bit-length) table symbols.
inline constexpr int BIT_LENGTH_TABLE_SIZE = 19;
// Multimedia table symbols per channel (256 deltas, 256 table switch).
inline constexpr int AUDIO_TABLE_SIZE = 257;
// Most multimedia channels.
inline constexpr int MAX_CHANNELS = 4;
// Code lengths in an LZ table header.
inline constexpr int LZ_TABLES_SIZE = MAIN_TABLE_SIZE + DIST_TABLE_SIZE + LEN_TABLE_SIZE;
// Size of the old-lengths array shared by both block kinds.
inline constexpr int OLD_LENGTHS_SIZE = AUDIO_TABLE_SIZE * MAX_CHANNELS;
// Bits of each pre-code length.
inline constexpr int BIT_LENGTH_BITS = 4;

// Main symbol: repeat the last match.
inline constexpr int SYMBOL_REPEAT_LAST = 256;
// Main symbols 257..260: reuse old distance 1..4 with a length from the length table.
inline constexpr int SYMBOL_OLD_DISTANCE = 257;
// Main symbols 261..268: length-2 match with a short distance.
inline constexpr int SYMBOL_SHORT_MATCH = 261;
// Main symbol: table switch.
inline constexpr int SYMBOL_TABLE_SWITCH = 269;
// Main symbols 270..297: new length slot, then a distance.
inline constexpr int SYMBOL_NEW_MATCH = 270;
// Multimedia symbol: table switch.
inline constexpr int AUDIO_SYMBOL_TABLE_SWITCH = 256;

// Pre-code symbol: repeat the previous length 3 + (2 bits) times.
inline constexpr int PRECODE_REPEAT = 16;
// Pre-code symbol: 3 + (3 bits) zero lengths.
inline constexpr int PRECODE_ZEROS_SHORT = 17;
// Pre-code symbol: 11 + (7 bits) zero lengths.
inline constexpr int PRECODE_ZEROS_LONG = 18;

// Length added to the length slot of a new match (symbols 270..297).
inline constexpr int NEW_MATCH_MIN_LENGTH = 3;
// Length added to the length slot of an old-distance match (symbols 257..260).
inline constexpr int OLD_MATCH_MIN_LENGTH = 2;
// From this distance on a match is one byte longer.
inline constexpr DWORD LENGTH_BONUS_1 = 0x2000;
// From this distance on a match is one more byte longer.
inline constexpr DWORD LENGTH_BONUS_2 = 0x40000;
// From this distance on an old-distance match is one more byte longer as well.
inline constexpr DWORD OLD_LENGTH_BONUS_1 = 0x101;
// Longest match the format can express after the bonuses.
inline constexpr int MAX_MATCH_LENGTH = 260;
// Trailing table header check: at least this many packed bytes must remain.
inline constexpr int TRAILING_TABLES_MIN_BYTES = 5;

// Length slots: base.
inline constexpr BYTE LENGTH_BASE[LEN_TABLE_SIZE] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112,
    128, 160, 192, 224};
// Length slots: extra bits.
inline constexpr BYTE LENGTH_BITS[LEN_TABLE_SIZE] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Distance slots: base (distance minus one).
inline constexpr DWORD DISTANCE_BASE[DIST_TABLE_SIZE] = {
    0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536,
    2048, 3072, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152, 65536, 98304, 131072,
    196608, 262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968,
    917504, 983040};
// Distance slots: extra bits.
inline constexpr BYTE DISTANCE_BITS[DIST_TABLE_SIZE] = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

// Short matches (symbols 261..268): number of slots.
inline constexpr int SHORT_DISTANCE_COUNT = 8;
// Short matches: distance base (minus one).
inline constexpr BYTE SHORT_DISTANCE_BASE[SHORT_DISTANCE_COUNT] = {0, 4, 8, 16, 32, 64, 128, 192};
// Short matches: extra bits.
inline constexpr BYTE SHORT_DISTANCE_BITS[SHORT_DISTANCE_COUNT] = {2, 2, 3, 4, 5, 6, 6, 6};

// Multimedia predictor: bytes per channel between two weight adaptations.
inline constexpr int AUDIO_ADAPT_INTERVAL = 32;
// Multimedia predictor: lowest weight.
inline constexpr int AUDIO_WEIGHT_MIN = -17;
// Multimedia predictor: highest weight.
inline constexpr int AUDIO_WEIGHT_MAX = 16;
// Number of error accumulators per channel.
inline constexpr int AUDIO_DIF_COUNT = 11;

// --- RAR 2.0 cipher --------------------------------------------------------------------------

// Bytes per cipher block.
inline constexpr int CIPHER_BLOCK_SIZE = 16;
// Rounds per block.
inline constexpr int CIPHER_ROUNDS = 32;
// Most password characters used.
inline constexpr int MAX_PASSWORD = 127;
// Key words before the key schedule.
inline constexpr DWORD CIPHER_INITIAL_KEY[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};
// Substitution table before the password shuffle (a permutation of 0..255).
inline constexpr BYTE CIPHER_INITIAL_TABLE[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,
    232, 1,   177, 233, 14,  88,  219, 25,  223, 195, 244, 90,  87,  239, 153, 137,
    255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,  217, 230, 86,  6,
    71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235,
    107, 250, 75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,
    158, 124, 247, 187, 89,  214, 141, 47,  121, 228, 61,  130, 213, 194, 174, 251,
    97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245, 63,  11,
    164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,
    207, 120, 189, 210, 8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,
    122, 38,  155, 170, 69,  172, 252, 238, 39,  134, 59,  128, 236, 27,  240, 80,
    131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,
    118, 26,  102, 12,  50,  132, 22,  191, 136, 111, 162, 179, 45,  4,   148, 108,
    161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241, 181, 190, 77,  225,
    0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,
    116, 184, 160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84};

} // namespace OrvaneEngine::Rar20
