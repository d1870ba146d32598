// The Direct3D 8 device on a real window, made as the engine makes it: a captioned pop-up of
// the engine's class style, a windowed device with the display mode's format, DISCARD and an
// automatic depth-stencil. Each frame is cleared and drawn, presented, read back from the front
// buffer and from the window itself, with the message pump running between frames.
#include "platform/d3d8/d3d8.h"
#include "platform/win32/WindowSystem.h"
#include "platform/win32/win32.h"
#include "tests/window/WindowTestSupport.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using OrvaneTest::CMessageLog;
using OrvaneTest::PumpMessages;

// Pixels as D3DCOLOR values, row 0 at the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<D3DCOLOR> pixels;

    D3DCOLOR At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

std::string Hex(D3DCOLOR color)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

::testing::AssertionResult RgbNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 0)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((actual >> shift) & 0xFFu);
        const int e = int((expected >> shift) & 0xFFu);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure() << Hex(actual) << " is not " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

// The picture every test draws: a clear colour, and three quadrants drawn over it (top left,
// top right, bottom left); the bottom right keeps the clear colour.
struct Picture {
    D3DCOLOR clear;
    D3DCOLOR topLeft;
    D3DCOLOR topRight;
    D3DCOLOR bottomLeft;

    // The colour of the quadrant that (x, y) of a width x height image lies in.
    D3DCOLOR Expected(int x, int y, int width, int height) const
    {
        const bool left = 2 * x < width;
        const bool top = 2 * y < height;
        if (top)
            return left ? topLeft : topRight;
        return left ? bottomLeft : clear;
    }
};

