#include "platform/d3d8/GLContext.h"

#include <SDL.h>
#include <cstdio>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace OrvaneD3d8 {
namespace {

// The one EGL display of the process, set up on first use and kept until exit.
EGLDisplay g_EglDisplay = EGL_NO_DISPLAY;
EGLConfig g_EglConfig = nullptr;
const GLContext* g_Current = nullptr;

bool InitialiseEglDisplay()
{
    if (g_EglDisplay != EGL_NO_DISPLAY)
        return true;
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        std::fprintf(stderr, "d3d8: no EGL surfaceless display\n");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "d3d8: eglInitialize failed (0x%x)\n", eglGetError());
        return false;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &g_EglConfig, 1, &count) || count < 1)
        g_EglConfig = nullptr; // surfaceless contexts work without a config too
    if (!eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "d3d8: eglBindAPI(OpenGL) failed\n");
        return false;
    }
    g_EglDisplay = display;
    return true;
}

// SDL unloads its GL library, and with it every context made on it, when its last GL window
// goes: a load of our own, taken with the first context on a window and kept until the process
// ends, keeps a device's context valid if its window goes first, and spares a second device
// the reload of the driver.
bool HoldSdlGlLibrary()
{
    static bool held = false;
    if (!held && SDL_GL_LoadLibrary(nullptr) != 0) {
        std::fprintf(stderr, "d3d8: SDL_GL_LoadLibrary failed: %s\n", SDL_GetError());
        return false;
    }
    held = true;
    return true;
}

} // namespace

GLContext* GLContext::Create(SDL_Window* window)
{
    GLContext* context = new GLContext();
    const bool made = window ? context->CreateSdl(window) : context->CreateEgl();
    if (!made) {
        delete context;
        return nullptr;
    }
    context->SetUpDefaults();
    return context;
}

bool GLContext::CreateEgl()
{
    if (!InitialiseEglDisplay())
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(g_EglDisplay, g_EglConfig, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "d3d8: eglCreateContext failed (0x%x)\n", eglGetError());
        return false;
    }
    m_EglContext = context;
    MakeCurrent();
    return true;
}

bool GLContext::CreateSdl(SDL_Window* window)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!HoldSdlGlLibrary())
        return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "d3d8: SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        return false;
    }
    m_Window = window;
    m_WindowId = SDL_GetWindowID(window);
    m_SdlContext = context;
    g_Current = nullptr; // SDL made it current
    MakeCurrent();
    return true;
}

// GL state every draw of this layer assumes (see FixedFunctionAttributes.h).
void GLContext::SetUpDefaults()
{
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

GLContext::~GLContext()
{
    if (g_Current == this) {
        Release();
        g_Current = nullptr;
    }
    if (m_EglContext)
        eglDestroyContext(g_EglDisplay, static_cast<EGLContext>(m_EglContext));
    if (m_SdlContext)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_SdlContext));
    if (m_StandIn)
        SDL_DestroyWindow(m_StandIn);
}

// Whoever was current lets go first: SDL remembers the context it made current and would not
// make it current again after an EGL context of ours took its place, and GLX (SDL on X) does
// not take over a thread on which an EGL context is current.
void GLContext::MakeCurrent()
{
    // SDL lets go of a window's context when the window is destroyed.
    const bool released = m_SdlContext && SDL_GL_GetCurrentContext() != m_SdlContext;
    if (g_Current == this && !released)
        return;
    if (g_Current)
        g_Current->Release();
    g_Current = nullptr;
    if (m_EglContext) {
        eglMakeCurrent(g_EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(m_EglContext));
    } else if (SDL_GL_MakeCurrent(Drawable(), static_cast<SDL_GLContext>(m_SdlContext)) != 0) {
        std::fprintf(stderr, "d3d8: SDL_GL_MakeCurrent failed: %s\n", SDL_GetError());
        return;
    }
    g_Current = this;
}

// The window the context is made current on: its own while it lives. A program that destroys
// the window before it releases the device gets a hidden stand-in of the same kind, so the
// device can go on working on its framebuffer objects (and showing nothing) until released.
SDL_Window* GLContext::Drawable()
{
    if (WindowAlive())
        return m_Window;
    if (!m_StandIn)
        m_StandIn = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return m_StandIn;
}

void GLContext::Release() const
{
    if (m_EglContext)
        eglMakeCurrent(g_EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else if (SDL_GL_GetCurrentContext() == m_SdlContext)
        SDL_GL_MakeCurrent(nullptr, nullptr);
}

// SDL window identifiers are never reused, so a window found under the identifier is still
// this context's window.
bool GLContext::WindowAlive() const
{
    return m_Window && SDL_GetWindowFromID(m_WindowId) == m_Window;
}

void GLContext::DrawableSize(int* width, int* height) const
{
    *width = 0;
    *height = 0;
    if (WindowAlive())
        SDL_GL_GetDrawableSize(m_Window, width, height);
}

void GLContext::Swap()
{
    if (WindowAlive())
        SDL_GL_SwapWindow(m_Window);
}

bool GLContext::SetSwapInterval(int interval)
{
    if (!WindowAlive())
        return false;
    MakeCurrent();
    return SDL_GL_SetSwapInterval(interval) == 0;
}

} // namespace OrvaneD3d8
