// The stock cursors and icons, the cursor of the thread and its display count. With a
// display the visible cursor is SDL's system cursor of the same shape.
#include "platform/win32/Desktop.h"
#include "platform/win32/Display.h"
#include "platform/win32/win32.h"

#include <SDL.h>

#include <iterator>

// A stock cursor or icon; its handle is its address in the table below.
struct HICON__ {
    bool m_IsCursor;
    WORD m_Id;
    SDL_SystemCursor m_Shape;
};

namespace {

HICON__ g_Stock[] = {
    {true, 32512, SDL_SYSTEM_CURSOR_ARROW},     // IDC_ARROW
    {true, 32513, SDL_SYSTEM_CURSOR_IBEAM},     // IDC_IBEAM
    {true, 32514, SDL_SYSTEM_CURSOR_WAIT},      // IDC_WAIT
    {true, 32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, // IDC_CROSS
    {true, 32516, SDL_SYSTEM_CURSOR_ARROW},     // IDC_UPARROW
    {true, 32642, SDL_SYSTEM_CURSOR_SIZENWSE},  // IDC_SIZENWSE
    {true, 32643, SDL_SYSTEM_CURSOR_SIZENESW},  // IDC_SIZENESW
    {true, 32644, SDL_SYSTEM_CURSOR_SIZEWE},    // IDC_SIZEWE
    {true, 32645, SDL_SYSTEM_CURSOR_SIZENS},    // IDC_SIZENS
    {true, 32646, SDL_SYSTEM_CURSOR_SIZEALL},   // IDC_SIZEALL
    {true, 32648, SDL_SYSTEM_CURSOR_NO},        // IDC_NO
    {true, 32649, SDL_SYSTEM_CURSOR_HAND},      // IDC_HAND
    {true, 32650, SDL_SYSTEM_CURSOR_WAITARROW}, // IDC_APPSTARTING
    {true, 32651, SDL_SYSTEM_CURSOR_ARROW},     // IDC_HELP
    {false, 32512, SDL_SYSTEM_CURSOR_ARROW},    // IDI_APPLICATION
    {false, 32513, SDL_SYSTEM_CURSOR_ARROW},    // IDI_HAND
    {false, 32514, SDL_SYSTEM_CURSOR_ARROW},    // IDI_QUESTION
    {false, 32515, SDL_SYSTEM_CURSOR_ARROW},    // IDI_EXCLAMATION
    {false, 32516, SDL_SYSTEM_CURSOR_ARROW},    // IDI_ASTERISK
    {false, 32517, SDL_SYSTEM_CURSOR_ARROW},    // IDI_WINLOGO
};

struct CursorState {
    HCURSOR current = &g_Stock[0]; // the arrow, as a new thread starts with
    int showCount = 0;
    SDL_Cursor* sdlCursors[SDL_NUM_SYSTEM_CURSORS] = {};
};

CursorState& State()
{
    static CursorState state;
    return state;
}

bool IsStock(HICON handle)
{
    for (const HICON__& stock : g_Stock) {
        if (&stock == handle)
            return true;
    }
    return false;
}

HICON LoadStock(HINSTANCE instance, LPCSTR name, bool cursor)
{
    // Modules carry no resources here; only the system's stock images exist.
    if (instance) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (IS_INTRESOURCE(name)) {
        WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        for (HICON__& stock : g_Stock) {
            if (stock.m_IsCursor == cursor && stock.m_Id == id)
                return &stock;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// Shows the cursor on SDL's windows as the state says: hidden when the count is below 0 or
// the cursor is null.
void Apply()
{
    if (!OrvaneWin32::CDisplay::Instance().HasDisplay())
        return;
    CursorState& state = State();
    bool visible = state.showCount >= 0 && state.current;
    if (visible) {
        SDL_Cursor*& sdlCursor = state.sdlCursors[state.current->m_Shape];
        if (!sdlCursor)
            sdlCursor = SDL_CreateSystemCursor(state.current->m_Shape);
        if (sdlCursor && sdlCursor != SDL_GetCursor())
            SDL_SetCursor(sdlCursor);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadStock(instance, name, true);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return LoadStock(instance, name, false);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& state = State();
    if (cursor && !IsStock(cursor)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HCURSOR previous = state.current;
    state.current = cursor;
    if (cursor != previous)
        Apply();
    return previous;
}

HCURSOR GetCursor()
{
    return State().current;
}

int ShowCursor(BOOL show)
{
    CursorState& state = State();
    state.showCount += show ? 1 : -1;
    Apply();
    return state.showCount;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = OrvaneWin32::CDesktop::Instance().m_CursorPosition;
    return TRUE;
}
