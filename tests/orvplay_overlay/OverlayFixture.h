// The fixture of the overlay's tests: a headless Direct3D 8 device, the overlay over it, a
// demo's view made by code, frames drawn over a cleared back buffer and read back, and window
// messages posted to the overlay as the player's window would send them.
#pragma once

#include "tests/support/HeadlessDeviceTest.h"
#include "tools/orvplay/overlay/Overlay.h"

#include <string>
#include <vector>

namespace OverlayTest {

using OrvanePlay::COverlay;
using OrvanePlay::SOverlayLayer;
using OrvanePlay::SOverlayLayout;
using OrvanePlay::SOverlayProblem;
using OrvanePlay::SOverlayRect;
using OrvanePlay::SOverlayRequests;
using OrvanePlay::SOverlayView;

constexpr D3DCOLOR kClearColour = 0xFF305878u;

// A picture of the back buffer, D3DCOLOR values with row 0 on top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<D3DCOLOR> pixels;

    D3DCOLOR At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// The smallest rectangle holding every pixel where two frames differ inside a region, and
// the columns that differ there; empty (right <= left) when none do.
struct Difference {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<int> columns;
};
Difference Compare(const Frame& a, const Frame& b, const SOverlayRect& region);

// Runs of neighbouring columns (gaps of up to two pixels join them), as their centres.
std::vector<float> ColumnClusters(const std::vector<int>& columns);

// A demo of 10 seconds: three layers with effects, a problem of each kind, a status.
SOverlayView SampleView();

class OverlayTest : public OrvaneTest::HeadlessDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device and an overlay of another size.
    void Recreate(UINT width, UINT height);

    // Clears the back buffer, draws the overlay and reads the frame back.
    Frame Draw(const SOverlayView& view);
    // Draws without reading back; the requests of this frame.
    SOverlayRequests DrawOnly(const SOverlayView& view);
    Frame Read();
    void Save(const std::string& name, const Frame& frame);

    bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool Move(float x, float y, WPARAM keys = 0);
    bool Press(float x, float y, WPARAM keys = 0);
    bool Release(float x, float y, WPARAM keys = 0);
    // A press and a release at one place with a frame after each; the requests of both
    // frames together, in the order a session would carry them out.
    SOverlayRequests Click(const SOverlayView& view, float x, float y);
    SOverlayRequests Click(const SOverlayView& view, const SOverlayRect& control);

    // The x where the timeline shows a time.
    float XOf(float time, const SOverlayView& view) const;
    const SOverlayLayout& Layout() const { return m_Overlay.Layout(); }

    COverlay m_Overlay;
    SOverlayView m_View;
    std::vector<float> m_FrameMs;
};

} // namespace OverlayTest
