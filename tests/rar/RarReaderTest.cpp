// The archive reader on archives made by code: the container walk, stored, compressed and
// encrypted members, and the failures that must stay clean.
#include "engine/io/Archive.h"
#include "engine/io/Crc32.h"
#include "engine/io/Rar20Cipher.h"
#include "engine/io/RarReader.h"
#include "tests/rar/RarFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvaneEngine;
using namespace RarTest;

namespace {

// The format description's end-to-end archives: an LZ member, a 2-channel audio member and the
// LZ member encrypted with "test".
const std::string LZ_ARCHIVE = FromHex(
    "52 61 72 21 1a 07 00 cf 90 73 00 00 0d 00 00 00 00 00 00 00 d1 24 74 80 80 26 00 20 00 00 00 26"
    "00 00 00 00 aa c6 32 5a 21 3c 8e 5a 14 33 06 00 20 00 00 00 66 30 2e 62 69 6e 00 cc c8 00 00 00"
    "00 00 00 cb f1 14 1f 8a 9a 02 08 7f a1 f7 79 1b 6c 5c 99 e6 9c a4 b7 db 8a 80 c4 3d 7b 00 40 07"
    "00");
// The text is 38 bytes long, which is the 0x26 in the unpacked size field of the archive's file
// header; its packed form takes 0x20, or 32 bytes.
const std::string LZ_CONTENT = "abracadabra abracadabra, abracadabra!\n";

// The file header gives 0x4D, or 77 packed bytes, for 0x30, or 48 bytes of output. A member can be
// larger packed than unpacked, so the reader must not refuse one for that.
const std::string AUDIO_ARCHIVE = FromHex(
    "52 61 72 21 1a 07 00 cf 90 73 00 00 0d 00 00 00 00 00 00 00 a3 a2 74 80 80 26 00 4d 00 00 00 30"
    "00 00 00 00 ff 1a f8 d7 21 3c 8e 5a 14 33 06 00 20 00 00 00 66 30 2e 62 69 6e 92 00 03 20 00 00"
    "00 00 00 23 60 c1 93 06 48 20 c1 11 7c d7 cd c2 60 c6 96 0c 1a 7a 1a ac 98 b1 41 18 20 82 09 97"
    "94 c7 ff 3c 60 d3 c1 88 69 6a 69 78 7f 95 09 86 31 d9 d2 d4 9d 0a 02 c7 c8 fd b7 ba f1 ee 72 34"
    "60 a0 e9 bd 4e e6 e0 c4 3d 7b 00 40 07 00");
const std::string AUDIO_CONTENT = FromHex(
    "80b9a5a3ba7eb6599b45744a5265448c4fae6fbb96afb48fbb68a94b85445f57477c47a15fb986b8a99ebb78b3559544");

// The file header differs from the one in LZ_ARCHIVE by flag 0x0004 and so by its own CRC; both
// sizes and the content CRC are the same. The 32 packed bytes already make two whole 16-byte
// cipher blocks.
const std::string ENCRYPTED_ARCHIVE = FromHex(
    "52 61 72 21 1a 07 00 cf 90 73 00 00 0d 00 00 00 00 00 00 00 73 77 74 84 80 26 00 20 00 00 00 26"
    "00 00 00 00 aa c6 32 5a 21 3c 8e 5a 14 33 06 00 20 00 00 00 66 30 2e 62 69 6e 89 79 f0 76 a9 a8"
    "3d a7 0a b3 41 70 b2 de 1f 8e 16 d6 ad 79 50 ce 02 f4 d4 4b 37 32 05 9f 65 fa c4 3d 7b 00 40 07"
    "00");

// Offset of the packed data in the three archives above.
constexpr std::size_t DATA_OFFSET = 58;

// Google Test builds a new fixture for each test, so files written by one test are not seen by
// another. Extract and ListNames go through the free functions of the reader, while the tests that
// need a CArchive open it themselves on the same path.
class RarReaderTest : public ::testing::Test {
protected:
    // The loops over cases count on a second call with the same name replacing the file, so one
    // path serves case after case.
    std::string Write(const std::string& bytes, const std::string& name = "test.rar")
    {
        m_Dir.WriteFile(name, bytes);
        return (m_Dir / name).string();
    }

