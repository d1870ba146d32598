// Internal to the Direct3D 8 layer: the OpenGL 3.3 core context a device draws with. With an
// SDL window it is an SDL GL context on that window; without one (headless) it is an EGL
// context on Mesa's surfaceless platform. Either way the device renders into framebuffer
// objects; only Present touches the window's own framebuffer.
#pragma once

#include "platform/win32/win32.h"

struct SDL_Window;

namespace OrvaneD3d8 {

class GLContext {
public:
    // A context for window (the SDL window of an HWND; null = headless). Returns null when no
    // context could be made; the reason goes to standard error.
    static GLContext* Create(SDL_Window* window);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes this context current on the calling thread (nothing happens when it already is).
    void MakeCurrent();
    bool IsHeadless() const { return m_Window == nullptr; }
    SDL_Window* Window() const { return m_Window; }

    // Window only: the drawable size in pixels, the buffer swap, and the swap interval
    // (returns whether the driver granted it).
    void DrawableSize(int* width, int* height) const;
    void Swap();
    bool SetSwapInterval(int interval);

private:
    GLContext() = default;
    bool CreateEgl();
    bool CreateSdl(SDL_Window* window);
    void SetUpDefaults();
    void Release() const;
    bool WindowAlive() const;
    SDL_Window* Drawable();

    SDL_Window* m_Window = nullptr;
    unsigned int m_WindowId = 0;
    SDL_Window* m_StandIn = nullptr;
    void* m_SdlContext = nullptr;
    void* m_EglContext = nullptr;
};

} // namespace OrvaneD3d8
