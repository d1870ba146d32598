/*
 * Draws an ImGui panel over the frame in the current GL context and decides which window messages
 * it keeps from the player. HandleMessage passes mouse and keys to m_Input, and Draw applies them
 * to ImGui, lets m_Panel fill the requests and m_Layout, and renders. Later messages are judged by
 * the m_Layout and m_WantsText of that last frame. ImGui work runs under a CCurrentGui, and
 * setting up, drawing and shutting down the renderer are wrapped in a COverlayGLState, so the
 * caller gets back its own ImGui context and GL state.
 */
#include "tools/orvplay/overlay/Overlay.h"

#include "tools/orvplay/overlay/OverlayGLState.h"

#include <epoxy/gl.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace OrvanePlay {
namespace {

// The size the overlay is laid out for; larger back buffers scale it up.
constexpr float kBaseWidth = 640.0f;
constexpr float kBaseHeight = 480.0f;
constexpr float kBaseFontPixels = 14.0f;

bool IsFunctionKey(WPARAM key)
{
    return key >= VK_F1 && key <= VK_F24;
}

// The file of the font family fontconfig picks for name, or empty. A configuration of its
// own, released afterwards, leaves fontconfig's shared one (the D3DX fonts') alone.
std::string FontFile(const char* name)
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (config && pattern) {
        // Fontconfig needs both substitutions done on the pattern before it is matched.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to match, so it is copied before match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
    }
    if (pattern)
        FcPatternDestroy(pattern);
    if (config)
        FcConfigDestroy(config);
    // Only a TrueType face: ImGui's rasteriser reads nothing else.
    const bool trueType = file.size() > 4 && (file.ends_with(".ttf") || file.ends_with(".TTF"));
    // Fontconfig answers with its closest match when the family is not installed, so the file may
    // be of another family.
    return trueType ? file : std::string();
}

void SetStyle(ImGuiStyle& style, float scale)
{
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(6.0f, 5.0f);
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.ChildRounding = 2.0f;
    style.FramePadding = ImVec2(5.0f, 2.0f);
    style.FrameRounding = 2.0f;
    style.ItemSpacing = ImVec2(5.0f, 4.0f);
    style.ItemInnerSpacing = ImVec2(4.0f, 4.0f);
    style.ScrollbarSize = 10.0f;
    style.GrabMinSize = 8.0f;
    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = ImVec4(0.07f, 0.08f, 0.10f, 0.80f);
    colours[ImGuiCol_ChildBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.25f);
    colours[ImGuiCol_FrameBg] = ImVec4(0.17f, 0.21f, 0.29f, 1.0f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.30f, 0.42f, 1.0f);
    colours[ImGuiCol_FrameBgActive] = ImVec4(0.28f, 0.36f, 0.52f, 1.0f);
    colours[ImGuiCol_PopupBg] = ImVec4(0.06f, 0.07f, 0.09f, 0.96f);
    colours[ImGuiCol_PlotLines] = ImVec4(0.55f, 0.75f, 1.0f, 1.0f);
    // Comes last because it multiplies the sizes set above. Running it again on the same style
    // without setting them anew would scale them twice.
    style.ScaleAllSizes(scale);
}

// The back buffer of the Direct3D device keeps its top row at GL row 0 (the device draws
// with y flipped); ImGui's renderer draws with its top at the top of GL's window
// coordinates. Turning the geometry and the clip rectangles over makes the two agree.
void TurnOver(ImDrawData& data, float height)
{
    // Mirroring also reverses the winding of the triangles, which does no harm because ImGui's
    // OpenGL renderer draws with face culling off.
    for (int n = 0; n < data.CmdListsCount; ++n) {
        ImDrawList& list = *data.CmdLists[n];
        for (ImDrawVert& vertex : list.VtxBuffer)
            vertex.pos.y = height - vertex.pos.y;
        for (ImDrawCmd& command : list.CmdBuffer) {
            // The top is kept because the next line overwrites it. With a height of 480, a clip
            // from 10 to 30 becomes 450 to 470, so y stays the smaller edge.
            const float top = command.ClipRect.y;
            command.ClipRect.y = height - command.ClipRect.w;
            command.ClipRect.w = height - top;
        }
    }
}

// Makes the overlay's ImGui context current for a while.
class CCurrentGui {
public:
    explicit CCurrentGui(ImGuiContext* context) : m_Previous(ImGui::GetCurrentContext())
    {
        ImGui::SetCurrentContext(context);
    }
    ~CCurrentGui() { ImGui::SetCurrentContext(m_Previous); }
    CCurrentGui(const CCurrentGui&) = delete;
    CCurrentGui& operator=(const CCurrentGui&) = delete;

private:
    ImGuiContext* m_Previous;
};