    // Extracts a member; the result is empty with ok false on failure.
    static std::string Extract(const std::string& path, const char* name, const char* password,
                               bool* ok, DWORD offset = 0)
    {
        // The offset is not an argument of RarExtract but state set beforehand. It goes back to 0
        // right after the call, before the checks, so that a later call with no offset starts at
        // the front of the file.
        RarSetOffset(offset);
        // Neither this pointer nor the size of 77 can pass for a result. On failure the checks
        // below therefore prove that RarExtract itself wrote null and 0, rather than leaving the
        // caller's variables untouched.
        void* data = reinterpret_cast<void*>(1);
        DWORD size = 77;
        *ok = RarExtract(&data, &size, name, path.c_str(), password) != 0;
        RarSetOffset(0);
        if (!*ok) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0u);
            return std::string();
        }
        // The explicit size keeps zero bytes inside binary content, which a copy up to the first
        // terminator would lose.
        std::string bytes(static_cast<char*>(data), size);
        // The buffer belongs to the caller and is released as a char array, the type it must have
        // when deleted.
        delete[] static_cast<char*>(data);
        return bytes;
    }

    // Gives the names in archive order, with a slash added to directories so that a test can tell
    // them from files. A failed walk shows up as an empty vector.
    static std::vector<std::string> ListNames(const std::string& path, DWORD offset = 0)
    {
        RarSetOffset(offset);
        RarEntry* list = nullptr;
        int count = RarList(path.c_str(), &list);
        RarSetOffset(0);
        std::vector<std::string> names;
        for (RarEntry* e = list; e != nullptr; e = e->next)
            names.push_back(e->directory ? e->name + std::string("/") : e->name);
        // The returned count must agree with the nodes really linked, directories included. For a
        // refused archive this also demands a count of 0, since the list pointer starts as null.
        EXPECT_EQ(int(names.size()), count);
        // The names have been copied into strings by now, so the nodes may go.
        RarFreeList(list);
        return names;
    }

    OrvaneTest::TempDir m_Dir;
};

TEST_F(RarReaderTest, DecodesTheFormatsExampleArchives)
{
    struct Case {
        const std::string* archive;
        const char* password;
        const std::string* content;
    };
    const Case cases[] = {
        {&LZ_ARCHIVE, nullptr, &LZ_CONTENT},
        {&AUDIO_ARCHIVE, nullptr, &AUDIO_CONTENT},
        {&ENCRYPTED_ARCHIVE, "test", &LZ_CONTENT},
    };
    for (const Case& c : cases) {
        const std::string path = Write(*c.archive);
        EXPECT_EQ(ListNames(path), std::vector<std::string>{"f0.bin"});
        bool ok = false;
        // The member is stored as f0.bin, so asking for it in capitals also shows that the lookup
        // ignores case.
        EXPECT_EQ(Extract(path, "F0.BIN", c.password, &ok), *c.content);
        EXPECT_TRUE(ok);
    }
}

TEST_F(RarReaderTest, AWrongOrMissingPasswordFailsTheCrc)
{
    const std::string path = Write(ENCRYPTED_ARCHIVE);
    // The cast gives the null entry the same type as the literals; without it the element type of
    // the braced list could not be deduced. The last two passwords differ from the right one by
    // one capital and by one trailing space.
    for (const char* password : {static_cast<const char*>(nullptr), "", "Test", "test "}) {
        bool ok = true;
        Extract(path, "f0.bin", password, &ok);
        EXPECT_FALSE(ok) << (password ? password : "null");
    }
}

