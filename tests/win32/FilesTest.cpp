/*
 * Exercises the Win32 file calls on real files in a temporary directory: opening, reading,
 * writing, seeking, sizes, attributes and deletion. The fixture's helpers build full paths and
 * wrap the common calls, while std::filesystem and direct byte reads confirm the state on disk
 * independently of the handles. Rules with many variants are held in tables whose rows start from
 * the same known state. The last error is read straight after the call it belongs to, because a
 * later call may replace it.
 */
#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kUntouched = 0xDEADBEEF; // last-error value that no call sets by itself

class FilesTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_Dir / name).string(); }

    // Failure comes back as INVALID_HANDLE_VALUE, which is not null, so callers must compare with
    // that constant.
    HANDLE Open(const std::string& name, DWORD access, DWORD disposition, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        return CreateFileA(PathOf(name).c_str(), access, kShareAll, nullptr, disposition, attributes, nullptr);
    }

    static void Write(HANDLE file, const std::string& bytes)
    {
        DWORD written = 0;
        // A failed ASSERT leaves only this helper, and the calling test goes on. The macro needs a
        // function returning void, which is why Read uses EXPECT instead.
        ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    static std::string Read(HANDLE file, DWORD count)
    {
        std::string bytes(count, '\0');
        // The start value is not a plausible result: if ReadFile left the count alone, the string
        // would come back with 65535 bytes.
        DWORD read = 0xFFFF;
        EXPECT_TRUE(ReadFile(file, bytes.data(), count, &read, nullptr));
        bytes.resize(read);
        return bytes;
    }

    // A move by zero from the current position reports that position without changing it.
    static DWORD Position(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }

    OrvaneTest::TempDir m_Dir;
};

