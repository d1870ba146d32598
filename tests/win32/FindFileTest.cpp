/*
 * Runs FindFirstFileA, FindNextFileA and FindClose against a small directory tree that the fixture
 * writes before each test. Tests put a pattern below that directory, then collect a whole listing
 * through List, look at one entry through Find, or drive the handle themselves where its lifetime
 * and errors matter. Expected lists are compared in order, so they fix the sorting as well as the
 * matching. The last error has to be read straight after the call that sets it, since a later call
 * may overwrite it.
 */
#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class FindFileTest : public ::testing::Test {
protected:
    FindFileTest()
    {
        // Adding a top-level file here changes the full list in
        // DotEntriesComeFirstWhenThePatternMatchesThem, and a new .fx or .txt file changes the
        // shorter lists too.
        m_Dir.WriteFile("std.fx", "plug-in");
        m_Dir.WriteFile("Extra.FX", "");
        // Has to stay out of the "*.fx" results; a matcher that ignored what follows ".fx" would
        // let it in.
        m_Dir.WriteFile("notfx.fxx", "");
        m_Dir.WriteFile("readme", "");
        m_Dir.WriteFile("b.txt", "12345");
        m_Dir.WriteFile("a.txt", "");
        // Also creates Sub. The file inside is missing from the top-level "*.fx" lists because a
        // search does not descend.
        m_Dir.WriteFile("Sub/inner.fx", "");
    }

    // Joins as plain text, so the caller supplies the leading separator, and backslashes reach the
    // search exactly as written.
    std::string Pattern(const std::string& pattern) const { return m_Dir.Path().string() + pattern; }

    // Every name the search returns, in its order.
    static std::vector<std::string> List(const std::string& pattern)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        // An empty result therefore means that the search failed to start, and there is no handle
        // to close.
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled in the first entry, so it is stored before asking for
        // the next; testing FindNextFileA first would lose it.
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(search, &data));
        // Checked before FindClose, which could change the last error. It tells the normal end of
        // a listing from a search that broke off for another reason.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    // Returns the first match only, so callers pass a pattern that names a single entry. A failed
    // search is recorded as a test failure and gives back zeroed data.
    static WIN32_FIND_DATAA Find(const std::string& pattern)
    {
        WIN32_FIND_DATAA data{};
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        EXPECT_NE(search, INVALID_HANDLE_VALUE) << pattern;
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        return data;
    }

    OrvaneTest::TempDir m_Dir;
};

using Names = std::vector<std::string>;