constexpr Picture kPicture{0xFF404040u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
constexpr Picture kOtherPicture{0xFF000080u, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

// One device on one window, created and released as the engine's render device does it.
class WindowDevice {
public:
    ~WindowDevice() { Close(); }

    // A window whose client area is width x height, and the device on it.
    ::testing::AssertionResult Open(int width, int height)
    {
        RECT rect{0, 0, width, height};
        const DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
        AdjustWindowRect(&rect, style, FALSE);
        m_Window = CreateWindowExA(0, OrvaneTest::kTestClass, "Device", style, 40, 30,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                   nullptr, nullptr, nullptr);
        if (!m_Window)
            return ::testing::AssertionFailure() << "no window";
        ShowWindow(m_Window, SW_SHOWDEFAULT);
        UpdateWindow(m_Window);
        if (!OrvWindowSdlHandle(m_Window))
            return ::testing::AssertionFailure() << "the window has no SDL window";

        m_D3d = Direct3DCreate8(120);
        if (!m_D3d)
            return ::testing::AssertionFailure() << "no Direct3D object";
        D3DDISPLAYMODE mode{};
        m_D3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = UINT(width);
        parameters.BackBufferHeight = UINT(height);
        parameters.BackBufferFormat = mode.Format;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = m_Window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        const HRESULT result =
            m_D3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_Window,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_Device);
        if (result != D3D_OK)
            return ::testing::AssertionFailure() << "CreateDevice: " << Hex(DWORD(result));
        m_Width = width;
        m_Height = height;
        return ::testing::AssertionSuccess();
    }

    // Releases the device, then the Direct3D object, then destroys the window.
    void Close()
    {
        if (m_Device) {
            EXPECT_EQ(m_Device->Release(), 0u) << "references left on the device";
        }
        if (m_D3d)
            m_D3d->Release();
        if (m_Window)
            DestroyWindow(m_Window);
        m_Device = nullptr;
        m_D3d = nullptr;
        m_Window = nullptr;
    }

    void Draw(const Picture& picture)
    {
        const float w = float(m_Width);
        const float h = float(m_Height);
        EXPECT_EQ(m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, picture.clear,
                                  1.0f, 0),
                  D3D_OK);
        EXPECT_EQ(m_Device->BeginScene(), D3D_OK);
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_Device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        Rectangle(0, 0, w / 2, h / 2, picture.topLeft);
        Rectangle(w / 2, 0, w, h / 2, picture.topRight);
        Rectangle(0, h / 2, w / 2, h, picture.bottomLeft);
        EXPECT_EQ(m_Device->EndScene(), D3D_OK);
    }

    HRESULT Present() { return m_Device->Present(nullptr, nullptr, nullptr, nullptr); }

    Frame FrontBuffer()
    {
        Frame frame{m_Width, m_Height, {}};
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(m_Device->CreateImageSurface(UINT(m_Width), UINT(m_Height), D3DFMT_A8R8G8B8,
                                               &surface),
                  D3D_OK);
        if (!surface)
            return frame;
        EXPECT_EQ(m_Device->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (int y = 0; y < m_Height; ++y) {
                const auto* row = static_cast<const D3DCOLOR*>(locked.pBits) +
                                  std::size_t(y) * (locked.Pitch / 4);
                frame.pixels.insert(frame.pixels.end(), row, row + m_Width);
            }
            surface->UnlockRect();
        } else {
            ADD_FAILURE() << "LockRect of the front buffer copy failed";
        }
        surface->Release();
        return frame;
    }

    // What the window shows: its GL framebuffer read back (after a Present the device's
    // context is current), flipped so that row 0 is the window's top row. Mesa's software
    // drivers keep the back buffer's contents through a swap (and cannot read an X window's
    // front buffer), so the back buffer holds the frame just presented. The GL bindings the
    // device expects are put back afterwards.
    Frame WindowContents()
    {
        Frame frame;
        SDL_GL_GetDrawableSize(OrvWindowSdlHandle(m_Window), &frame.width, &frame.height);
        if (frame.width <= 0 || frame.height <= 0 || !SDL_GL_GetCurrentContext()) {
            ADD_FAILURE() << "no drawable or no current context";
            return frame;
        }
        GLint readFramebuffer = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        GLint readBuffer = 0;
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        glReadBuffer(GL_BACK);
        std::vector<D3DCOLOR> rows(std::size_t(frame.width) * frame.height);
        glReadPixels(0, 0, frame.width, frame.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     rows.data());
        glReadBuffer(GLenum(readBuffer));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        for (int y = frame.height - 1; y >= 0; --y)
            frame.pixels.insert(frame.pixels.end(), rows.begin() + std::ptrdiff_t(y) * frame.width,
                                rows.begin() + std::ptrdiff_t(y + 1) * frame.width);
        return frame;
    }

    // Resizes the window's client area as a user dragging its frame would.
    void Resize(int width, int height)
    {
        SDL_SetWindowSize(OrvWindowSdlHandle(m_Window), width, height);
        PumpMessages();
    }

    HWND Window() const { return m_Window; }
    IDirect3DDevice8* Device() const { return m_Device; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    void Rectangle(float left, float top, float right, float bottom, D3DCOLOR color)
    {
        const ScreenVertex quad[4] = {{left, top, 0.5f, 1.0f, color},
                                      {right, top, 0.5f, 1.0f, color},
                                      {right, bottom, 0.5f, 1.0f, color},
                                      {left, bottom, 0.5f, 1.0f, color}};
        EXPECT_EQ(m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]), D3D_OK);
    }

    HWND m_Window = nullptr;
    IDirect3D8* m_D3d = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};

// Every pixel of frame is the picture's colour of its quadrant (pre-transformed rectangles on
// pixel edges cover exactly their pixels).
::testing::AssertionResult ShowsExactly(const Frame& frame, const Picture& picture)
{
    if (frame.pixels.size() != std::size_t(frame.width) * frame.height || frame.pixels.empty())
        return ::testing::AssertionFailure() << "no pixels";
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const D3DCOLOR expected = picture.Expected(x, y, frame.width, frame.height);
            if (!RgbNear(frame.At(x, y), expected))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << Hex(frame.At(x, y))
                       << ", not " << Hex(expected);
        }
    return ::testing::AssertionSuccess();
}

// A scaled copy of the picture: every pixel away from the quadrant borders (where the
// scaling filter mixes neighbours) has its quadrant's colour.
::testing::AssertionResult ShowsScaled(const Frame& frame, const Picture& picture)
{
    if (frame.pixels.size() != std::size_t(frame.width) * frame.height || frame.pixels.empty())
        return ::testing::AssertionFailure() << "no pixels";
    const int borderX = frame.width / 2;
    const int borderY = frame.height / 2;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (std::abs(x - borderX) <= 1 || std::abs(y - borderY) <= 1)
                continue;
            const D3DCOLOR expected = picture.Expected(x, y, frame.width, frame.height);
            if (!RgbNear(frame.At(x, y), expected, 1))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") of " << frame.width << " x "
                       << frame.height << " is " << Hex(frame.At(x, y)) << ", not "
                       << Hex(expected);
        }
    return ::testing::AssertionSuccess();
}

