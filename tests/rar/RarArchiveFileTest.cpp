// CArchive and CFile with an installed archive: one current member shared by every CFile.
#include "engine/io/Archive.h"
#include "engine/io/File.h"
#include "tests/io/StreamExpect.h"
#include "tests/rar/RarFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace OrvaneEngine;
using namespace RarTest;

namespace {

// Takes the whole content through Load, wherever the position stands, and frees the buffer that
// Load hands over. A null result becomes the text "<null>", so a failed load shows up as a
// mismatch in the comparison.
std::string ReadAll(CDataStream& stream)
{
    DWORD size = 0;
    char* data = static_cast<char*>(stream.Load(&size));
    if (data == nullptr)
        return "<null>";
    std::string bytes(data, size);
    delete[] data;
    return bytes;
}

class InstalledArchiveTest : public ::testing::Test {
protected:
    InstalledArchiveTest()
    {
        Member dir = Stored("DATA", "");
        // These bits together mark a directory in a RAR file header, so DATA is in the archive but
        // not among its files.
        dir.flags |= 0x00E0;
        m_Dir.WriteFile("data.rar", ArchiveBuilder()
                                        .Add(dir)
                                        .Add(Stored("DATA\\IMG.JPG", "image bytes"))
                                        .Add(Stored("script.xml", "<OrvaneScript/>"))
                                        .Add(Stored("DATA\\Sub/Model.LWO", "model"))
                                        .End()
                                        .Bytes());
        m_Dir.WriteFile("ondisk.txt", "disk only");
        m_Path = (m_Dir / "data.rar").string();
    }

    // The installed archive is global, so it would leak into the next test. This body runs before
    // m_Dir is destroyed, so the archive is let go while its directory still exists.
    ~InstalledArchiveTest() override { CFile::SetArchive(nullptr); }

    // A created archive, installed; the test keeps no reference of its own.
    CArchive* Install(const char* password = nullptr)
    {
        CArchive* archive = new CArchive();
        EXPECT_TRUE(archive->Create(m_Path.c_str(), password, 0));
        CFile::SetArchive(archive);
        // Drops the reference from new. The one taken by SetArchive keeps the returned pointer
        // valid until another archive, or null, is installed.
        archive->Release();
        return archive;
    }