TEST_F(FindFileTest, MatchingEntriesComeSortedIgnoringCase)
{
    EXPECT_EQ(List(Pattern("/*.fx")), (Names{"Extra.FX", "std.fx"}));
    EXPECT_EQ(List(Pattern("\\*.FX")), (Names{"Extra.FX", "std.fx"}));
    EXPECT_EQ(List(Pattern("/?.txt")), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(List(Pattern("/README")), (Names{"readme"})); // a plain name ignores case too
}

TEST_F(FindFileTest, DotEntriesComeFirstWhenThePatternMatchesThem)
{
    // Byte order would put Extra.FX and Sub ahead of a.txt, because capitals sort below small
    // letters. Ignoring case, Sub comes last: it shares the s with std.fx, and t sorts before u.
    const Names all{".", "..", "a.txt", "b.txt", "Extra.FX", "notfx.fxx", "readme", "std.fx", "Sub"};
    EXPECT_EQ(List(Pattern("/*")), all);
    EXPECT_EQ(List(Pattern("/*.*")), all); // names without a dot included
    EXPECT_EQ(List(Pattern("/*.txt")), (Names{"a.txt", "b.txt"}));
}

TEST_F(FindFileTest, TheDirectoryPartIsAWindowsName)
{
    EXPECT_EQ(List(Pattern("\\SUB\\*.fx")), (Names{"inner.fx"}));
    EXPECT_EQ(List(Pattern("/sub/*.FX")), (Names{"inner.fx"}));
}

TEST_F(FindFileTest, RelativePatternsSearchTheCurrentDirectory)
{
    // The current directory belongs to the whole process, so later tests would otherwise inherit
    // this one. As a local, the guard restores it before the fixture's m_Dir is destroyed.
    OrvaneTest::CurrentDirectoryGuard guard;
    std::filesystem::current_path(m_Dir.Path());
    EXPECT_EQ(List("*.fx"), (Names{"Extra.FX", "std.fx"}));
    EXPECT_EQ(List("sub\\*"), (Names{".", "..", "inner.fx"}));
}

TEST_F(FindFileTest, FindDataDescribesEachEntry)
{
    WIN32_FIND_DATAA file = Find(Pattern("/b.txt"));
    EXPECT_EQ(file.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    // The five bytes of "12345". The high half becomes nonzero only from 4 GiB upwards.
    EXPECT_EQ(file.nFileSizeLow, 5u);
    EXPECT_EQ(file.nFileSizeHigh, 0u);
    EXPECT_STREQ(file.cAlternateFileName, "");

    WIN32_FIND_DATAA dir = Find(Pattern("/sub"));
    EXPECT_STREQ(dir.cFileName, "Sub");
    EXPECT_EQ(dir.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(dir.nFileSizeLow, 0u);
    EXPECT_EQ(Find(Pattern("/.")).dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);

    // Mode 0444 removes the write permission for everyone, which has to show up as the read-only
    // attribute.
    ASSERT_EQ(::chmod((m_Dir / "readme").c_str(), 0444), 0);
    EXPECT_EQ(Find(Pattern("/readme")).dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

TEST_F(FindFileTest, TimesAreWindowsFileTimes)
{
    // 1000000000 s after 1970 is (1000000000 + 11644473600) * 10^7 100-ns ticks after 1601.
    const std::uint64_t expected = 126444736000000000ull + 5; // plus 500 ns
    // The first element is the access time, the second the modification time. 500 ns make five
    // ticks of 100 ns, so a conversion that dropped the nanoseconds would come out 5 too low.
    timespec times[2] = {{1000000000, 500}, {1000000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_Dir / "std.fx").c_str(), times, 0), 0);
    WIN32_FIND_DATAA data = Find(Pattern("/std.fx"));
    auto ticks = [](const FILETIME& time) {
        // The high half is widened before the shift, because shifting a 32-bit value by 32 bits is
        // undefined.
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    EXPECT_EQ(ticks(data.ftLastWriteTime), expected);
    EXPECT_EQ(ticks(data.ftLastAccessTime), expected);
    // utimensat sets no creation time, so this expects the reported one to follow the times set
    // above, not the moment the file was made.
    EXPECT_EQ(ticks(data.ftCreationTime), expected);
}

TEST_F(FindFileTest, SearchesThatFindNothingSayWhy)
{
    struct Case {
        std::string pattern;
        DWORD error;
    };
    // An existing directory without a matching entry gives ERROR_FILE_NOT_FOUND, and so does an
    // empty last part, as in "/Sub/". A directory part that is missing, or that is a plain file
    // like b.txt, gives ERROR_PATH_NOT_FOUND.
    const Case cases[] = {
        {Pattern("/*.dll"), ERROR_FILE_NOT_FOUND},
        {Pattern("/Sub/"), ERROR_FILE_NOT_FOUND},
        {Pattern("/missing/*"), ERROR_PATH_NOT_FOUND},
        {Pattern("/b.txt/*"), ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(FindFirstFileA(Pattern("/*").c_str(), nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FindFileTest, TheEndOfASearchAndItsHandleAreChecked)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(Pattern("/std.fx").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // Reaching the end does not close the search: a second request fails with the same error, and
    // the handle still has to be closed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(FindNextFileA(search, &data));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    }
    EXPECT_TRUE(FindClose(search));
    // The old handle value is used again on purpose: both a second close and a further
    // FindNextFileA must be refused.
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(nullptr));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    // No call returned this value, so it has to be turned down without being read through as a
    // pointer.
    EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(0x4444), &data));

    // A file handle is no search, and FindClose leaves it open.
    HANDLE file = CreateFileA(Pattern("/b.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFileA(file, &data));
    EXPECT_FALSE(FindClose(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FindFileTest, TheListingIsTakenWhenTheSearchStarts)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(Pattern("/*.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "a.txt");
    std::filesystem::remove(m_Dir / "b.txt");
    m_Dir.WriteFile("c.txt", "");
    ASSERT_TRUE(FindNextFileA(search, &data));
    EXPECT_STREQ(data.cFileName, "b.txt");
    // The file is already gone, so its size must have been recorded along with its name.
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // c.txt sorts after b.txt, so a listing read from the disk step by step would return it here.
    EXPECT_FALSE(FindNextFileA(search, &data));
    FindClose(search);
}

} // namespace
