/*
 * Checks how OrvNativePath maps a Windows-style name, with either separator and any case, to the
 * spelling found on disk. The fixture builds a tree of mixed-case names that the first tests
 * compare with the translated text. The last test passes such names to the file calls themselves,
 * which have to resolve them the same way.
 */
#include "platform/win32/win32.h"
#include "tests/support/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string NativePath(const std::string& windowsName)
{
    char buffer[4096];
    EXPECT_TRUE(OrvNativePath(windowsName.c_str(), buffer, sizeof buffer));
    return buffer;
}

class NativePathTest : public ::testing::Test {
protected:
    NativePathTest()
    {
        m_Dir.WriteFile("Data/Textures/Stone.TGA", "tga");
        m_Dir.WriteFile("Data/readme.txt", "text");
        // These are two files only where the file system tells case apart; elsewhere the second
        // write would replace the first and the cases for Mixed would fail.
        m_Dir.WriteFile("Mixed/a.txt", "lower");
        m_Dir.WriteFile("Mixed/A.TXT", "upper");
    }

    std::string Root() const { return m_Dir.Path().string(); }

    OrvaneTest::TempDir m_Dir;
};

TEST_F(NativePathTest, ComponentsAreFoundIgnoringCaseWithEitherSeparator)
{
    struct Case {
        const char* windows;
        const char* native;
    };
    // In "\data\missing\Stone.tga", data is matched to Data, but missing has no match, so from
    // there on only the separators change. For "\MIXED\a.TXT" neither file fits exactly, and A.TXT
    // wins because A (65) sorts below a (97).
    const Case cases[] = {
        {"/Data/Textures/Stone.TGA", "/Data/Textures/Stone.TGA"}, // exists as written: unchanged
        {"\\data\\textures\\stone.tga", "/Data/Textures/Stone.TGA"},
        {"/DATA/TEXTURES/STONE.TGA", "/Data/Textures/Stone.TGA"},
        {"\\Data/textures\\STONE.tga", "/Data/Textures/Stone.TGA"},
        {"\\data\\\\textures//stone.tga", "/Data/Textures/Stone.TGA"}, // doubled separators collapse
        {"\\data\\textures\\new.tga", "/Data/Textures/new.tga"},         // a new name in a found directory
        {"\\data\\missing\\Stone.tga", "/Data/missing/Stone.tga"},        // the rest as written after a miss
        {"\\data\\.\\textures\\..\\README.TXT", "/Data/./Textures/../readme.txt"},
        {"\\DATA\\", "/Data/"},
        {"\\mixed\\a.txt", "/Mixed/a.txt"},  // the exact name wins
        {"\\MIXED\\a.TXT", "/Mixed/A.TXT"},  // else the byte-wise smallest match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        // The root stands on both sides, so its own components are expected to come back
        // unchanged.
        EXPECT_EQ(NativePath(Root() + c.windows), Root() + c.native);
    }
}

TEST_F(NativePathTest, RelativeNamesResolveFromTheCurrentDirectory)
{
    OrvaneTest::CurrentDirectoryGuard guard;
    std::filesystem::current_path(m_Dir.Path());
    // A relative name gives a relative result; the current directory is used for the lookup but
    // not put in front.
    EXPECT_EQ(NativePath("DATA\\README.TXT"), "Data/readme.txt");
    EXPECT_EQ(NativePath("data\\textures\\"), "Data/Textures/");
    EXPECT_EQ(NativePath(".\\data\\readme.txt"), "./Data/readme.txt");
    EXPECT_EQ(NativePath("C:\\Data\\readme.txt"), "C:/Data/readme.txt"); // no drive letters here
    EXPECT_EQ(NativePath("nothing\\here"), "nothing/here");
}

TEST_F(NativePathTest, TheResultMustFitTheBuffer)
{
    const std::string windows = Root() + "\\data\\readme.txt";
    const std::string native = Root() + "/Data/readme.txt";
    std::string buffer(native.size() + 8, 'X');

    // The size includes the terminating null, so the length plus one is the smallest buffer that
    // works.
    EXPECT_TRUE(OrvNativePath(windows.c_str(), buffer.data(), native.size() + 1));
    EXPECT_STREQ(buffer.c_str(), native.c_str());

    // Filled afresh so that the checks below see only what this call writes. With one byte less
    // there is no room for the null, and the call leaves an empty string, not a shortened path.
    buffer.assign(native.size() + 8, 'X');
    EXPECT_FALSE(OrvNativePath(windows.c_str(), buffer.data(), native.size()));
    EXPECT_EQ(buffer[0], '\0');
    // With a size of native.size(), this index is the first byte outside the buffer the call was
    // given.
    EXPECT_EQ(buffer[native.size()], 'X'); // nothing written past the size given

    EXPECT_FALSE(OrvNativePath(nullptr, buffer.data(), buffer.size()));
    EXPECT_FALSE(OrvNativePath(windows.c_str(), nullptr, 100));
    EXPECT_FALSE(OrvNativePath(windows.c_str(), buffer.data(), 0));
}

TEST_F(NativePathTest, EveryNameTakingCallResolvesWindowsNames)
{
    OrvaneTest::CurrentDirectoryGuard guard;
    std::filesystem::current_path(m_Dir.Path());

    HANDLE file = CreateFileA("DATA\\TEXTURES\\stone.tga", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char bytes[3];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, bytes, 3, &read, nullptr));
    // ReadFile adds no terminating null, so the string is built from the count it reports.
    EXPECT_EQ(std::string(bytes, read), "tga");
    CloseHandle(file);

    EXPECT_EQ(GetFileAttributesA("data\\TEXTURES"), FILE_ATTRIBUTE_DIRECTORY);

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("data\\textures\\*.tga", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "Stone.TGA");
    FindClose(search);

    // Moves the whole process into Data/Textures, so the bare name given to DeleteFileA below is
    // looked up there.
    ASSERT_TRUE(SetCurrentDirectoryA("data\\TEXTURES"));
    // The current directory is reported with symbolic links resolved, so the expected path has to
    // be made canonical as well.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(m_Dir.Path() / "Data/Textures"));
    EXPECT_TRUE(DeleteFileA("STONE.tga"));
    EXPECT_FALSE(std::filesystem::exists(m_Dir.Path() / "Data/Textures/Stone.TGA"));
}

} // namespace