    OrvaneTest::TempDir m_Dir;
    std::string m_Path;
};

TEST_F(InstalledArchiveTest, ListsFilesInArchiveOrderWithoutDirectories)
{
    CArchive* archive = Install();
    ASSERT_EQ(archive->GetFileCount(), 3);
    const char* expected[] = {"DATA\\IMG.JPG", "script.xml", "DATA\\Sub/Model.LWO"};
    char name[260];
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(archive->GetFile(i, name), expected[i]);
    // The valid indexes are 0 to 2; one step outside at either end gives null.
    EXPECT_EQ(archive->GetFile(-1, name), nullptr);
    EXPECT_EQ(archive->GetFile(3, name), nullptr);
}

TEST_F(InstalledArchiveTest, NamesMatchIgnoringCaseAndSeparators)
{
    Install();
    // The whole stored path has to match. A bare file name, a cut name, a trailing space, the
    // directory itself and an empty name all fail, while case and either slash make no difference.
    const struct {
        const char* request;
        const char* content;
    } cases[] = {
        {"data/img.jpg", "image bytes"},
        {"DATA\\IMG.JPG", "image bytes"},
        {"Data/Img.Jpg", "image bytes"},
        {"data\\sub\\model.lwo", "model"},
        {"data/sub/model.lwo", "model"},
        {"SCRIPT.XML", "<OrvaneScript/>"},
        {"img.jpg", nullptr},
        {"data/img.jp", nullptr},
        {"data/img.jpg ", nullptr},
        {"data", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        CFile file;
        EXPECT_EQ(file.Create(c.request, 5), c.content != nullptr) << c.request;
        if (c.content != nullptr) {
            EXPECT_EQ(ReadAll(file), c.content) << c.request;
        }
    }
}

TEST_F(InstalledArchiveTest, ANameOnlyOnDiskIsNotFoundWhileInstalled)
{
    Install();
    CFile file;
    // There is no fallback to the disk while an archive is installed, even for a full path to a
    // file that exists.
    EXPECT_FALSE(file.Create((m_Dir / "ondisk.txt").string().c_str(), 5));
    EXPECT_FALSE(file.Create("ondisk.txt", 5));
    OrvaneTest::ExpectEveryOperationFails(file);

    CFile::SetArchive(nullptr);
    EXPECT_EQ(CFile::GetArchive(), nullptr);
    // The same object that just failed can be used again for a file on disk.
    EXPECT_TRUE(file.Create((m_Dir / "ondisk.txt").string().c_str(), 5));
    EXPECT_EQ(ReadAll(file), "disk only");
}

TEST_F(InstalledArchiveTest, EveryFileIsAViewOfTheOneCurrentMember)
{
    Install();
    // Created with new because the test has to end one view, through Release, while the other is
    // still in use.
    CFile* first = new CFile("data/img.jpg", 5);
    EXPECT_EQ(first->GetSize(), 11u);
    CFile* second = new CFile("script.xml", 5);
    // The second open replaced the member the first one saw.
    EXPECT_EQ(first->GetSize(), 15u);
    char buffer[7] = {};
    EXPECT_EQ(first->Read(buffer, 6), 6u);
    EXPECT_EQ(std::string(buffer), "<Orvan");
    // The position belongs to the shared member, so the six bytes read through first have moved
    // second as well.
    EXPECT_EQ(second->GetPosition(), 6u);
    EXPECT_EQ(second->SetPosition(2, 3), 15u); // past the end: clamped
    EXPECT_TRUE(second->Eof());
    // Taken as a signed offset this is -2 from the end, 15 - 2 = 13, so the write below replaces
    // the last two characters.
    EXPECT_EQ(second->SetPosition(0xFFFFFFFEu, 3), 13u);
    // Write changes only the in-memory copy.
    EXPECT_EQ(second->Write("!>", 2), 2u);
    EXPECT_EQ(ReadAll(*first), "<OrvaneScript!>");

    // Destroying either closes the member for both.
    first->Release();
    OrvaneTest::ExpectEveryOperationFails(*second);
    second->Release();
    // Opening again extracts afresh, so the written "!>" is gone.
    CFile third("script.xml", 5);
    EXPECT_EQ(ReadAll(third), "<OrvaneScript/>");
}

TEST_F(InstalledArchiveTest, AFailedOpenLeavesNoMemberOpen)
{
    CArchive* archive = Install();
    CFile file("data/img.jpg", 5);
    EXPECT_EQ(file.GetSize(), 11u);
    // The failed open also closes the image that was open before it, which the check on the
    // archive itself shows.
    EXPECT_FALSE(file.Create("missing.txt", 5));
    OrvaneTest::ExpectEveryOperationFails(*archive);
    EXPECT_TRUE(archive->CreateFileA("data/img.jpg"));
    archive->CloseFile();
    // Closing through the archive cuts off the CFile too, as both stand on the same member.
    OrvaneTest::ExpectEveryOperationFails(file);
}

TEST_F(InstalledArchiveTest, ReplacingTheArchiveReleasesTheOldOne)
{
    CArchive* archive = Install();
    archive->AddRef();
    EXPECT_EQ(CFile::GetArchive(), archive);
    CFile::SetArchive(archive); // installing it again keeps it alive
    // AddRef returns the count before its own increment: here the installed reference and the one
    // the test took above. The Release that follows undoes this call.
    EXPECT_EQ(archive->AddRef(), 2u);
    archive->Release();
    CFile::SetArchive(nullptr);
    EXPECT_EQ(archive->AddRef(), 1u); // only the test's reference is left
    // Two releases, one for the AddRef just above and one for the reference taken at the start.
    // After the second the pointer must not be used.
    archive->Release();
    archive->Release();
}

} // namespace