class WindowDeviceTest : public OrvaneTest::CWindowTest {
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        ASSERT_TRUE(OrvHasDisplay()) << "SDL's offscreen driver did not start";
    }
};

TEST_F(WindowDeviceTest, APresentedFrameIsTheFrontBufferAndTheWindowsPicture)
{
    WindowDevice device;
    ASSERT_TRUE(device.Open(160, 120));
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(device.Device()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 160u);
    EXPECT_EQ(desc.Height, 120u);

    // Before the first Present the front buffer is black.
    const Frame before = device.FrontBuffer();
    ASSERT_EQ(before.pixels.size(), 160u * 120u);
    EXPECT_TRUE(RgbNear(before.At(80, 60), 0xFF000000u));

    device.Draw(kPicture);
    ASSERT_EQ(device.Present(), D3D_OK);
    const Frame front = device.FrontBuffer();
    EXPECT_TRUE(ShowsExactly(front, kPicture));
    EXPECT_EQ(front.At(0, 0) >> 24, 0xFFu) << "the front buffer reads as opaque";
    // Row 0 is the top: red and green above, blue and the clear colour below.
    EXPECT_TRUE(RgbNear(front.At(0, 0), kPicture.topLeft));
    EXPECT_TRUE(RgbNear(front.At(159, 119), kPicture.clear));

    const Frame window = device.WindowContents();
    EXPECT_EQ(window.width, 160);
    EXPECT_EQ(window.height, 120);
    EXPECT_TRUE(ShowsExactly(window, kPicture));

    // What is drawn after a Present is not on the front buffer until the next one.
    device.Draw(kOtherPicture);
    EXPECT_TRUE(ShowsExactly(device.FrontBuffer(), kPicture));
    ASSERT_EQ(device.Present(), D3D_OK);
    EXPECT_TRUE(ShowsExactly(device.FrontBuffer(), kOtherPicture));
    EXPECT_TRUE(ShowsExactly(device.WindowContents(), kOtherPicture));
}

TEST_F(WindowDeviceTest, PresentScalesTheFrameToAResizedWindow)
{
    WindowDevice device;
    ASSERT_TRUE(device.Open(160, 120));
    device.Draw(kPicture);
    ASSERT_EQ(device.Present(), D3D_OK);

    // Smaller than the back buffer, and with another aspect ratio.
    struct Size {
        int width, height;
    };
    for (Size size : {Size{80, 90}, Size{120, 40}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        device.Resize(size.width, size.height);
        RECT client{};
        GetClientRect(device.Window(), &client);
        EXPECT_EQ(client.right, size.width);
        EXPECT_EQ(client.bottom, size.height);

        // On X the GL drawable follows a resize at the swap after the server made it: the
        // frame of the new size is the second.
        for (int frame = 0; frame < 2; ++frame) {
            device.Draw(kPicture);
            ASSERT_EQ(device.Present(), D3D_OK);
        }
        // The back buffer and the front buffer keep the device's size.
        EXPECT_TRUE(ShowsExactly(device.FrontBuffer(), kPicture));
        const Frame window = device.WindowContents();
        EXPECT_EQ(window.width, size.width);
        EXPECT_EQ(window.height, size.height);
        EXPECT_TRUE(ShowsScaled(window, kPicture));
    }
}

TEST_F(WindowDeviceTest, MessagesArriveBetweenFrames)
{
    WindowDevice device;
    ASSERT_TRUE(device.Open(96, 64));
    SDL_Window* sdlWindow = OrvWindowSdlHandle(device.Window());
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        CMessageLog::Instance().Clear();
        ASSERT_TRUE(PostMessageA(device.Window(), WM_USER + 7, WPARAM(frame), 0));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(sdlWindow);
        key.key.state = SDL_PRESSED;
        key.key.keysym.scancode = SDL_SCANCODE_F3;
        key.key.keysym.sym = SDLK_F3;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
        key.type = SDL_KEYUP;
        key.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&key), 1);

        PumpMessages();
        const std::vector<OrvaneTest::Call> posted = CMessageLog::Instance().CallsOf(WM_USER + 7);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wParam, WPARAM(frame));
        const std::vector<OrvaneTest::Call> keys = CMessageLog::Instance().CallsOf(WM_KEYDOWN);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].window, device.Window());
        EXPECT_EQ(keys[0].wParam, WPARAM(VK_F3));

        device.Draw(frame % 2 ? kOtherPicture : kPicture);
        ASSERT_EQ(device.Present(), D3D_OK);
        EXPECT_TRUE(ShowsExactly(device.WindowContents(), frame % 2 ? kOtherPicture : kPicture));
    }
}

