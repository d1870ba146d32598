/*
 * Tests the file stream on real files in a temporary directory: open modes, access rights,
 * seeking, loading and the results of a closed file. A second group covers the archive that can be
 * installed for the whole class through SetArchive. While one is installed, calls go to it instead
 * of the disk, even for a file opened earlier. That setting is shared state, so the fixture clears
 * it after each test. The archives used here list no members, which is enough to show where a call
 * goes.
 */
#include "engine/io/File.h"

#include "engine/io/Archive.h"
#include "tests/io/StreamExpect.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

using namespace OrvaneEngine;

namespace {

constexpr DWORD ERROR_RESULT = 0xFFFFFFFFu;
constexpr char DIGITS[] = "0123456789";

class FileTest : public ::testing::Test {
protected:
    // An archive left installed would keep the next test from opening its disk files. This runs
    // even when an ASSERT ended the test early.
    void TearDown() override { CFile::SetArchive(nullptr); }

    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }

    bool Exists(const std::string& name) const
    {
        return std::filesystem::exists(m_Dir / name);
    }

    std::string DiskContents(const std::string& name) const
    {
        // Binary mode keeps line ends as they are, so the comparison is byte for byte.
        std::ifstream in(m_Dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Load leaves the size alone when it returns null, so size is read only after the block is
    // known to exist. The "<null>" text keeps a failed load distinct from an empty string.
    std::string LoadAll(CFile& file, DWORD* size)
    {
        std::unique_ptr<char[]> block(static_cast<char*>(file.Load(size)));
        return block ? std::string(block.get(), *size) : std::string("<null>");
    }

    OrvaneTest::TempDir m_Dir;
};

// The low two bits of mode choose how to open: 1 wants an existing file, 2 creates a missing one,
// and 0 and 3 are refused. Bit 4 asks for reading and bit 8 for writing.
struct ModeCase {
    int mode;
    bool existsBefore;
    bool opens;
    bool existsAfter;
};

TEST_F(FileTest, CreateModes)
{
    const ModeCase cases[] = {
        {0, false, false, false},
        {0 | 4 | 8, false, false, false},
        {3, false, false, false},
        {3 | 4 | 8, false, false, false},
        {0 | 4, true, false, true},   // fails at once even when the file exists
        {3 | 4, true, false, true},
        {1 | 4, false, false, false},
        {1 | 4 | 8, false, false, false},
        {1 | 4, true, true, true},
        {1 | 8, true, true, true},
        {2 | 4 | 8, false, true, true},
        {2 | 8, false, true, true},
        {2 | 4, true, true, true},
        {2 | 4 | 8, true, true, true},
    };
    int index = 0;
    for (const ModeCase& c : cases) {
        // Each case gets its own name, so a file left by one can't change existsBefore for the
        // next.
        const std::string name = "mode" + std::to_string(index++) + ".bin";
        if (c.existsBefore)
            m_Dir.WriteFile(name, "kept contents");
        CFile file;
        EXPECT_EQ(file.Create(PathOf(name).c_str(), c.mode), c.opens) << "mode " << c.mode;
        // Closed before the disk is inspected, so the check doesn't depend on an open handle.
        file.Close();
        EXPECT_EQ(Exists(name), c.existsAfter) << "mode " << c.mode;
        if (c.existsAfter) {
            // Mode 2 must not truncate: an existing file keeps its contents, and only a newly
            // created one is empty.
            const char* expected = c.existsBefore ? "kept contents" : "";
            EXPECT_EQ(DiskContents(name), expected) << "mode " << c.mode;
        }
    }
}

TEST_F(FileTest, AccessBitsDecideWhatTheHandleMayDo)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    char out[4] = {};

    CFile readOnly(PathOf("data.bin").c_str(), 1 | 4);
    EXPECT_EQ(readOnly.Read(out, 4), 4u);
    // A transfer that the access rights forbid counts as 0 bytes; 0xFFFFFFFF is kept for a closed
    // file and unusable arguments.
    EXPECT_EQ(readOnly.Write("abcd", 4), 0u);
    readOnly.Close();
    EXPECT_EQ(DiskContents("data.bin"), DIGITS);

    CFile writeOnly(PathOf("data.bin").c_str(), 1 | 8);
    EXPECT_EQ(writeOnly.Read(out, 4), 0u);
    EXPECT_EQ(writeOnly.Write("abcd", 4), 4u);
    writeOnly.Close();
    EXPECT_EQ(DiskContents("data.bin"), "abcd456789");

    CFile both(PathOf("data.bin").c_str(), 2 | 4 | 8);
    // The file is ten bytes long here, so writing one byte at its end extends it to eleven. A
    // buffer stream would refuse to grow.
    both.SetPosition(0, 3);
    EXPECT_EQ(both.Write("!", 1), 1u);
    both.SetPosition(0, 1);
    EXPECT_EQ(both.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(both.GetSize(), 11u);
    both.Close();
    EXPECT_EQ(DiskContents("data.bin"), "abcd456789!");
}

TEST_F(FileTest, ClosedFileReportsErrors)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CFile never;
    OrvaneTest::ExpectEveryOperationFails(never);

    // Mode 5 is 1 | 4, opening an existing file for reading.
    CFile failed(PathOf("missing.bin").c_str(), 5);
    OrvaneTest::ExpectEveryOperationFails(failed);

    CFile closed(PathOf("data.bin").c_str(), 5);
    // Shows that the file really was open, so the errors after Close are due to Close and not to a
    // failed open.
    ASSERT_EQ(closed.GetSize(), 10u);
    closed.Close();
    OrvaneTest::ExpectEveryOperationFails(closed);

    CFile reopened(PathOf("data.bin").c_str(), 5);
    // A failed Create also gives up the file that was open before; the object doesn't go back to
    // data.bin.
    EXPECT_FALSE(reopened.Create(PathOf("missing.bin").c_str(), 5));
    OrvaneTest::ExpectEveryOperationFails(reopened);
}

// A zero count is an error here, unlike in a buffer stream, where it transfers 0 bytes. The
// position must not move in any of the four calls.
TEST_F(FileTest, ReadAndWriteRefuseNullBuffersAndZeroCounts)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CFile file(PathOf("data.bin").c_str(), 1 | 4 | 8);
    char out[4] = {};
    EXPECT_EQ(file.Read(nullptr, 4), ERROR_RESULT);
    EXPECT_EQ(file.Read(out, 0), ERROR_RESULT);
    EXPECT_EQ(file.Write(nullptr, 4), ERROR_RESULT);
    EXPECT_EQ(file.Write(out, 0), ERROR_RESULT);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST_F(FileTest, LoadReturnsTheWholeFile)
{
    std::mt19937 random(5);
    std::string large(200000, '\0');
    for (char& c : large)
        c = static_cast<char>(random());
    const std::string contents[] = {"x", DIGITS, large};
    for (const std::string& content : contents) {
        m_Dir.WriteFile("load.bin", content);
        CFile file(PathOf("load.bin").c_str(), 5);
        char skip[2];
        file.Read(skip, 1); // Load reads from the start whatever the position
        DWORD size = 0;
        EXPECT_EQ(LoadAll(file, &size), content);
        EXPECT_EQ(size, content.size());
    }
}

TEST_F(FileTest, LoadOfAnEmptyFileIsNull)
{
    m_Dir.WriteFile("empty.bin", "");
    CFile file(PathOf("empty.bin").c_str(), 5);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(file.Eof());
    // The marker value shows that Load doesn't write the size when it returns null, so callers
    // can't rely on it being 0.
    DWORD size = 1234;
    EXPECT_EQ(file.Load(&size), nullptr);
    EXPECT_EQ(size, 1234u);
}

struct FileSeekCase {
    DWORD start;
    DWORD offset;
    int origin;
    DWORD expected;
};

// Offsets are signed in effect: 0xFFFFFFFE from 5 means two back, giving 3. A target before the
// start leaves the position alone, whereas a buffer stream would jump to its end.
TEST_F(FileTest, SetPositionFromEachOrigin)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CFile file(PathOf("data.bin").c_str(), 5);
    const FileSeekCase cases[] = {
        {0, 4, 1, 4},
        {4, 0, 1, 0},
        {5, 2, 2, 7},
        {5, 0xFFFFFFFEu, 2, 3},   // backward as two's complement
        {5, 0, 3, 10},
        {5, 0xFFFFFFFDu, 3, 7},
        {5, 0xFFFFFFF6u, 3, 0},
        {5, 3, 0, 5},             // unknown origins move nothing
        {5, 3, 4, 5},
        {2, 0xFFFFFFFBu, 2, 2},   // before the start: the system refuses, nothing moves
    };
    for (const FileSeekCase& c : cases) {
        file.SetPosition(c.start, 1);
        EXPECT_EQ(file.SetPosition(c.offset, c.origin), c.expected)
            << "start " << c.start << " offset " << c.offset << " origin " << c.origin;
        EXPECT_EQ(file.GetPosition(), c.expected);
        // Reading one byte proves that the handle really moved and that the reported position
        // isn't just a number. At 10 there is nothing left to read.
        if (c.expected < 10) {
            char out = 0;
            EXPECT_EQ(file.Read(&out, 1), 1u);
            EXPECT_EQ(out, DIGITS[c.expected]);
        }
    }
}

