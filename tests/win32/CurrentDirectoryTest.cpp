/*
 * Checks changing and reading the current directory through Windows-style names, with
 * std::filesystem as the independent witness. The working directory belongs to the whole process,
 * so each test first moves to a known place inside its temporary directory, and relative names in
 * later steps depend on the steps before them.
 */
#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CurrentDirectoryTest : public ::testing::Test {
protected:
    CurrentDirectoryTest() { m_Dir.WriteFile("Demo/Data/file.txt", "x"); }

    std::string Canonical(const std::string& relative) const
    {
        // Resolving links lets the expected path match the one the system reports, even if the
        // temporary directory is reached through a link. canonical throws if the path does not
        // exist.
        return std::filesystem::canonical(m_Dir.Path() / relative).string();
    }

    // Members are destroyed in reverse order, so the guard outlives the temporary directory.
    OrvaneTest::CurrentDirectoryGuard m_Guard;
    OrvaneTest::TempDir m_Dir;
};

TEST_F(CurrentDirectoryTest, SetTakesWindowsNamesAndGetReportsTheNativePath)
{
    ASSERT_TRUE(SetCurrentDirectoryA((m_Dir.Path().string() + "\\DEMO").c_str()));
    EXPECT_EQ(std::filesystem::current_path().string(), Canonical("Demo"));
    // This name is relative to Demo, entered just above, and differs from the real directory in
    // case and by its trailing backslash.
    ASSERT_TRUE(SetCurrentDirectoryA("data\\"));
    EXPECT_EQ(std::filesystem::current_path().string(), Canonical("Demo/Data"));
    ASSERT_TRUE(SetCurrentDirectoryA(".."));

    char buffer[4096];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(std::string(buffer), Canonical("Demo"));
    EXPECT_EQ(length, Canonical("Demo").size());
}

TEST_F(CurrentDirectoryTest, GetTellsTheSizeNeededWhenTheBufferIsTooSmall)
{
    ASSERT_TRUE(SetCurrentDirectoryA(m_Dir.Path().c_str()));
    const std::string expected = Canonical(".");
    const DWORD length = static_cast<DWORD>(expected.size());

    std::string buffer(length + 8, 'X');
    // The buffer has room for the text but not for its terminator. For a path of 10 characters,
    // size 10 returns the needed 11, while size 11 succeeds and returns 10, without the
    // terminator.
    EXPECT_EQ(GetCurrentDirectoryA(length, buffer.data()), length + 1);
    EXPECT_EQ(buffer, std::string(length + 8, 'X')); // nothing written
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
    EXPECT_EQ(GetCurrentDirectoryA(length + 1, buffer.data()), length);
    EXPECT_EQ(std::string(buffer.c_str()), expected);
}

TEST_F(CurrentDirectoryTest, SetFailsWithoutMovingForNamesThatAreNoDirectory)
{
    ASSERT_TRUE(SetCurrentDirectoryA(m_Dir.Path().c_str()));
    const std::string start = std::filesystem::current_path().string();
    struct Case {
        const char* name;
        DWORD error;
    };
    // The error depends on where the name breaks: a missing last component is
    // ERROR_FILE_NOT_FOUND, a missing parent or an empty name ERROR_PATH_NOT_FOUND, and an
    // existing plain file ERROR_DIRECTORY.
    const Case cases[] = {
        {"demo\\data\\file.txt", ERROR_DIRECTORY},
        {"demo\\missing", ERROR_FILE_NOT_FOUND},
        {"missing\\deeper", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SetCurrentDirectoryA(c.name));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::filesystem::current_path().string(), start);
    }
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
