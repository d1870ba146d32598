#include "tools/orvplay/overlay/Overlay.h"

namespace OrvanePlay {

COverlay::COverlay() = default;

COverlay::~COverlay()
{
    Shutdown();
}

bool COverlay::Init(int, int)
{
    return true;
}

void COverlay::Shutdown() {}

bool COverlay::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        m_Visible = !m_Visible;
        return true;
    }
    return false;
}

void COverlay::Draw(const SOverlayView&, float, SOverlayRequests& requests)
{
    requests = SOverlayRequests();
}

} // namespace OrvanePlay