TEST_F(FileTest, EofAndReadAtTheEnd)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CFile file(PathOf("data.bin").c_str(), 5);
    char out[8] = {};
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.Read(out, 8), 8u);
    EXPECT_EQ(file.Read(out, 8), 2u);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Read(out, 8), 0u);
}

TEST_F(FileTest, OpensAWindowsStyleName)
{
    m_Dir.WriteFile("Data/Sub/Scene.LWS", "scene bytes");
    // The file was written as Data/Sub/Scene.LWS, so the separators and the letter case both
    // differ. On a case-sensitive disk no entry matches this literally, and the open has to find
    // it all the same.
    const std::string windowsName = m_Dir.Path().string() + "\\DATA\\sub\\scene.lws";
    CFile file(windowsName.c_str(), 5);
    DWORD size = 0;
    EXPECT_EQ(LoadAll(file, &size), "scene bytes");
}

// An archive whose destruction the test can see.
class WatchedArchive : public CArchive {
public:
    explicit WatchedArchive(bool* destroyed) : m_Destroyed(destroyed) {}
    ~WatchedArchive() override { *m_Destroyed = true; }

private:
    bool* m_Destroyed;
};

TEST_F(FileTest, SetArchiveHoldsOneReference)
{
    bool firstGone = false;
    bool secondGone = false;
    CArchive* first = new WatchedArchive(&firstGone);
    CArchive* second = new WatchedArchive(&secondGone);
    EXPECT_EQ(CFile::GetArchive(), nullptr);

    EXPECT_TRUE(CFile::SetArchive(first));
    EXPECT_EQ(CFile::GetArchive(), first);
    // One reference is the test's own from new, the other is held by SetArchive.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(CFile::SetArchive(first)); // installing it again keeps one reference
    EXPECT_EQ(first->GetRefCount(), 2);

    EXPECT_TRUE(CFile::SetArchive(second));
    EXPECT_EQ(CFile::GetArchive(), second);
    // Installing the second archive dropped the class's reference to the first, so only the test's
    // own is left and the next Release destroys it.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    first->Release();
    EXPECT_TRUE(firstGone);

    second->Release(); // the installed reference keeps it alive
    EXPECT_FALSE(secondGone);
    EXPECT_TRUE(CFile::SetArchive(nullptr));
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(CFile::GetArchive(), nullptr);
}

