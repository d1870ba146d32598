// A connection of the tests' own to the X server: to move the pointer and photograph windows.
// Xlib's names stay in XScreen.cpp (its macros clash with other headers).
#pragma once

#include "tests/support/PngImage.h"

#include <string>

struct SDL_Window;

namespace OrvaneTest {

class CXScreen {
public:
    explicit CXScreen(const std::string& display);
    ~CXScreen();
    CXScreen(const CXScreen&) = delete;
    CXScreen& operator=(const CXScreen&) = delete;

    bool IsOpen() const { return m_Display != nullptr; }
    void MovePointer(int x, int y);
    // The X window's pixels as the server shows them (opaque RGBA); false when the SDL
    // window is not an X window.
    bool Photograph(SDL_Window* window, RgbaImage& image);

private:
    void* m_Display = nullptr;
};

} // namespace OrvaneTest
