// MessageBoxA without a display: the caption and text go to standard error on one line and the
// box is taken as answered with its affirmative button. The window layer replaces this with a
// real dialog where there is a display.
#include "platform/win32/win32.h"

#include <cstdio>
#include <string>

namespace {

int AffirmativeButton(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
    case MB_RETRYCANCEL:
        return IDRETRY;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_CANCELTRYCONTINUE:
        return IDCONTINUE;
    default:
        return IDOK;
    }
}

// Line breaks of a multi-line message become single blanks.
std::string OneLine(const char* text)
{
    std::string line;
    for (const char* c = text; *c; ++c) {
        if (*c == '\r' || *c == '\n') {
            if (c[0] == '\r' && c[1] == '\n')
                ++c;
            line += ' ';
        } else {
            line += *c;
        }
    }
    return line;
}

} // namespace

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type)
{
    // Windows titles a box without caption "Error".
    std::string line = OneLine(caption ? caption : "Error") + ": " + OneLine(text ? text : "") + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return AffirmativeButton(type);
}