TEST_F(RarReaderTest, DamagedCompressedDataFailsCleanly)
{
    // Every single-byte change and every cut of the packed data of the LZ and audio members: no
    // crash, no read out of bounds, and a success only with the right bytes.
    struct Case {
        // The packed sizes are the values in the two file headers, 0x20 and 0x4D, and bound the
        // loop so that it changes packed data and not the end block behind it.
        const std::string* archive;
        const std::string* content;
        std::size_t packedSize;
    };
    const Case cases[] = {{&LZ_ARCHIVE, &LZ_CONTENT, 32}, {&AUDIO_ARCHIVE, &AUDIO_CONTENT, 77}};
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.packedSize; ++i) {
            // Four masks over 32 and 77 bytes make 128 + 308 = 436 damaged archives: the lowest
            // bit, a middle bit, the top bit and the whole byte inverted.
            for (int flip : {0x01, 0x10, 0x80, 0xFF}) {
                std::string damaged = *c.archive;
                // The data starts at 58: 7 bytes of marker, 13 of main header and 38 of file
                // header, which is 32 fixed bytes and the 6 of the name. The header CRC does not
                // cover the data, so the change gets through to the decoder.
                damaged[DATA_OFFSET + i] = char(damaged[DATA_OFFSET + i] ^ flip);
                bool ok = false;
                std::string result = Extract(Write(damaged), "f0.bin", nullptr, &ok);
                // Success is allowed here, because a changed bit may be one that has no effect on
                // the output. What may not happen is success with other bytes.
                if (ok) {
                    EXPECT_EQ(result, *c.content) << i << " " << flip;
                }
            }
        }
    }
    // A member whose packed size says less than its data holds runs out of bits.
    std::string cut = LZ_ARCHIVE;
    cut[27] = char(20); // packed size 20 of 32; the 12 bytes left over are walked as a block
    cut.erase(DATA_OFFSET + 20, 12);
    bool ok = true;
    Extract(Write(cut), "f0.bin", nullptr, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(RarReaderTest, FindsTheArchiveAtItsOffsetAndByEitherMarker)
{
    const std::string stored = ArchiveBuilder().Add(Stored("DATA\\IMG.JPG", "jpeg bytes")).End().Bytes();
    std::string tolvak = stored;
    // Both markers are 7 bytes long and no header CRC covers them, so the swap leaves the rest of
    // the archive valid and in place.
    tolvak.replace(0, 7, "Tolvak!");
    const std::string prefix = "a program in front of the archive\x01\x02";

    struct Case {
        std::string file;
        DWORD offset;
        bool lists;
    };
    // The marker has to stand exactly at the given offset. One byte before it, one byte after it
    // and a position beyond the end of the file all fail, and with offset 0 the reader does not
    // search past the prefix.
    const Case cases[] = {
        {stored, 0, true},
        {tolvak, 0, true},
        {prefix + stored, DWORD(prefix.size()), true},
        {prefix + tolvak, DWORD(prefix.size()), true},
        {prefix + stored, 0, false},
        {prefix + stored, DWORD(prefix.size() - 1), false},
        {prefix + stored, DWORD(prefix.size() + 1), false},
        {stored, DWORD(stored.size() + 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::string path = Write(c.file);
        EXPECT_EQ(ListNames(path, c.offset).size(), c.lists ? 1u : 0u);
        bool ok = false;
        // The member is stored as DATA\IMG.JPG, so this request differs in case and in its
        // separator, and both must match.
        std::string data = Extract(path, "data/img.jpg", nullptr, &ok, c.offset);
        EXPECT_EQ(ok, c.lists);
        if (c.lists) {
            EXPECT_EQ(data, "jpeg bytes");
        }
        // A constructor has no result to return, so failure to open shows as a file count of 0.
        CArchive* archive = new CArchive(path.c_str(), nullptr, c.offset);
        EXPECT_EQ(archive->GetFileCount(), c.lists ? 1 : 0);
        EXPECT_EQ(archive->CreateFileA("Data\\Img.jpg"), c.lists);
        archive->Release();
    }
}

TEST_F(RarReaderTest, WalksPastCommentsSubBlocksAndUnknownBlocks)
{
    std::string comment; // an embedded 0x75 comment block
    {
        // The block comes to 20 bytes: 7 of generic header, 6 of fields and the 7 letters of the
        // text. The first field is the length of the text and the last one the low 16 bits of its
        // CRC.
        std::string fields;
        Put16(fields, 7);
        fields += char(20);
        fields += char(0x30);
        Put16(fields, Crc("comment") & 0xFFFF);
        fields += "comment";
        comment = Block(0x75, 0, fields);
    }
    // With flag 0x8000 the first field of a block is the size of the data behind its header. It
    // must say 5 to match the data 12345 below, or the walk would land in the middle of the next
    // block.
    std::string subFields;
    Put32(subFields, 5); // data size
    Put16(subFields, 0x102);
    subFields += char(0);

    Member withComment = Stored("b.txt", "bee");
    // The flag announces the comment, and the bytes in extra make the header longer. The data must
    // be found by the header size and not by the end of the name.
    withComment.flags |= 0x0008;
    withComment.extra = comment;
    Member unicode = Stored("c.txt", "sea");
    // The explicit length of 9 keeps the zero byte and the three bytes behind it. The listed name
    // has to stop at the zero, giving c.txt, while the walk still counts all 9 bytes.
    unicode.name = std::string("c.txt\0\x01\x02\x03", 9);
    unicode.flags |= 0x0200;
    Member high = Stored("d.txt", "dee");
    high.highSizes = true;
    Member newSub = Stored("CMT", "ignored");
    std::string newSubHeader = Block(0x7A, 0x8000, std::string());

    // The main header carries the same comment block and is longer than 13 bytes here. Among the
    // blocks added below, 0x78 has three data bytes but no 0x8000 flag, so the walk has to know
    // from the type that a size field is present; 0x76 has three more header bytes and no data.
    ArchiveBuilder builder(0x0002, ArchiveBuilder::RarMarker(), comment);
    builder.Add(Stored("a.txt", "ay"))
        .AddBlock(0x77, 0x8000, subFields, "12345")
        .Add(withComment)
        .AddBlock(0x78, 0, [] { std::string f; Put32(f, 3); return f; }(), "rec")
        .AddBlock(0x79, 0x8000, [] { std::string f; Put32(f, 4); return f; }(), "auth")
        .AddBlock(0x76, 0, "xyz")
        .Add(unicode)
        .Add(high);
    std::string bytes = builder.Bytes();
    // A new-style sub-block laid out as a file header: its packed data is skipped too.
    ArchiveBuilder sub;
    sub.Add(newSub);
    // Dropping the 7 bytes of marker and the 13 of main header leaves the bare file block, ready
    // to be appended to another archive.
    std::string subBlock = sub.Bytes().substr(7 + 13);
    subBlock[2] = char(0x7A);
    std::string fixedCrc;
    // The changed type byte is covered by the CRC, which is made again over the header from byte 2
    // on, without the data. The low byte of the size is enough, as this header has 32 + 3 = 35
    // bytes.
    Put16(fixedCrc, Crc(subBlock.substr(2, std::size_t(BYTE(subBlock[5]))  - 2)) & 0xFFFF);
    subBlock.replace(0, 2, fixedCrc);
    bytes += subBlock;
    bytes += ArchiveBuilder().Add(Stored("e.txt", "ee")).Bytes().substr(7 + 13);
    // No end block: the end of the file ends the archive.
    const std::string path = Write(bytes);

    EXPECT_EQ(ListNames(path), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    const struct {
        const char* name;
        const char* content;
    } members[] = {{"A.TXT", "ay"}, {"b.txt", "bee"}, {"c.txt", "sea"}, {"d.txt", "dee"}, {"e.txt", "ee"}};
    for (const auto& m : members) {
        bool ok = false;
        EXPECT_EQ(Extract(path, m.name, nullptr, &ok), m.content) << m.name;
        EXPECT_TRUE(ok) << m.name;
    }
    // The sub-block has the layout and the name of a member, yet it must be neither listed nor
    // open to extraction.
    bool ok = true;
    Extract(path, "CMT", nullptr, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(RarReaderTest, DirectoriesAreListedButNeverCountedOrOpened)
{
    // The three directories are each marked in a different way. Here all three bits of 0x00E0 are
    // set and the attributes are cleared, so the flags alone have to tell.
    Member dictionaryDir = Stored("dir1", "");
    dictionaryDir.flags |= 0x00E0;
    dictionaryDir.attributes = 0;
    Member dosDir = Stored("dir2", "");
    dosDir.attributes = 0x10;
    // The octal mode 040755 is 0x41ED, in which bit 0x10 is clear. Reading it as DOS attributes
    // would take this directory for a file, so the host system has to decide how attributes are
    // read.
    Member unixDir = Stored("dir3", "");
    unixDir.hostOS = 3;
    unixDir.attributes = 040755;
    Member unixFile = Stored("groupwritable.txt", "rw-rw-r--"); // mode 0664 has bit 0x10
    unixFile.hostOS = 3;
    unixFile.attributes = 0100664;
    const std::string path = Write(
        ArchiveBuilder().Add(dictionaryDir).Add(dosDir).Add(unixDir).Add(unixFile).End().Bytes());

    EXPECT_EQ(ListNames(path), (std::vector<std::string>{"dir1/", "dir2/", "dir3/", "groupwritable.txt"}));
    CArchive* archive = new CArchive(path.c_str(), nullptr, 0);
    EXPECT_EQ(archive->GetFileCount(), 1);
    char name[260];
    // The file comes fourth in the archive but has index 0: indices count files and pass over
    // directories.
    EXPECT_STREQ(archive->GetFile(0, name), "groupwritable.txt");
    EXPECT_EQ(archive->GetFile(1, name), nullptr);
    for (const char* dir : {"dir1", "DIR2", "dir3"})
        EXPECT_FALSE(archive->CreateFileA(dir)) << dir;
    EXPECT_TRUE(archive->CreateFileA("GroupWritable.txt"));
    archive->Release();

    // An archive of directories only is created, with no files.
    const std::string onlyDirs = Write(ArchiveBuilder().Add(dictionaryDir).End().Bytes(), "dirs.rar");
    // Create reports its result, which the constructor with a path cannot do. The result is needed
    // here because a file count of 0 would look the same as a failure.
    CArchive* dirs = new CArchive();
    EXPECT_TRUE(dirs->Create(onlyDirs.c_str(), nullptr, 0));
    EXPECT_EQ(dirs->GetFileCount(), 0);
    dirs->Release();
}

TEST_F(RarReaderTest, EncryptedStoredMembersArePaddedToWholeBlocks)
{
    for (const std::string& content : {std::string("twenty bytes of text"), std::string(32, 'z'), std::string("x")}) {
        std::string packed = content;
        // Rounds up to the next multiple of 16: 20 bytes become 32, 32 stay 32 and 1 becomes 16.
        packed.resize((content.size() + 15) / 16 * 16, '\0');
        CRar20Cipher cipher;
        cipher.SetPassword("password");
        for (std::size_t i = 0; i < packed.size(); i += 16)
            cipher.EncryptBlock(reinterpret_cast<BYTE*>(&packed[i]));
        // Size and CRC come from the plain text, before the padded and encrypted bytes replace the
        // data. The reader must decrypt 32 bytes for the first text and hand out 20, leaving the
        // padding out of the result and the CRC.
        Member member = Stored("secret.txt", content);
        member.packed = packed;
        member.flags |= 0x0004;
        const std::string path = Write(ArchiveBuilder().Add(member).End().Bytes());

        bool ok = false;
        EXPECT_EQ(Extract(path, "secret.txt", "password", &ok), content);
        EXPECT_TRUE(ok);
        Extract(path, "secret.txt", "passwore", &ok);
        EXPECT_FALSE(ok);
    }
}

TEST_F(RarReaderTest, LongNamesAreCutToTheReadersLength)
{
    const std::string longName(300, 'n');
    const std::string path = Write(ArchiveBuilder().Add(Stored(longName, "long")).End().Bytes());
    RarEntry* list = nullptr;
    // Stops the test on failure, since the lines below read the first node.
    ASSERT_EQ(RarList(path.c_str(), &list), 1);
    // 259 characters and a terminator fill a buffer of 260. The cut changes the name alone:
    // nameSize still gives the 300 bytes in the header, and the shortened name is the one that
    // opens the member.
    EXPECT_EQ(std::string(list->name), longName.substr(0, 259));
    EXPECT_EQ(list->nameSize, 300);
    RarFreeList(list);
    bool ok = false;
    EXPECT_EQ(Extract(path, longName.substr(0, 259).c_str(), nullptr, &ok), "long");
    EXPECT_TRUE(ok);
}

TEST_F(RarReaderTest, EmptyMembersOpenWithAClosedStream)
{
    const std::string path = Write(ArchiveBuilder().Add(Stored("empty.txt", "")).End().Bytes());
    bool ok = false;
    EXPECT_EQ(Extract(path, "empty.txt", nullptr, &ok), "");
    // An empty string is also what Extract returns on failure, so the flag is what proves that the
    // member was found.
    EXPECT_TRUE(ok);
    CArchive* archive = new CArchive(path.c_str(), nullptr, 0);
    EXPECT_TRUE(archive->CreateFileA("empty.txt"));
    // The open succeeds but leaves nothing to read: the size is 0xFFFFFFFF and not 0, and Load
    // gives null. A caller must not use that size as a length.
    EXPECT_EQ(archive->GetSize(), 0xFFFFFFFFu);
    DWORD size = 5;
    EXPECT_EQ(archive->Load(&size), nullptr);
    archive->Release();
}

// Archives the walk must refuse as a whole: nothing is listed and Create fails. The damage lies in
// the marker, the main header or the first member, so no member comes before it.
TEST_F(RarReaderTest, MalformedContainersListNothing)
{
    const std::string good = ArchiveBuilder().Add(Stored("a.txt", "content")).End().Bytes();
    const std::size_t fileHeader = 7 + 13;
    // Replaces one byte and leaves the stored CRC as it was, so a change inside a header also
    // breaks the match with its CRC.
    auto patched = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Takes off the 7-byte end block and then 3 bytes of data, so 4 of the 7 bytes of content
    // remain.
    std::string truncated = good.substr(0, good.size() - 7 - 3); // data cut short, no end block
    std::string hugeHeader = good;
    // The size field at bytes 5 and 6 now says 65535, far more than the file holds.
    hugeHeader.replace(fileHeader + 5, 2, "\xff\xff");
    std::string wrongType = good;
    wrongType[7 + 2] = 0x74;
    const Case cases[] = {
        {"empty file", ""},
        {"marker only", good.substr(0, 7)},
        {"short main header", good.substr(0, 15)},
        {"old RAR 1.4 marker", "RE~^" + good.substr(4)},
        {"other bytes", "Rar!\x1A\x07\x01" + good.substr(7)},
        {"main header CRC", patched(7, char(good[7] ^ 1))},
        {"main header type", wrongType},
        {"file header CRC", patched(fileHeader + 20, 'x')},
        {"header size below 7", patched(fileHeader + 5, 3)},
        {"header past the end", hugeHeader},
        {"data past the end", truncated},
        {"file header shorter than its fields", patched(fileHeader + 5, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.bytes);
        EXPECT_TRUE(ListNames(path).empty());
        CArchive* archive = new CArchive();
        EXPECT_FALSE(archive->Create(path.c_str(), nullptr, 0));
        // The object must remain usable after a failed Create: it answers with no files and can be
        // released.
        EXPECT_EQ(archive->GetFileCount(), 0);
        archive->Release();
        bool ok = true;
        Extract(path, "a.txt", nullptr, &ok);
        EXPECT_FALSE(ok);
    }
}

// Damage after the first member ends the walk there: the members before it are listed, counted and
// open with their own bytes; the damaged one and those after it are not there.
TEST_F(RarReaderTest, DamageLaterInTheArchiveKeepsTheMembersBeforeIt)
{
    // The steps of 7 modulo 61 give 61 different values before they repeat, and the three seeds
    // start them at different places. Bytes taken from the wrong member or the wrong position
    // therefore do not compare equal.
    auto content = [](char seed) {
        std::string bytes;
        for (int i = 0; i < 400; ++i)
            bytes += char(seed + i * 7 % 61);
        return bytes;
    };
    const std::string contents[] = {content('a'), content('0'), content('A')};
    const char* const names[] = {"one.txt", "data\\two.txt", "three.txt"};
    ArchiveBuilder builder;
    for (int i = 0; i < 3; ++i)
        builder.Add(Stored(names[i], contents[i]));
    const std::string good = builder.End().Bytes();
    // A file header has 32 bytes in front of its name, so stepping back from the name finds its
    // start. The check of the type byte guards that arithmetic.
    const std::size_t third = good.find("three.txt") - 32;  // the third file header
    ASSERT_EQ(BYTE(good[third + 2]), 0x74);

    struct Case {
        const char* what;
        std::string bytes;
        std::size_t intact;  // members listed
    };
    auto patched = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Cutting 100 bytes takes the end block and 93 bytes of the third member's data, so two
    // members remain. For the second header, the search finds two.txt 5 bytes into the stored
    // name; taking off these 5 and the 32 fixed bytes gives the header start, and byte 20 is
    // changed.
    const Case cases[] = {
        {"cut short by 100 bytes", good.substr(0, good.size() - 100), 2},
        {"third header CRC", patched(third + 20, char(good[third + 20] ^ 0x40)), 2},
        {"third header size below 7", patched(third + 5, 3), 2},
        {"second header CRC", patched(good.find("two.txt") - 32 + 20 - 5, 'x'), 1},
        {"intact", good, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write(c.bytes);
        const std::vector<std::string> listed = ListNames(path);
        ASSERT_EQ(listed.size(), c.intact);
        CArchive* archive = new CArchive();
        EXPECT_TRUE(archive->Create(path.c_str(), nullptr, 0));
        EXPECT_EQ(archive->GetFileCount(), int(c.intact));
        // Asks for all three names on the same archive object, so a failed open must not disturb
        // the next one and a new open must replace the stream before it.
        for (std::size_t i = 0; i < 3; ++i) {
            const bool opened = archive->CreateFileA(names[i]);
            EXPECT_EQ(opened, i < c.intact) << names[i];
            if (opened) {
                DWORD size = 0;
                char* bytes = static_cast<char*>(archive->Load(&size));
                ASSERT_NE(bytes, nullptr);
                EXPECT_EQ(std::string(bytes, size), contents[i]) << names[i];
                delete[] bytes;
            }
            bool ok = false;
            EXPECT_EQ(Extract(path, names[i], nullptr, &ok), i < c.intact ? contents[i] : "");
            EXPECT_EQ(ok, i < c.intact) << names[i];
        }
        archive->Release();
    }
}

// Members that list but cannot be extracted.
TEST_F(RarReaderTest, UnextractableMembersFailTheOpen)
{
    struct Case {
        const char* what;
        Member member;
        const char* password = nullptr;
    };
    // Starts from a valid stored member of 11 bytes and applies one change, so a failure can be
    // put down to that change.
    auto with = [](auto change) {
        Member m = Stored("m.txt", "member data");
        change(m);
        return m;
    };
    // The 11 bytes are not a whole cipher block, which is why the case without a password resizes
    // them to 16 and the next one leaves them. In the compressed case 11 bytes are 88 bits, and at
    // 260 bytes of output for each bit the limit is 22880; the member claims 22881.
    const Case cases[] = {
        {"CRC mismatch", with([](Member& m) { m.crc ^= 1; })},
        {"stored data shorter than the size", with([](Member& m) { m.unpackedSize = 100; })},
        {"unpack version 29", with([](Member& m) { m.version = 29; })},
        {"unpack version 12", with([](Member& m) { m.version = 12; })},
        {"RAR 1.5 compression", with([](Member& m) { m.version = 15; m.method = 0x33; })},
        {"encrypted without password", with([](Member& m) { m.flags |= 0x0004; m.packed.resize(16); })},
        {"encrypted, not whole cipher blocks", with([](Member& m) { m.flags |= 0x0004; }), "password"},
        {"continued from another volume", with([](Member& m) { m.flags |= 0x0001; })},
        {"continued in another volume", with([](Member& m) { m.flags |= 0x0002; })},
        {"compressed size beyond what the data can hold",
         with([](Member& m) { m.method = 0x33; m.unpackedSize = 11 * 8 * 260 + 1; })},
        {"unpacked size of 4 GiB or more", with([](Member& m) {
             m.highSizes = true;
             m.extra = "";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = ArchiveBuilder().Add(c.member).End().Bytes();
        // The builder writes the high size fields as zero, so the value has to be put into the
        // finished bytes.
        if (std::string(c.what) == "unpacked size of 4 GiB or more")
            bytes[7 + 13 + 36] = 1; // HIGH_UNP_SIZE = 1
        // Re-sign the header so only the size is wrong.
        std::string header = bytes.substr(7 + 13, std::size_t(BYTE(bytes[7 + 13 + 5])));
        std::string crc;
        // For the cases not changed after building, this writes the CRC that is already there.
        Put16(crc, Crc(header.substr(2)) & 0xFFFF);
        bytes.replace(7 + 13, 2, crc);
        const std::string path = Write(bytes);
        EXPECT_EQ(ListNames(path).size(), 1u);
        bool ok = true;
        Extract(path, "m.txt", c.password, &ok);
        EXPECT_FALSE(ok);
        CArchive* archive = new CArchive(path.c_str(), c.password, 0);
        // The member is counted although it cannot be opened, so a file count does not promise
        // that an open will succeed.
        EXPECT_EQ(archive->GetFileCount(), 1);
        EXPECT_FALSE(archive->CreateFileA("m.txt"));
        archive->Release();
    }
}

} // namespace