// ImGui finds its named keys through this table. The entries are Win32 virtual key codes, the same
// codes HandleKey passes on from wParam.
void MapKeys(ImGuiIO& io)
{
    io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = VK_PRIOR;
    io.KeyMap[ImGuiKey_PageDown] = VK_NEXT;
    io.KeyMap[ImGuiKey_Home] = VK_HOME;
    io.KeyMap[ImGuiKey_End] = VK_END;
    io.KeyMap[ImGuiKey_Insert] = VK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
    io.KeyMap[ImGuiKey_Space] = VK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
    // Win32 sends VK_RETURN for both Enter keys.
    io.KeyMap[ImGuiKey_KeyPadEnter] = VK_RETURN;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
}

} // namespace

COverlay::COverlay() = default;

// After an explicit Shutdown m_Context is null, so this second call makes no GL calls. Without
// one, the GL context must still be current here.
COverlay::~COverlay()
{
    Shutdown();
}

bool COverlay::Init(int width, int height)
{
    // Init may be called again, for example for a new size; what the earlier call made is released
    // first.
    Shutdown();
    if (width <= 0 || height <= 0)
        return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // With no current GL context glGetString gives null, and that is tested before epoxy is asked.
    // 33 stands for GL 3.3, which the shader version 330 below needs.
    if (!version || epoxy_gl_version() < 33)
        return false;
    m_Width = width;
    m_Height = height;

    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_Context = ImGui::CreateContext();
    // CreateContext makes the new context current if there was none. Putting the former one back
    // lets the guard below remember the caller's context, not the overlay's own.
    ImGui::SetCurrentContext(previous);
    CCurrentGui current(m_Context);

    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps ImGui from writing its window settings to a file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "orvplay_overlay";
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.DisplaySize = ImVec2(float(width), float(height));
    MapKeys(io);
    // The tighter side decides: 1280x720 gives the smaller of 2 and 1.5, so 1.5. A 320x240 buffer
    // would give 0.5 and is held at 1.
    const float scale = std::max(1.0f, std::min(float(width) / kBaseWidth, float(height) / kBaseHeight));
    SetStyle(ImGui::GetStyle(), scale);
    // The font has to be in the atlas before the device objects are made, because the atlas is
    // uploaded as a texture there.
    LoadFont(scale);

    // The renderer's program, buffers and font texture are made now, not in the first frame.
    COverlayGLState state;
    state.Save(true);
    m_RendererReady = ImGui_ImplOpenGL3_Init("#version 330 core") && ImGui_ImplOpenGL3_CreateDeviceObjects();
    state.Restore();
    if (!m_RendererReady || io.Fonts->TexID == ImTextureID(nullptr)) {
        // Destroys the context that io refers to, so io must not be used after it.
        Shutdown();
        return false;
    }
    return true;
}

void COverlay::LoadFont(float scale)
{
    ImGuiIO& io = ImGui::GetIO();
    // Whole pixels only: a scale of 1.5 gives 21.
    const float pixels = std::floor(kBaseFontPixels * scale);
    const std::string file = FontFile("DejaVu Sans");
    ImFont* font = nullptr;
    if (!file.empty()) {
        ImFontConfig config;
        config.OversampleH = 2;
        config.PixelSnapH = true;
        font = io.Fonts->AddFontFromFileTTF(file.c_str(), pixels, &config);
    }
    // Reached both when no file was found and when ImGui could not load it. The built-in font is
    // designed for 13 pixels; a scale of 1.5 gives 19.
    if (!font) {
        ImFontConfig config;
        config.SizePixels = std::floor(13.0f * scale);
        io.Fonts->AddFontDefault(&config);
    }
}

void COverlay::Shutdown()
{
    if (m_Context) {
        CCurrentGui current(m_Context);
        // The renderer goes before the context, since its shutdown works on the current ImGui
        // context.
        if (m_RendererReady) {
            COverlayGLState state;
            state.Save(false);
            ImGui_ImplOpenGL3_Shutdown();
            state.Restore();
        }
        ImGui::DestroyContext(m_Context);
    }
    m_Context = nullptr;
    m_RendererReady = false;
    m_Input.Clear();
    m_Layout = SOverlayLayout();
    m_CapturedButtons = 0;
    m_WantsText = false;
}

void COverlay::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    if (!visible)
        ReleaseInput();
}

// Hidden, the overlay holds no button or key down and takes nothing.
void COverlay::ReleaseInput()
{
    m_CapturedButtons = 0;
    m_WantsText = false;
    m_Layout = SOverlayLayout();
    if (m_Context) {
        CCurrentGui current(m_Context);
        // ImGui is told of the releases as well, or a key held while hiding would still count as
        // down when the overlay is shown again.
        m_Input.ReleaseAll(ImGui::GetIO());
    } else {
        m_Input.Clear();
    }
}

