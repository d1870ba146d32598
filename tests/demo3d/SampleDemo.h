// The sample demo of bin/, loaded once through CPlayer on a headless device, and drawn at
// chosen demo times: every layer rendered as the player renders a frame, the back buffer read
// back.
#pragma once

#include "player/Player.h"
#include "platform/d3dx8/d3dx8.h"

#include <string>
#include <vector>

namespace Demo3dTest {

// A frame: 0xAARRGGBB pixels, rows from the top.
struct SFrame {
    int width = 0;
    int height = 0;
    std::vector<D3DCOLOR> pixels;

    D3DCOLOR At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

class CSampleDemo {
public:
    // The demo of bin/ (the folder made current while it loads), released after the last
    // test; GetError() tells why there is none.
    static CSampleDemo& Get();
    static void ReleaseAll();

    const std::string& GetError() const { return m_Error; }

    // The frame at a demo time. A skin follows the bones of the frame its scene drew before,
    // so the layers are drawn twice at that time and the second picture is kept.
    SFrame Render(float time);
    // Writes the frame to $ORV_TEST_IMAGES/demo3d_<name>.png when that is set.
    static void Save(const std::string& name, const SFrame& frame);

private:
    CSampleDemo();
    ~CSampleDemo();
    CSampleDemo(const CSampleDemo&) = delete;
    CSampleDemo& operator=(const CSampleDemo&) = delete;

    OrvaneEngine::CPlayer* m_Player = nullptr;
    std::string m_Error;
};

// Where a point of the scene lands on the 640 x 480 screen, seen through a camera at eye
// looking at target (up +y) with the vertical field of view of the zoom factor and the
// camera's aspect 1.3333. Behind the camera the point is not visible.
struct SScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool visible = false;
};
SScreenPoint Project(const D3DXVECTOR3& point, const D3DXVECTOR3& eye, const D3DXVECTOR3& target,
                     float zoom);

} // namespace Demo3dTest
