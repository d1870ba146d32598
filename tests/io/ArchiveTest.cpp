/*
 * Checks what an archive answers when it has nothing to list: a count of 0, no member to open and
 * failing stream operations. The cases run from an archive on which Create was not called to a
 * missing path, a plain file and a null path, through both Create and the constructor. The last
 * test covers the reader offset, which is process-wide state and has to be put back.
 */
#include "engine/io/Archive.h"

#include "engine/io/RarReader.h"
#include "tests/io/StreamExpect.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace OrvaneEngine;

namespace {

TEST(ArchiveEmptyTest, HasNoFilesAndNoMember)
{
    CArchive archive;
    EXPECT_EQ(archive.GetFileCount(), 0);
    char name[260] = "untouched";
    EXPECT_EQ(archive.GetFile(-1, name), nullptr);
    EXPECT_EQ(archive.GetFile(0, name), nullptr);
    // The count is 0, so this asks for index 0 again; it pins the rule that the count itself is
    // out of range.
    EXPECT_EQ(archive.GetFile(archive.GetFileCount(), name), nullptr);
    EXPECT_STREQ(name, "untouched");

    EXPECT_FALSE(archive.CreateFileA("anything.txt"));
    EXPECT_FALSE(archive.CreateFileA(""));
    EXPECT_FALSE(archive.CreateFileA(nullptr));
    OrvaneTest::ExpectEveryOperationFails(archive);

    archive.CloseFile();
    archive.Close();
    OrvaneTest::ExpectEveryOperationFails(archive);
}

TEST(ArchiveEmptyTest, CreateFailsWhenNothingIsListed)
{
    OrvaneTest::TempDir dir;
    dir.WriteFile("not-an-archive.bin", "just some bytes, no marker");
    const std::string missing = (dir / "missing.rar").string();
    const std::string plain = (dir / "not-an-archive.bin").string();

    struct Case {
        const char* path;
        const char* password;
        DWORD offset;
    };
    const Case cases[] = {
        {missing.c_str(), nullptr, 0},
        {missing.c_str(), "secret", 16},
        {plain.c_str(), nullptr, 0},
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        CArchive archive;
        EXPECT_FALSE(archive.Create(c.path, c.password, c.offset)) << (c.path ? c.path : "null");
        EXPECT_EQ(archive.GetFileCount(), 0);
        EXPECT_FALSE(archive.CreateFileA("not-an-archive.bin"));
        OrvaneTest::ExpectEveryOperationFails(archive);

        CArchive constructed(c.path, c.password, c.offset);
        EXPECT_EQ(constructed.GetFileCount(), 0);
    }
}

TEST(ArchiveEmptyTest, CreateSetsTheReaderOffset)
{
    CArchive archive;
    archive.Create("missing.rar", nullptr, 4321);
    EXPECT_EQ(RarGetOffset(), 4321u);
    // The offset is read without naming an archive, so 4321 would still be set for whatever runs
    // next in this process.
    RarSetOffset(0);
    EXPECT_EQ(RarGetOffset(), 0u);
}

} // namespace