bool COverlay::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        return HandleMouse(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return HandleKey(message, wParam, lParam);
    case WM_KILLFOCUS:
        if (m_Context) {
            CCurrentGui current(m_Context);
            m_Input.ReleaseAll(ImGui::GetIO());
        }
        // The button releases may go to another window now, so none is waited for. The player gets
        // the message too.
        m_CapturedButtons = 0;
        return false;
    default:
        return false;
    }
}

bool COverlay::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A wheel message carries screen coordinates, not client ones, so the wheel uses the last
    // position seen. Positions are noted while hidden too.
    if (message != WM_MOUSEWHEEL) {
        m_MouseX = GET_X_LPARAM(lParam);
        m_MouseY = GET_Y_LPARAM(lParam);
    }
    if (!m_Visible || !m_Context)
        return false;
    const bool over = m_Layout.panel.Contains(float(m_MouseX), float(m_MouseY));
    const bool shift = (wParam & MK_SHIFT) != 0;
    const bool control = (wParam & MK_CONTROL) != 0;
    int button = 0;
    switch (message) {
    case WM_MOUSEMOVE:
        m_Input.MouseMove(m_MouseX, m_MouseY);
        // A drag begun on the panel keeps its moves even when the pointer leaves it.
        return over || m_CapturedButtons != 0;
    case WM_MOUSEWHEEL:
        if (!over)
            return false;
        // In notches, fractions included: a delta of 240 gives 2 and -60 gives -0.5.
        m_Input.Wheel(float(GET_WHEEL_DELTA_WPARAM(wParam)) / float(WHEEL_DELTA));
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: button = 1; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: button = 2; break;
    default: break;
    }
    const unsigned bit = 1u << button;
    // Windows sends the double-click message in place of the second press, so it has to count as a
    // press.
    const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
                      message == WM_MBUTTONDOWN;
    if (down) {
        // A press on the demo is the player's; it still tells ImGui that its fields lose the
        // keyboard.
        m_Input.MouseButton(button, true, m_MouseX, m_MouseY, shift, control);
        if (over)
            m_CapturedButtons |= bit;
        return over;
    }
    m_Input.MouseButton(button, false, m_MouseX, m_MouseY, shift, control);
    // A release follows its press, wherever the pointer is now: pressed on the panel and let go
    // over the demo, it is the overlay's; the other way round, the player's.
    const bool captured = (m_CapturedButtons & bit) != 0;
    m_CapturedButtons &= ~bit;
    return captured;
}

bool COverlay::HandleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR) {
        // The character that comes with the Tab key, which is used up below as the toggle.
        if (wParam == '\t')
            return true;
        if (!m_Visible || !m_Context || !m_WantsText)
            return false;
        m_Input.Character(unsigned(wParam));
        return true;
    }
    const bool down = message == WM_KEYDOWN;
    if (wParam == VK_TAB) {
        // Bit 30 is set when the key was already down, so holding Tab toggles just once.
        const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
        if (down && !repeat)
            SetVisible(!m_Visible);
        return true;
    }
    // These keys stay the player's even while a field takes text.
    if (IsFunctionKey(wParam) || wParam == VK_ESCAPE || !m_Visible || !m_Context)
        return false;
    // Modifiers and releases reach both, so that neither keeps a key down.
    if (wParam == VK_SHIFT || wParam == VK_CONTROL || !down) {
        m_Input.Key(int(wParam), down);
        return false;
    }
    if (!m_WantsText)
        return false;
    m_Input.Key(int(wParam), true);
    return true;
}

void COverlay::Draw(const SOverlayView& view, float deltaSeconds, SOverlayRequests& requests)
{
    // Cleared before the early return, so a hidden overlay leaves no old request to be carried out
    // again.
    requests = SOverlayRequests();
    if (!m_Visible || !m_RendererReady)
        return;
    CCurrentGui current(m_Context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(m_Width), float(m_Height));
    // ImGui needs a time step above zero.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    // Has to come before NewFrame, which reads the input from io.
    m_Input.Apply(io);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    m_Panel.Draw(view, requests, m_Layout);
    ImGui::Render();
    m_WantsText = io.WantTextInput;

    ImDrawData* data = ImGui::GetDrawData();
    // Done once per frame on the fresh geometry; a second call would turn it back.
    TurnOver(*data, float(m_Height));
    COverlayGLState state;
    state.Save(false);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    state.Restore();
}

} // namespace OrvanePlay
