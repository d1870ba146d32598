#include "engine/io/Archive.h"

#include "engine/io/RarReader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace OrvaneEngine;

namespace {

constexpr DWORD ERROR_RESULT = 0xFFFFFFFFu;

void ExpectNoMember(CArchive& archive)
{
    char buffer[8] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(archive.GetSize(), ERROR_RESULT);
    EXPECT_EQ(archive.GetPosition(), ERROR_RESULT);
    EXPECT_EQ(archive.SetPosition(0, 1), ERROR_RESULT);
    EXPECT_EQ(archive.Read(buffer, 4), ERROR_RESULT);
    EXPECT_EQ(archive.Write(buffer, 4), ERROR_RESULT);
    EXPECT_TRUE(archive.Eof());
    DWORD size = 1234;
    EXPECT_EQ(archive.Load(&size), nullptr);
    EXPECT_EQ(size, 1234u);
    EXPECT_EQ(std::string(buffer, 4), "keep");
}

TEST(ArchiveEmptyTest, HasNoFilesAndNoMember)
{
    CArchive archive;
    EXPECT_EQ(archive.GetFileCount(), 0);
    char name[260] = "untouched";
    EXPECT_EQ(archive.GetFile(-1, name), nullptr);
    EXPECT_EQ(archive.GetFile(0, name), nullptr);
    EXPECT_EQ(archive.GetFile(archive.GetFileCount(), name), nullptr);
    EXPECT_STREQ(name, "untouched");

    EXPECT_FALSE(archive.CreateFileA("anything.txt"));
    EXPECT_FALSE(archive.CreateFileA(""));
    EXPECT_FALSE(archive.CreateFileA(nullptr));
    ExpectNoMember(archive);

    archive.CloseFile();
    archive.Close();
    ExpectNoMember(archive);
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
        ExpectNoMember(archive);

        CArchive constructed(c.path, c.password, c.offset);
        EXPECT_EQ(constructed.GetFileCount(), 0);
    }
}

TEST(ArchiveEmptyTest, CreateSetsTheReaderOffset)
{
    CArchive archive;
    archive.Create("missing.rar", nullptr, 4321);
    EXPECT_EQ(RarGetOffset(), 4321u);
    RarSetOffset(0);
    EXPECT_EQ(RarGetOffset(), 0u);
}

} // namespace
