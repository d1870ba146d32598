/*
 * Checks the text MessageBoxA writes to standard error and the button it reports when no dialog is
 * shown. Both tests go through one helper, which captures standard error around a single call and
 * passes the answer back when asked.
 */
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string MessageBoxOutput(const char* text, const char* caption, UINT type, int* result = nullptr)
{
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, text, caption, type);
    std::string output = ::testing::internal::GetCapturedStderr();
    if (result)
        *result = answer;
    return output;
}

TEST(MessageBoxTest, WritesCaptionAndTextOnOneLineOfStandardError)
{
    int result = 0;
    EXPECT_EQ(MessageBoxOutput("Error opening script.", "Orvane-Player", MB_ICONERROR | MB_OK, &result),
              "Orvane-Player: Error opening script.\n");
    EXPECT_EQ(result, IDOK);
    // Each line break turns into one space, and "\r\n" counts as a single break, so the message
    // stays on one line.
    EXPECT_EQ(MessageBoxOutput("first line\nsecond\r\nthird", "Title", MB_OK),
              "Title: first line second third\n");
    // A null caption is replaced by "Error", whereas a null text counts as empty and keeps the
    // separator.
    EXPECT_EQ(MessageBoxOutput("no caption", nullptr, MB_OK), "Error: no caption\n");
    EXPECT_EQ(MessageBoxOutput(nullptr, "Empty", MB_OK), "Empty: \n");
}

TEST(MessageBoxTest, AnswersWithTheAffirmativeButtonOfEachSet)
{
    struct Case {
        UINT type;
        int answer;
    };
    // Icon and topmost flags share the value with the button set and must not affect the answer.
    // MB_OK is 0, so MB_ICONINFORMATION alone still asks for an OK button.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_ABORTRETRYIGNORE, IDRETRY},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNO, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE, IDCONTINUE},
        {MB_YESNO | MB_ICONQUESTION | MB_TOPMOST, IDYES},
        {MB_RETRYCANCEL | MB_ICONWARNING, IDRETRY},
        {MB_ICONINFORMATION, IDOK},
    };
    for (const Case& c : cases) {
        int result = 0;
        MessageBoxOutput("question", "caption", c.type, &result);
        EXPECT_EQ(result, c.answer) << "type " << c.type;
    }
}

} // namespace
