// MessageBoxA. With a display it is an SDL message box with the buttons of the type flags;
// without one (or when SDL cannot show a box), the caption and text go to standard error on
// one line and the box is taken as answered with its affirmative button.
#include "platform/win32/AnsiText.h"
#include "platform/win32/WindowSystem.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Button {
    int id;
    const char* label;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "Try Again"}, {IDCONTINUE, "Continue"}};
    default:
        return {{IDOK, "OK"}};
    }
}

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

// Windows line breaks as SDL shows them, in UTF-8.
std::string DialogText(const char* text)
{
    std::string lines;
    for (const char* c = text; *c; ++c) {
        if (*c != '\r')
            lines += *c;
        else if (c[1] != '\n')
            lines += '\n';
    }
    return OrvaneWin32::Utf8FromAnsi(lines);
}

Uint32 DialogKind(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// The box as a dialog; false when SDL cannot show one. Return presses the default button
// (MB_DEFBUTTONn), Escape and the close box answer Cancel, or OK in a box with only OK; in
// a box without either, where Windows offers no way out but the buttons, the close box
// answers with the default button.
bool ShowDialog(HWND owner, const char* text, const char* caption, UINT type, int& answer)
{
    std::vector<Button> buttons = ButtonsOf(type);
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    int escapeId = buttons.size() == 1 ? IDOK : 0;
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = i == defaultIndex ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (buttons[i].id == IDCANCEL || buttons.size() == 1) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            escapeId = buttons[i].id;
        }
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
    }
    std::string title = DialogText(caption);
    std::string message = DialogText(text);
    SDL_MessageBoxData box{};
    box.flags = DialogKind(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = OrvWindowSdlHandle(owner);
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return false;
    answer = pressed >= 0 ? pressed : escapeId ? escapeId : buttons[defaultIndex].id;
    return true;
}

} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // Windows titles a box without caption "Error".
    const char* title = caption ? caption : "Error";
    const char* message = text ? text : "";
    int answer = 0;
    if (OrvHasDisplay() && ShowDialog(owner, message, title, type, answer))
        return answer;
    std::string line = OneLine(title) + ": " + OneLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return AffirmativeButton(type);
}
