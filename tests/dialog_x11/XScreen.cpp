/*
 * Moves the pointer of an X display and copies a window's pixels into an RGBA image. It works over
 * its own connection, opened by the constructor and closed by the destructor, apart from the one
 * SDL draws through. Photograph gets the window's id from SDL, fetches the picture from the X
 * server and splits each pixel with Channel.
 */
#include "tests/dialog_x11/XScreen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace OrvaneTest {

namespace {

Display* DisplayOf(void* display)
{
    return static_cast<Display*>(display);
}

// The 8 bits of a channel of a pixel, for a mask of 8 bits at any place.
std::uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    // Shifts both until the mask starts at bit 0: pixel 0x336699 with mask 0xFF0000 ends as 0x33.
    while (!(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return std::uint8_t((pixel & mask) * 255 / mask);
}

} // namespace

CXScreen::CXScreen(const std::string& display) : m_Display(XOpenDisplay(display.c_str()))
{
}

CXScreen::~CXScreen()
{
    if (m_Display)
        XCloseDisplay(DisplayOf(m_Display));
}

void CXScreen::MovePointer(int x, int y)
{
    Display* display = DisplayOf(m_Display);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    // Xlib buffers requests; this waits until the server has handled the move.
    XSync(display, False);
}

bool CXScreen::Photograph(SDL_Window* sdlWindow, RgbaImage& image)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // Window ids hold for the whole server, so this connection can read a window that SDL's
    // connection created.
    Window window = info.info.x11.window;
    Display* display = DisplayOf(m_Display);
    XSync(display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* shot = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                             ZPixmap);
    if (!shot)
        return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            unsigned long pixel = XGetPixel(shot, x, y);
            std::uint8_t* out = image.At(x, y);
            out[0] = Channel(pixel, shot->red_mask);
            out[1] = Channel(pixel, shot->green_mask);
            out[2] = Channel(pixel, shot->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(shot);
    return true;
}

} // namespace OrvaneTest
