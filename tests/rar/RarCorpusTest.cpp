// The reader against archives made by other programs (../shared/corpus/rar): every member that
// must decode gives its header's size and CRC; the others fail cleanly.
#include "engine/io/Archive.h"
#include "engine/io/Crc32.h"
#include "engine/io/RarReader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace OrvaneEngine;

namespace {

// One expected member. Where extracts is false, size and crc are not compared and stand as zeros
// in the table.
struct CorpusMember {
    const char* name;
    DWORD size;
    DWORD crc;
    bool extracts;
};

// One archive opened with one password, where null means none. The field lists is the expected
// result of Create, and fileCount leaves directories out, so members can hold more rows than
// fileCount says: directories are named there too, as entries that must not open.
struct CorpusCase {
    const char* archive;
    const char* password;
    bool lists;
    int fileCount;
    std::vector<CorpusMember> members;
};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<CorpusCase>& Cases()
{
    // Some archives appear several times with a right, a wrong or a missing password. They list
    // the same each time, and only opening the member fails. Case counts in the password, as
    // "Password" is refused, but not in member names, as both "SECRET.TXT" and "secret.txt" are
    // asked of the same archive.
    static const std::vector<CorpusCase> cases = {
        {"koni_archive/rar2_lz.rar", nullptr, true, 1, {{"PROSE.TXT", 15361, 0x55f7c00e, true}}},
        {"koni_archive/rar2_solid.rar", nullptr, true, 2,
         {{"REPEAT.TXT", 128200, 0x8b717527, true}, {"PROSE.TXT", 37805, 0x5a8d1c1c, true}}},
        {"junrar/audio/BoatModernEnglish-regular-unpack20.rar", nullptr, true, 2,
         {{"BoatModernEnglish.wav", 56464, 0x82d2ed89, true}, {"LICENSE.txt", 107, 0x8eaf20c4, true}}},
        {"junrar/audio/BoatModernEnglish-audio-text-unpack20.rar", nullptr, true, 2,
         {{"BoatModernEnglish.wav", 56464, 0x82d2ed89, true}, {"LICENSE.txt", 107, 0x8eaf20c4, true}}},
        {"junrar/rar20-password-stored.rar", "password", true, 1,
         {{"SECRET.TXT", 87, 0x967e05a2, true}}},
        {"junrar/rar20-password-compressed.rar", "password", true, 1,
         {{"secret.txt", 87, 0x967e05a2, true}}},
        {"junrar/rar20-password-stored.rar", "wrong", true, 1, {{"SECRET.TXT", 0, 0, false}}},
        {"junrar/rar20-password-compressed.rar", nullptr, true, 1, {{"SECRET.TXT", 0, 0, false}}},
        {"junrar/rar20-password-compressed.rar", "Password", true, 1, {{"SECRET.TXT", 0, 0, false}}},
        {"rarfile/rar202-comment-nopsw.rar", nullptr, true, 2,
         {{"FILE1.TXT", 7, 0x7a197dba, true}, {"FILE2.TXT", 7, 0x785fc3e3, true}}},
        {"rarfile/rar202-comment-psw.rar", "password", true, 2,
         {{"FILE2.TXT", 7, 0x785fc3e3, true}, {"FILE1.TXT", 7, 0x7a197dba, true}}},
        {"rarfile/rar2-unix-owner.rar", nullptr, true, 1, {{"file.txt", 4, 0x7e3265a8, true}}},
        {"junrar/bugfixes/mac-subblock.rar", nullptr, true, 2,
         {{"file1.txt", 6, 0x363a3020, true}, {"file2.txt", 6, 0xdd3861a8, true}}},
        {"libarchive/test_read_format_rar.rar", nullptr, true, 3,
         {{"test.txt", 20, 0xbec8a242, true},
          {"testlink", 8, 0xb6c9447b, true},
          {"testdir/test.txt", 20, 0xbec8a242, true},
          {"testdir", 0, 0, false},
          {"testemptydir", 0, 0, false}}},
        {"libarchive/test_read_format_rar_windows.rar", nullptr, true, 3,
         {{"TESTDIR\\TEST.TXT", 16, 0x97d612f1, true},
          {"testshortcut.lnk", 441, 0x5b5cd737, true},
          {"testemptydir", 0, 0, false}}},
        // RAR 1.5 compression and encryption are outside what is decoded; stored 1.5 members are.
        {"rarfile/rar15-comment.rar", nullptr, true, 2,
         {{"FILE1.TXT", 0, 0, false}, {"FILE2.TXT", 8, 0x3c4306f7, true}}},
        {"rarfile/rar15-comment-lock.rar", nullptr, true, 2,
         {{"FILE1.TXT", 0, 0, false}, {"FILE2.TXT", 8, 0x3c4306f7, true}}},
        {"junrar/rar15-password-stored.rar", "password", true, 1, {{"SECRET.TXT", 0, 0, false}}},
        {"junrar/rar15-password-compressed.rar", "password", true, 1, {{"SECRET.TXT", 0, 0, false}}},
        // Malformed archives.
        {"junrar/abnormal/bad-header-crc.rar", nullptr, false, 0, {}},
        // The CRC of a header with a file comment covers only the bytes before the comment.
        {"junrar/abnormal/lhd-comment-dual-crc.rar", nullptr, true, 1,
         {{"payload.txt", 27, 0x1d02b36e, true}}},
        {"junrar/abnormal/method36.rar", nullptr, true, 1, {{"foo\\bar.txt", 0, 0, false}, {"foo", 0, 0, false}}},
        {"junrar/abnormal/void-dist-v20.rar", nullptr, true, 1, {{"void20", 0, 0, false}}},
        {"junrar/solid/v20-solid-negative-backref.rar", nullptr, true, 2,
         {{"f1", 0, 0, false}, {"f0", 0, 0, false}}},
    };
    return cases;
}

std::string CorpusPath(const char* archive)
{
    return (OrvaneTest::CorpusDir() / "rar" / archive).string();
}

TEST(RarCorpusTest, EveryArchiveListsAndExtractsAsItsHeadersSay)
{
    // Without the corpus the test is reported as skipped, not failed, and the rest of its body
    // does not run.
    if (OrvaneTest::CorpusDir().empty())
        GTEST_SKIP() << "no corpus at " << ORV_CORPUS_DIR;
    for (const CorpusCase& c : Cases()) {
        // Names the case in the message of any failure inside the loop. A null password has to be
        // replaced by a word, because it cannot be appended to a string.
        SCOPED_TRACE(std::string(c.archive) + " password " + (c.password ? c.password : "none"));
        const std::string path = CorpusPath(c.archive);
        CArchive* archive = new CArchive();
        ASSERT_EQ(archive->Create(path.c_str(), c.password, 0), c.lists);
        // Checked after a refused archive too: its count must be 0, and its empty member list
        // skips the loop below.
        EXPECT_EQ(archive->GetFileCount(), c.fileCount);
        for (const CorpusMember& member : c.members) {
            SCOPED_TRACE(member.name);
            // Opening is where a bad password or an unsupported method must show, not the later
            // Load. The ASSERT stops the test, since the checks below make no sense after the
            // wrong outcome.
            ASSERT_EQ(archive->CreateFileA(member.name), member.extracts);
            if (!member.extracts) {
                // This is the size reported when no member is open. In the rows where a directory
                // follows members that did open, it also shows that the failed open did not leave
                // the earlier member in place.
                EXPECT_EQ(archive->GetSize(), 0xFFFFFFFFu);
                continue;
            }
            DWORD size = 0;
            char* data = static_cast<char*>(archive->Load(&size));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(size, member.size);
            // Computed here from the returned bytes and compared with the table, so it does not
            // rely on the reader's own CRC check.
            EXPECT_EQ(CCrc32::Compute(data, size), member.crc);
            // Load passes ownership of the buffer to the caller.
            delete[] data;
        }
        archive->Release();
    }
}

TEST(RarCorpusTest, BothWaveMembersEqualTheOriginalWave)
{
    if (OrvaneTest::CorpusDir().empty())
        GTEST_SKIP() << "no corpus at " << ORV_CORPUS_DIR;
    // Binary mode keeps line-end translation from altering the samples on Windows.
    std::ifstream in(CorpusPath("junrar/audio/BoatModernEnglish.wav"), std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    const std::string wave((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // If the file could not be opened, the string is empty and the test stops here, before
    // comparing anything with it.
    ASSERT_EQ(wave.size(), 56464u);
    for (const char* archive : {"junrar/audio/BoatModernEnglish-regular-unpack20.rar",
                                "junrar/audio/BoatModernEnglish-audio-text-unpack20.rar"}) {
        SCOPED_TRACE(archive);
        void* data = nullptr;
        DWORD size = 0;
        // Success is a nonzero result. The name is asked for in a different case from the one in
        // the table above, so this also covers matching without regard to case.
        ASSERT_NE(RarExtract(&data, &size, "boatmodernenglish.WAV", CorpusPath(archive).c_str(), nullptr), 0);
        EXPECT_EQ(std::string(static_cast<char*>(data), size), wave);
        // The cast back to char* is needed because delete[] on a void pointer is undefined.
        delete[] static_cast<char*>(data);
    }
}

TEST(RarCorpusTest, SolidMembersExtractInAnyOrderAndRepeatedly)
{
    if (OrvaneTest::CorpusDir().empty())
        GTEST_SKIP() << "no corpus at " << ORV_CORPUS_DIR;
    const std::string path = CorpusPath("koni_archive/rar2_solid.rar");
    // In a solid archive a member may copy from the bytes of those before it, so it cannot be
    // decoded on its own. Each call below gets just the path and a name, and asking for REPEAT.TXT
    // again at the end shows that the calls in between do not disturb the result.
    const struct {
        const char* name;
        DWORD crc;
    } order[] = {{"REPEAT.TXT", 0x8b717527}, {"PROSE.TXT", 0x5a8d1c1c}, {"REPEAT.TXT", 0x8b717527}};
    for (const auto& member : order) {
        void* data = nullptr;
        DWORD size = 0;
        ASSERT_NE(RarExtract(&data, &size, member.name, path.c_str(), nullptr), 0) << member.name;
        EXPECT_EQ(CCrc32::Compute(data, size), member.crc) << member.name;
        delete[] static_cast<char*>(data);
    }
}

TEST(RarCorpusTest, ListingKeepsTheStoredFields)
{
    if (OrvaneTest::CorpusDir().empty())
        GTEST_SKIP() << "no corpus at " << ORV_CORPUS_DIR;
    RarEntry* list = nullptr;
    // RarList counts directories as well, so it returns 2 for the archive whose fileCount is 1 in
    // the table above.
    ASSERT_EQ(RarList(CorpusPath("junrar/abnormal/method36.rar").c_str(), &list), 2);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name, "foo\\bar.txt");
    // The length of "foo\bar.txt" without a terminator: 3 + 1 + 7.
    EXPECT_EQ(list->nameSize, 11);
    EXPECT_EQ(list->packedSize, 13u);
    EXPECT_EQ(list->unpackedSize, 4u);
    // The version is kept as stored, although the table above expects this member not to open.
    EXPECT_EQ(list->unpackVersion, 36);
    EXPECT_EQ(list->method, 0x33);
    EXPECT_EQ(list->fileCRC, 0xcc7b39e1u);
    EXPECT_FALSE(list->directory);
    // The ASSERT stands before the next lines follow the pointer.
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->name, "foo");
    EXPECT_TRUE(list->next->directory);
    EXPECT_EQ(list->next->next, nullptr);
    // One call on the head gives back the list that RarList made. No entry may be used afterwards.
    RarFreeList(list);
}

} // namespace