TEST_F(FilesTest, WrittenBytesReadBackAcrossHandles)
{
    HANDLE out = Open("data.bin", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    // The length is explicit because the text holds a zero byte, at which a plain literal would be
    // cut: 4 bytes of head, 3 binary ones and 4 of tail make 11.
    std::string binary("head\0\x01\xFFtail", 11);
    Write(out, binary);
    Write(out, "more");
    EXPECT_TRUE(CloseHandle(out));

    HANDLE in = Open("data.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(in, nullptr), 15u);
    EXPECT_EQ(Read(in, 4), "head");
    // After the first 4 of 15 bytes, 11 are left, so a request for 100 returns those 11.
    EXPECT_EQ(Read(in, 100), binary.substr(4) + "more"); // a short read at the end succeeds
    EXPECT_EQ(Read(in, 10), "");                          // and so does one past it
    EXPECT_TRUE(CloseHandle(in));
    EXPECT_EQ(OrvaneTest::ReadBytes(m_Dir / "data.bin"), binary + "more");
}

TEST_F(FilesTest, ZeroByteTransfersChangeNothing)
{
    HANDLE file = Open("f", kReadWrite, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Write(file, "abc");
    // The 77 shows that the count is written even when nothing is transferred. A null buffer is
    // accepted here because the length is zero; with a length of 4 it is refused in a later test.
    DWORD count = 77;
    EXPECT_TRUE(WriteFile(file, nullptr, 0, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(ReadFile(file, nullptr, 0, &count, nullptr));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetFileSize(file, nullptr), 3u);
    EXPECT_EQ(Position(file), 3u);
    CloseHandle(file);
}

// One row gives the state before the call, what the call must report, and the state it must leave
// on disk.
struct DispositionCase {
    const char* label;
    DWORD disposition;
    bool existsBefore;
    bool opens;
    DWORD lastError;
    bool existsAfter;
    const char* contentAfter;
};

TEST_F(FilesTest, EveryDispositionFollowsItsRules)
{
    // ERROR_ALREADY_EXISTS accompanies a successful open: CREATE_ALWAYS and OPEN_ALWAYS return a
    // handle and use the code to say that the file was there before. CREATE_NEW fails instead,
    // with ERROR_FILE_EXISTS. The valid dispositions are 1 to 5, so 0 and 6 lie just outside on
    // either side.
    const DispositionCase cases[] = {
        {"CREATE_NEW, absent", CREATE_NEW, false, true, ERROR_SUCCESS, true, ""},
        {"CREATE_NEW, present", CREATE_NEW, true, false, ERROR_FILE_EXISTS, true, "old"},
        {"CREATE_ALWAYS, absent", CREATE_ALWAYS, false, true, ERROR_SUCCESS, true, ""},
        {"CREATE_ALWAYS, present", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, ""},
        {"OPEN_EXISTING, absent", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, ""},
        {"OPEN_EXISTING, present", OPEN_EXISTING, true, true, ERROR_SUCCESS, true, "old"},
        {"OPEN_ALWAYS, absent", OPEN_ALWAYS, false, true, ERROR_SUCCESS, true, ""},
        {"OPEN_ALWAYS, present", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, "old"},
        {"TRUNCATE_EXISTING, absent", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, ""},
        {"TRUNCATE_EXISTING, present", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, true, ""},
        {"disposition 0, present", 0, true, false, ERROR_INVALID_PARAMETER, true, "old"},
        {"disposition 6, absent", 6, false, false, ERROR_INVALID_PARAMETER, false, ""},
    };
    for (const DispositionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The file from the previous row must go first, or a row for an absent file would find it.
        // Removing a file that is not there is no error.
        std::filesystem::remove(m_Dir / "file");
        if (c.existsBefore)
            m_Dir.WriteFile("file", "old");
        // With this marker in place, a row expecting ERROR_SUCCESS proves that a successful open
        // resets the last error and does not merely leave it alone.
        SetLastError(kUntouched);
        HANDLE file = Open("file", kReadWrite, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.lastError);
        if (file != INVALID_HANDLE_VALUE) {
            // A fresh handle starts at position 0, so this sees the whole content: nothing after a
            // truncation, old after a plain open.
            EXPECT_EQ(Read(file, 10), c.contentAfter);
            CloseHandle(file);
        }
        EXPECT_EQ(std::filesystem::exists(m_Dir / "file"), c.existsAfter);
        // The bytes are compared again on disk after the handle is closed. This also covers the
        // rows whose open failed, where an existing file must be left as it was.
        if (c.existsAfter) {
            EXPECT_EQ(OrvaneTest::ReadBytes(m_Dir / "file"), c.contentAfter);
        }
    }
}

TEST_F(FilesTest, TruncateExistingWithoutWriteAccessFailsAndKeepsTheFile)
{
    m_Dir.WriteFile("file", "keep");
    // Truncating needs write access, and the refusal has to come before the file is emptied, as
    // the last check shows.
    EXPECT_EQ(Open("file", GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(OrvaneTest::ReadBytes(m_Dir / "file"), "keep");
}

TEST_F(FilesTest, NamesThatCannotBeOpenedReportWhy)
{
    std::filesystem::create_directory(m_Dir / "dir");
    m_Dir.WriteFile("plain", "x");
    struct Case {
        std::string name;
        DWORD disposition;
        DWORD error;
    };
    // The parent decides first: a missing directory, or a plain file used as one, gives
    // ERROR_PATH_NOT_FOUND even for dispositions that would create the file. A directory named as
    // the file itself gives ERROR_ACCESS_DENIED.
    const Case cases[] = {
        {PathOf("nodir/file"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {PathOf("nodir/file"), CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {PathOf("plain/file"), OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {PathOf("dir"), OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {PathOf("dir"), OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CreateFileA(c.name.c_str(), GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FilesTest, HandlesOnlyDoWhatTheirAccessAllows)
{
    m_Dir.WriteFile("file", "content");
    char byte = 0;
    DWORD count = 0;

    HANDLE reader = Open("file", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The file on disk would allow this write; it is the access requested at opening that forbids
    // it.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(reader);

    HANDLE writer = Open("file", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(writer);
    EXPECT_EQ(OrvaneTest::ReadBytes(m_Dir / "file"), "content");
}

TEST_F(FilesTest, ReadOnlyFilesAreProtectedEvenFromRoot)
{
    // The attribute applies to later opens, not to the handle that creates the file, so content
    // can still be written once.
    HANDLE created = Open("ro", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    Write(created, "fixed"); // the handle that created it may still write
    CloseHandle(created);
    EXPECT_NE(GetFileAttributesA(PathOf("ro").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    // Root can write to a file whose permission bits forbid it, so these refusals cannot rest on
    // the system's permission check alone. CREATE_ALWAYS and TRUNCATE_EXISTING would also empty
    // the file if they got through, and the read at the end shows that they did not.
    for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        SCOPED_TRACE(disposition);
        EXPECT_EQ(Open("ro", kReadWrite, disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    // POSIX lets a file be removed according to the permissions of its directory, so the read-only
    // attribute has to be checked separately here.
    EXPECT_FALSE(DeleteFileA(PathOf("ro").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    HANDLE reader = Open("ro", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read(reader, 10), "fixed");
    CloseHandle(reader);
}

TEST_F(FilesTest, SharedHandlesSeeEachOthersWritesWithTheirOwnPositions)
{
    HANDLE first = Open("shared", kReadWrite, CREATE_NEW);
    HANDLE second = Open("shared", kReadWrite, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(first, second);

    Write(first, "0123456789");
    // The first handle has moved to 10, but the second still stands at 0.
    EXPECT_EQ(Position(second), 0u);
    EXPECT_EQ(Read(second, 4), "0123");
    // The second handle stands at 4 after its read, so this replaces the bytes 4 and 5 and leaves
    // it at 6.
    Write(second, "ab");
    EXPECT_EQ(Position(first), 10u);
    SetFilePointer(first, 0, nullptr, FILE_BEGIN);
    // The first handle sees the other's bytes in the middle of its own: 45 has become ab.
    EXPECT_EQ(Read(first, 10), "0123ab6789");
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(Read(second, 10), "6789"); // closing one leaves the other open
    EXPECT_TRUE(CloseHandle(second));
}

TEST_F(FilesTest, ShareModesAreAcceptedButNotEnforced)
{
    // Share mode 0 asks for exclusive use, which on Windows would make the second open fail.
    HANDLE exclusive = CreateFileA(PathOf("f").c_str(), kReadWrite, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    Write(exclusive, "data");
    HANDLE other = CreateFileA(PathOf("f").c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // The name goes while both handles are still open.
    EXPECT_TRUE(DeleteFileA(PathOf("f").c_str()));
    EXPECT_EQ(Read(other, 10), "data"); // an open file outlives its name, as on POSIX
    CloseHandle(other);
    CloseHandle(exclusive);
}

// A row holds the arguments of one move, its return value and last error, and the position that
// must follow it.
struct SeekCase {
    LONG distance;
    DWORD method;
    DWORD result;
    DWORD error;
    DWORD positionAfter;
};

TEST_F(FilesTest, SetFilePointerMovesFromEachOriginAndRefusesNegativePositions)
{
    m_Dir.WriteFile("ten", "0123456789");
    HANDLE file = Open("ten", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Each row starts from position 4 in a file of 10 bytes. Thus 2 from the current position
    // gives 6 and -3 from the end gives 7, while -5 from the current position would be -1 and is
    // refused, leaving the position at 4. Method 3 is one past the last valid origin.
    const SeekCase cases[] = {
        {0, FILE_BEGIN, 0, NO_ERROR, 0},
        {7, FILE_BEGIN, 7, NO_ERROR, 7},
        {2, FILE_CURRENT, 6, NO_ERROR, 6},
        {-4, FILE_CURRENT, 0, NO_ERROR, 0},
        {0, FILE_END, 10, NO_ERROR, 10},
        {-3, FILE_END, 7, NO_ERROR, 7},
        {5, FILE_END, 15, NO_ERROR, 15}, // past the end is allowed
        {-5, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 4},
        {-11, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 4},
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 4},
        {0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER, 4},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " from " << c.method);
        ASSERT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
        // The marker shows that a successful move also writes NO_ERROR. Callers depend on that,
        // because a valid position can equal the failure value.
        SetLastError(kUntouched);
        EXPECT_EQ(SetFilePointer(file, c.distance, nullptr, c.method), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(Position(file), c.positionAfter);
    }
    // Four back from the end at 10 is 6, so the next two bytes are 6 and 7.
    SetFilePointer(file, -4, nullptr, FILE_END);
    EXPECT_EQ(Read(file, 2), "67");
    SetFilePointer(file, 20, nullptr, FILE_BEGIN);
    EXPECT_EQ(Read(file, 2), ""); // reading past the end gives nothing, successfully
    CloseHandle(file);
}

TEST_F(FilesTest, TheHighPartReachesPastFourGigabytes)
{
    HANDLE file = Open("big", kReadWrite, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // The high part goes in and comes out: 1 and 2 together mean 4 GiB + 2.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

    // Without a high part the position no longer fits: the call fails and moves nothing.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // -3 as a 64-bit distance: 0x1'00000002 - 3 = 0xFFFFFFFF, which only NO_ERROR tells from a failure.
    high = -1;
    EXPECT_EQ(SetFilePointer(file, -3, &high, FILE_CURRENT), 0xFFFFFFFFu);
    // The new position lies just below 4 GiB, so the high part, passed in as -1, comes back as 0.
    EXPECT_EQ(high, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

    // With a low part of 0 this is a distance of minus 8 GiB from the start, which is a negative
    // position.
    high = -2;
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

    // A byte written at 4 GiB + 1 makes a sparse file of 4 GiB + 2 bytes.
    high = 1;
    SetFilePointer(file, 1, &high, FILE_BEGIN);
    Write(file, "x");
    DWORD sizeHigh = 0;
    // The size is split like the position: 4 GiB + 2 gives 2 in the low part and 1 in the high
    // part.
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 2u);
    EXPECT_EQ(sizeHigh, 1u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    CloseHandle(file);
}

TEST_F(FilesTest, WritingPastTheEndFillsTheGapWithZeros)
{
    HANDLE file = Open("gap", kReadWrite, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u); // seeking alone does not grow the file
    Write(file, "end");
    // Five bytes of gap and three of text make 8.
    EXPECT_EQ(GetFileSize(file, nullptr), 8u);
    CloseHandle(file);
    EXPECT_EQ(OrvaneTest::ReadBytes(m_Dir / "gap"), std::string(5, '\0') + "end");
}

TEST_F(FilesTest, InvalidHandlesFailCleanly)
{
    // No other file is opened between this close and the loop, so the stale value cannot have
    // become a live file handle again.
    HANDLE closed = Open("closed", kReadWrite, CREATE_NEW);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(PathOf("*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    int onTheStack = 0;

    // These values cover different ways of being wrong: the two customary non-handles, an
    // arbitrary number, readable memory that holds no handle, a handle already closed, and a live
    // handle of another kind. A call that used the pointer before checking it could crash or
    // mistake foreign memory for a file.
    const HANDLE handles[] = {nullptr,
                              INVALID_HANDLE_VALUE,
                              reinterpret_cast<HANDLE>(0x1234567),
                              reinterpret_cast<HANDLE>(&onTheStack),
                              closed,
                              search};
    for (HANDLE handle : handles) {
        SCOPED_TRACE(handle);
        char buffer[4];
        // Starting at 99 shows that a failing ReadFile still sets the count to 0.
        DWORD count = 99;
        EXPECT_FALSE(ReadFile(handle, buffer, sizeof buffer, &count, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(count, 0u);
        EXPECT_FALSE(WriteFile(handle, "abcd", 4, &count, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(SetFilePointer(handle, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        DWORD high = 5;
        EXPECT_EQ(GetFileSize(handle, &high), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // The search survived CloseHandle: only FindClose ends it.
    EXPECT_TRUE(FindClose(search));
}

TEST_F(FilesTest, BadArgumentsOnAValidHandleAreRefused)
{
    HANDLE file = Open("f", kReadWrite, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    // A null buffer is an error as soon as the length is not zero.
    EXPECT_FALSE(WriteFile(file, nullptr, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(ReadFile(file, nullptr, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Any storage will do for this pointer, since the call is expected to refuse an overlapped
    // argument that is not null.
    int fakeOverlapped[8] = {};
    char buffer[4];
    EXPECT_FALSE(ReadFile(file, buffer, 4, &count, reinterpret_cast<LPOVERLAPPED>(fakeOverlapped)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // None of the refused calls may have written to the file.
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);
}

TEST_F(FilesTest, AttributesTellFilesFromDirectories)
{
    m_Dir.WriteFile("Sub/File.txt", "x");
    // The whole value is compared, not a single bit, so any additional attribute would fail the
    // test.
    EXPECT_EQ(GetFileAttributesA(PathOf("Sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(PathOf("sub\\file.TXT").c_str()), FILE_ATTRIBUTE_ARCHIVE);

    // A missing last component and a missing parent directory are told apart, as they are for
    // CreateFileA.
    SetLastError(kUntouched);
    EXPECT_EQ(GetFileAttributesA(PathOf("Sub/none.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(PathOf("none/none.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FilesTest, DeleteFileRemovesFilesOnly)
{
    m_Dir.WriteFile("Dir/Victim.DAT", "x");
    // Both the directory and the file name differ in case from what is on disk, and a backslash
    // separates them.
    EXPECT_TRUE(DeleteFileA(PathOf("DIR\\victim.dat").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "Dir/Victim.DAT"));

    // The name now has its exact case, so the failure can only mean that the file is gone.
    EXPECT_FALSE(DeleteFileA(PathOf("Dir/Victim.DAT").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The directory is empty by now, so it is refused for being a directory and not for its
    // contents.
    EXPECT_FALSE(DeleteFileA(PathOf("Dir").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / "Dir"));
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FilesTest, WindowsNamesOpenAndCreateFilesWhateverTheirCase)
{
    m_Dir.WriteFile("Data/Scene/Object.LWO", "lwo");
    HANDLE existing = CreateFileA(PathOf("data\\scene\\object.lwo").c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(existing, INVALID_HANDLE_VALUE);
    // The content proves that the lower-case name reached the existing file.
    EXPECT_EQ(Read(existing, 10), "lwo");
    CloseHandle(existing);

    // A new file goes into the directory that exists, under the name as written.
    HANDLE created = CreateFileA(PathOf("DATA\\SCENE\\New.txt").c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                 CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    // The path is checked in the case of the existing directories. Had the call made a second tree
    // named DATA and SCENE, the file would not be found here on a case-sensitive file system.
    EXPECT_TRUE(std::filesystem::exists(m_Dir / "Data/Scene/New.txt"));
}

} // namespace
