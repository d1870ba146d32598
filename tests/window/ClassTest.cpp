/*
 * Checks how window classes are registered, found, described and removed through the Win32 calls.
 * The tests run in the CWindowTest fixture and count on the class "OrvTestWindow" being registered
 * before the body starts. Class names are shared state, so a test that registers a class of its
 * own destroys that class's window first and then unregisters it. Refusals are judged by the
 * return value, mostly together with GetLastError, which has to be read before another call can
 * change it.
 */
#include "tests/window/WindowTestSupport.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

namespace {

using OrvaneTest::CWindowTest;
using OrvaneTest::kTestClass;
using OrvaneTest::RecordingProcedure;

// Sets only a procedure and a name; the zeroed rest means no style, cursor or extra bytes until a
// test adds them. The struct keeps the pointer, so the string must outlive it, and a null or empty
// name goes through unchanged for the refusal cases.
WNDCLASSA ClassNamed(const char* name)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = name;
    return windowClass;
}

using ClassTest = CWindowTest;

TEST_F(ClassTest, WindowsAreMadeFromTheClassNamedInAnyLetterCaseOrByItsAtom)
{
    for (const char* name : {"OrvTestWindow", "ORVTESTWINDOW", "orvtestwindow"}) {
        HWND window = CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr) << name;
        DestroyWindow(window);
    }

    WNDCLASSA second = ClassNamed("OrvSecondClass");
    second.cbWndExtra = 8;
    ATOM atom = RegisterClassA(&second);
    // Atoms of registered strings start at 0xC000, so this rejects 0 (failure) too and stops
    // before MAKEINTATOM would wrap a useless value.
    ASSERT_GE(atom, 0xC000);
    HWND window = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The window has the second class's extra bytes (8), not the test class's (16).
    SetLastError(0);
    // Index 4 reads bytes 4 to 7, the last LONG that fits in 8 bytes, while index 8 would need
    // bytes 8 to 11. The value read may itself be 0, so only the last error tells success from
    // failure, which is why it was cleared first.
    GetWindowLongA(window, 4);
    EXPECT_EQ(GetLastError(), 0u);
    GetWindowLongA(window, 8);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    DestroyWindow(window);
    // The lower-case spelling shows that removal ignores letter case as well.
    EXPECT_TRUE(UnregisterClassA("orvsecondclass", nullptr));
}

TEST_F(ClassTest, ANameCanBeRegisteredOnceWhateverItsLetterCase)
{
    for (const char* name : {"OrvTestWindow", "ORVTESTWINDOW", "orvTESTwindow"}) {
        WNDCLASSA windowClass = ClassNamed(name);
        // Cleared on each pass, so the error code checked below cannot be left over from the
        // spelling before.
        SetLastError(0);
        EXPECT_EQ(RegisterClassA(&windowClass), 0) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << name;
    }
    WNDCLASSEXA extended{};
    extended.cbSize = sizeof extended;
    extended.lpfnWndProc = RecordingProcedure;
    extended.lpszClassName = "orvtestwindow";
    EXPECT_EQ(RegisterClassExA(&extended), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(ClassTest, AClassGoesOnlyWhenNoWindowOfItIsLeft)
{
    WNDCLASSA windowClass = ClassNamed("OrvShortLived");
    ATOM first = RegisterClassA(&windowClass);
    ASSERT_NE(first, 0);
    HWND window = CreateWindowExA(0, "OrvShortLived", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    // The refused call must leave the class registered, because the removal by atom after
    // DestroyWindow still has to find it.
    EXPECT_FALSE(UnregisterClassA("OrvShortLived", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(first), nullptr));

    EXPECT_EQ(CreateWindowExA(0, "OrvShortLived", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    EXPECT_FALSE(UnregisterClassA("OrvShortLived", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

    // Once gone, the name is free again.
    ATOM again = RegisterClassA(&windowClass);
    // The new atom may or may not equal the first one, so only success is checked.
    EXPECT_NE(again, 0);
    EXPECT_TRUE(UnregisterClassA("OrvShortLived", nullptr));
}

TEST_F(ClassTest, IncompleteDescriptionsAreRefused)
{
    struct Case {
        const char* what;
        WNDCLASSA windowClass;
    };
    WNDCLASSA noName = ClassNamed(nullptr);
    WNDCLASSA emptyName = ClassNamed("");
    WNDCLASSA noProcedure = ClassNamed("OrvNoProcedure");
    noProcedure.lpfnWndProc = nullptr;
    WNDCLASSA negativeExtra = ClassNamed("OrvNegativeExtra");
    negativeExtra.cbWndExtra = -4;
    WNDCLASSA hugeExtra = ClassNamed("OrvHugeExtra");
    // 1 << 30 is 1073741824, still a positive int, so this case is refused for its size and not
    // for its sign as the -4 above is.
    hugeExtra.cbWndExtra = 1 << 30;
    const Case cases[] = {
        {"no name", noName},
        {"empty name", emptyName},
        {"no procedure", noProcedure},
        {"negative extra bytes", negativeExtra},
        {"absurd extra bytes", hugeExtra},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(RegisterClassA(&c.windowClass), 0) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    EXPECT_EQ(RegisterClassA(nullptr), 0);

    WNDCLASSEXA wrongSize{};
    // WNDCLASSA lacks the cbSize and hIconSm members of WNDCLASSEXA and is therefore smaller.
    // Procedure and name are valid here, which leaves the size as the only reason to refuse.
    wrongSize.cbSize = sizeof(WNDCLASSA);
    wrongSize.lpfnWndProc = RecordingProcedure;
    wrongSize.lpszClassName = "OrvWrongSize";
    EXPECT_EQ(RegisterClassExA(&wrongSize), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ClassTest, ClassInfoGivesBackTheDescription)
{
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "ORVTESTWINDOW", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProcedure);
    EXPECT_EQ(info.cbWndExtra, 16);
    EXPECT_EQ(info.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(info.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    // The comparison is case-sensitive: the class was looked up in upper case, but the name must
    // come back as kTestClass spells it.
    EXPECT_STREQ(info.lpszClassName, kTestClass);
    EXPECT_FALSE(GetClassInfoA(nullptr, "OrvNoSuchClass", &info));
}

} // namespace