TEST_F(WindowDeviceTest, ASecondDeviceAndWindowWorkAfterTheFirstIsReleased)
{
    {
        WindowDevice first;
        ASSERT_TRUE(first.Open(160, 120));
        first.Draw(kPicture);
        ASSERT_EQ(first.Present(), D3D_OK);
        EXPECT_TRUE(ShowsExactly(first.WindowContents(), kPicture));
    }
    WindowDevice second;
    ASSERT_TRUE(second.Open(100, 70));
    second.Draw(kOtherPicture);
    ASSERT_EQ(second.Present(), D3D_OK);
    EXPECT_TRUE(ShowsExactly(second.FrontBuffer(), kOtherPicture));
    EXPECT_TRUE(ShowsExactly(second.WindowContents(), kOtherPicture));
}

// A device without a window (EGL surfaceless) beside one on a window, as the D3DX tools and
// the engine's tests make them: each draws into its own target whichever was current, and
// releasing either leaves the other working.
TEST_F(WindowDeviceTest, AHeadlessDeviceAndAWindowDeviceLiveSideBySide)
{
    for (bool releaseHeadlessFirst : {true, false}) {
        SCOPED_TRACE(releaseHeadlessFirst ? "headless released first" : "window released first");
        WindowDevice windowed;
        ASSERT_TRUE(windowed.Open(64, 48));

        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 32;
        parameters.BackBufferHeight = 32;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        IDirect3DDevice8* headless = nullptr;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &headless),
                  D3D_OK);

        headless->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
        windowed.Draw(kPicture);
        headless->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(windowed.Present(), D3D_OK);
        EXPECT_TRUE(ShowsExactly(windowed.FrontBuffer(), kPicture));

        if (releaseHeadlessFirst) {
            EXPECT_EQ(headless->Release(), 0u);
            d3d->Release();
            windowed.Draw(kOtherPicture);
            ASSERT_EQ(windowed.Present(), D3D_OK);
            EXPECT_TRUE(ShowsExactly(windowed.FrontBuffer(), kOtherPicture));
            EXPECT_TRUE(ShowsExactly(windowed.WindowContents(), kOtherPicture));
        } else {
            windowed.Close();
            headless->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF405060u, 1.0f, 0);
            headless->Present(nullptr, nullptr, nullptr, nullptr);
            IDirect3DSurface8* copy = nullptr;
            ASSERT_EQ(headless->CreateImageSurface(32, 32, D3DFMT_A8R8G8B8, &copy), D3D_OK);
            ASSERT_EQ(headless->GetFrontBuffer(copy), D3D_OK);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_TRUE(RgbNear(static_cast<const D3DCOLOR*>(locked.pBits)[0], 0xFF405060u));
            copy->UnlockRect();
            copy->Release();
            EXPECT_EQ(headless->Release(), 0u);
            d3d->Release();
        }
    }
}

// A program that destroys the window before it releases the device: the device has nothing
// to show on any more, but it still draws and presents to its front buffer, and goes without
// touching the destroyed window.
TEST_F(WindowDeviceTest, ADeviceOutlivingItsWindowIsReleasedCleanly)
{
    WindowDevice device;
    ASSERT_TRUE(device.Open(64, 48));
    device.Draw(kPicture);
    ASSERT_EQ(device.Present(), D3D_OK);
    DestroyWindow(device.Window());
    device.Draw(kOtherPicture);
    EXPECT_EQ(device.Present(), D3D_OK);
    EXPECT_TRUE(ShowsExactly(device.FrontBuffer(), kOtherPicture));
    device.Close();
}

} // namespace
