/*
 * Runs the demo frame by frame until m_Quit is set by a key, a destroyed window, the time limit or
 * a stop request. m_Time, the demo time in seconds, ties the methods together: RenderFrame draws
 * the layers at it and then advances it by the timer or the frame hook, Seek and SetTime move it,
 * and the overlay and frame rate are worked out from it. Pausing is nothing but the timer's
 * running state.
 */
#include "player/Player.h"

#include "player/DebugFont.h"
#include "player/FrameHook.h"
#include "player/FrameStats.h"
#include "player/ProblemReport.h"

#include <cstdio>

namespace OrvaneEngine {

namespace {

const float OVERLAY_COLOUR[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// With ORV_STATS the frame times are counted (from the start of playback to each frame's
// Present) and summed up in one line at the end.
void CPlayer::Run()
{
    std::unique_ptr<CFrameStats> stats;
    if (CFrameStats::Wanted())
        stats = std::make_unique<CFrameStats>();
    StartPlayback();
    if (stats)
        stats->Start();
    // m_Quit is tested between frames, so a quit during a frame still lets that frame finish.
    while (!m_Quit) {
        RenderFrame();
        if (stats)
            stats->Frame();
        CheckTimeLimit();
    }
    FinishPlayback();
    if (stats)
        CProblemReport::Say("%s", stats->Summary().c_str());
}

void CPlayer::StartPlayback()
{
    if (m_Music) {
        m_Music->Play();
        m_Music->SetVolume(1.0f);
    }
    if (m_Timer)
        m_Timer->Start();
    m_Time = 0.0f;
    m_FpsTime = 0.0f;
    m_FpsFrames = 0;
    SetCursor(nullptr);
}

// The time limit, and a stop asked for by a signal.
void CPlayer::CheckTimeLimit()
{
    const float maxTime = GetMaxTime();
    // The default limit of -1, like 0, means none. With 60, the frame that brings m_Time to 60 or
    // more is the last. This also runs for paused frames, so a stop request ends a paused demo
    // too.
    if ((maxTime > 0.0f && m_Time >= maxTime) || m_StopRequested)
        m_Quit = 1;
}

void CPlayer::FinishPlayback()
{
    if (m_ExitPlayerHook)
        m_ExitPlayerHook();
}

void CPlayer::RenderFrame()
{
    // While paused nothing is drawn or presented and m_Time stands still, but Update must still
    // run or the key that resumes playback would never be handled.
    if (!m_Timer || !m_Timer->IsRunning()) {
        Update();
        return;
    }

    const float delta = FrameDelta();
    for (int i = 0; i < m_LayerCount; ++i)
        m_Layers[i]->Render(m_Time, delta);

    // Keys are handled here: they may seek, pause or quit.
    Update();

    // The layers were drawn at the time before this step. A seek made in Update has already moved
    // m_Time, so the delta is added to the new position.
    m_Timer->Update();
    if (m_FrameHook)
        m_FrameHook->Advance(m_Time, m_HookDelta, m_Timer->GetDelta());
    else
        m_Time += static_cast<float>(m_Timer->GetDelta());
    if (m_Time < 0.0f)
        m_Time = 0.0f;

    UpdateFrameRate();
    // Drawn after the layers to lie on top of them, and before the hook's BeforePresent.
    DrawOverlay();
    if (m_FrameHook)
        m_FrameHook->BeforePresent();

    if (IDirect3DDevice8* device = GetDirect3DDevice())
        device->Present(nullptr, nullptr, nullptr, nullptr);
}

float CPlayer::FrameDelta() const
{
    return m_FrameHook ? m_HookDelta : static_cast<float>(m_Timer->GetDelta());
}

void CPlayer::UpdateFrameRate()
{
    ++m_FpsFrames;
    const float elapsed = m_Time - m_FpsTime;
    // The rate is an average over at least one second of demo time, which also keeps the divisor
    // from being 0: 61 frames in 1.02 s give about 59.8.
    if (elapsed >= 1.0f) {
        m_FramesPerSecond = static_cast<float>(m_FpsFrames) / elapsed;
        m_FpsFrames = 0;
        m_FpsTime = m_Time;
    }
}

void CPlayer::DrawOverlay()
{
    if (!m_DebugFont)
        return;
    float figuresY = 0.01f;
    if (m_Config.title) {
        m_DebugFont->DrawText(0.01f, 0.01f, OVERLAY_COLOUR, "%s", m_Config.title);
        figuresY = 0.03f;
    }
    m_DebugFont->DrawText(0.01f, figuresY, OVERLAY_COLOUR, "TIME: %f, FPS: %f, DELTA: %f",
                          m_Time, m_FramesPerSecond, m_Timer->GetDelta());
}

LRESULT CPlayer::MessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The hook sees each message first; when it returns true, its result is the answer and the
    // keys below are skipped.
    if (m_FrameHook && m_FrameHook->OnMessage(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        // A nonzero result stops further processing of the message, which would otherwise bring
        // the window class's cursor back.
        return 1;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_F1:
            Seek(-1.0f);
            break;
        case VK_F2:
            Seek(1.0f);
            break;
        case VK_F3:
            TogglePause();
            break;
        case VK_F4:
            SaveScreenshot(99);
            break;
        case VK_F5:
            SaveScreenshot(50);
            break;
        // Every key without a case above ends the demo, Escape and space included.
        default:
            m_Quit = 1;
            break;
        }
        return 0;
    case WM_DESTROY:
        m_Quit = 1;
        return 0;
    default:
        return 0;
    }
}

void CPlayer::Seek(float seconds)
{
    if (!m_Timer || !m_Timer->IsRunning())
        return;
    m_Time += seconds;
    if (m_Time < 0.0f)
        m_Time = 0.0f;
    // The music position is in milliseconds: 12.5 s becomes 12500.
    if (m_Music)
        m_Music->SetPosition(m_Time * 1000.0f);
    // The frame count starts afresh, since a jump would otherwise count as elapsed time and
    // distort the rate.
    m_FpsFrames = 0;
    m_FpsTime = m_Time;
}

// Unlike Seek, this also works while paused and leaves the music where it is.
void CPlayer::SetTime(float seconds)
{
    m_Time = seconds < 0.0f ? 0.0f : seconds;
    m_FpsFrames = 0;
    m_FpsTime = m_Time;
}

void CPlayer::TogglePause()
{
    if (!m_Timer)
        return;
    if (m_Timer->IsRunning()) {
        if (m_Music)
            m_Music->Pause();
        m_Timer->Stop();
    } else {
        if (m_Music)
            m_Music->Play();
        m_Timer->Continue();
    }
}

void CPlayer::SaveScreenshot(int quality)
{
    char name[32];
    // The longest possible name needs 23 bytes with its terminator, so it fits. The number moves
    // on even when there is no device to save from.
    std::snprintf(name, sizeof(name), "screen_%d.jpg", m_ScreenshotNumber);
    ++m_ScreenshotNumber;
    if (CRenderDevice* device = GetInstance())
        device->Screenshot(name, quality);
}

} // namespace OrvaneEngine