TEST_F(FileTest, ArchiveThatSoleOwnsItIsNotLostOnReinstall)
{
    bool gone = false;
    CArchive* archive = new WatchedArchive(&gone);
    CFile::SetArchive(archive);
    // The installed reference is now the only one. Installing the same archive again must add a
    // reference before dropping the old one, or the count would reach 0 and destroy the archive
    // being installed.
    archive->Release();
    CFile::SetArchive(archive);
    EXPECT_FALSE(gone);
    EXPECT_EQ(archive->GetRefCount(), 1);
}

TEST_F(FileTest, WithAnArchiveInstalledDiskFilesAreNotOpened)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CArchive* archive = new CArchive();
    // The archive stays empty, yet being installed is enough to turn lookups away from the disk.
    EXPECT_FALSE(archive->Create(PathOf("missing.rar").c_str(), nullptr, 0));
    CFile::SetArchive(archive);
    archive->Release();

    CFile file;
    EXPECT_FALSE(file.Create(PathOf("data.bin").c_str(), 5));
    OrvaneTest::ExpectEveryOperationFails(file);
    // Mode 2 would create a missing file on disk, but with an archive installed it must fail and
    // leave nothing behind.
    EXPECT_FALSE(file.Create(PathOf("new.bin").c_str(), 2 | 8));
    EXPECT_FALSE(Exists("new.bin"));

    CFile::SetArchive(nullptr);
    ASSERT_TRUE(file.Create(PathOf("data.bin").c_str(), 5));
    DWORD size = 0;
    EXPECT_EQ(LoadAll(file, &size), DIGITS);
}

// The open disk file is hidden, not closed, while an archive is installed. Its position of 3
// survives, so the read after removing the archive returns "3456".
TEST_F(FileTest, DiskOrArchiveIsChosenAtEveryCall)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CFile file(PathOf("data.bin").c_str(), 5);
    ASSERT_EQ(file.GetSize(), 10u);
    file.SetPosition(3, 1);

    CArchive* archive = new CArchive();
    CFile::SetArchive(archive);
    archive->Release();
    char out[4] = {};
    EXPECT_EQ(file.GetSize(), ERROR_RESULT);
    EXPECT_EQ(file.GetPosition(), ERROR_RESULT);
    EXPECT_EQ(file.Read(out, 4), ERROR_RESULT);
    // Expected to be true here, although the size and position are error values; a closed buffer
    // stream reports false.
    EXPECT_TRUE(file.Eof());

    CFile::SetArchive(nullptr);
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_EQ(file.Read(out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "3456");
}

TEST_F(FileTest, IsAStreamThroughTheInterface)
{
    m_Dir.WriteFile("data.bin", DIGITS);
    CDataStream* stream = new CFile(PathOf("data.bin").c_str(), 5);
    // Two back from the end of ten bytes is 8, so the read of four gets just "89".
    EXPECT_EQ(stream->SetPosition(0xFFFFFFFEu, 3), 8u);
    char out[4] = {};
    EXPECT_EQ(stream->Read(out, 4), 2u);
    EXPECT_EQ(std::string(out, 2), "89");
    EXPECT_TRUE(stream->Eof());
    // Gives up the only reference through the base type, which is how the stream is destroyed;
    // there is no delete here.
    stream->Release();
}

} // namespace
