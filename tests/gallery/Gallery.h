// The feature gallery: a headless Direct3D 8 device, made through the public interface only,
// that draws every fixed-function feature as one labelled tile of a 6 x 6 grid on a 640 x 576
// frame, presents it and reads it back from the front buffer. The last row shows scenes of the
// scene graph, rendered through the engine's own render device (GalleryScenes.h).
#pragma once

#include "tests/gallery/GalleryMesh.h"
#include "tests/gallery/GalleryScenes.h"
#include "tests/support/PngImage.h"

#include "platform/d3dx8/d3dx8.h"

#include <string>

namespace GalleryTest {

// A rectangle of the back buffer in pixels.
struct Area {
    int x, y, width, height;

    float Left() const { return float(x); }
    float Top() const { return float(y); }
    float Right() const { return float(x + width); }
    float Bottom() const { return float(y + height); }
};

// Panel `index` (row by row) of the area split into columns x rows with 2-pixel gaps.
Area Panel(const Area& area, int columns, int rows, int index);

// Pre-transformed vertex with a colour (FVF XYZRHW | DIFFUSE).
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Pre-transformed vertex with a colour and two coordinate sets (XYZRHW | DIFFUSE | TEX2).
struct ScreenTexVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u0, v0, u1, v1;
};
constexpr DWORD kScreenTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// Untransformed vertex with a colour (XYZ | DIFFUSE), as particles are drawn.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Untransformed vertex with one coordinate set (XYZ | TEX1), as sky boxes are drawn.
struct TexVertex {
    float x, y, z;
    float u, v;
};
constexpr DWORD kTexFvf = D3DFVF_XYZ | D3DFVF_TEX1;

DWORD FloatBits(float value);
D3DCOLORVALUE Colour(float r, float g, float b, float a = 1.0f);

class Gallery {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 576;
    static constexpr int kColumns = 6;
    static constexpr int kRows = 6;

    Gallery() = default;
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // The device, the label font, the meshes and the textures; false with the reason.
    bool Create(std::string& error);
    // Draws every tile and its label and presents the frame.
    void Render();
    // The front buffer as RGBA.
    bool Capture(OrvaneTest::RgbaImage& image, std::string& error);

    // The drawing area and the label line of tile `index` (row by row).
    static Area TileArea(int index);
    static RECT LabelRect(int index);

    // ---- What tiles draw with ----
    IDirect3DDevice8* Device() const { return m_Device; }
    bool HasFont() const { return m_Font != nullptr; }

    void SetViewport(const Area& area, float minZ = 0.0f, float maxZ = 1.0f);
    // The viewport set to the area, its colour and depth cleared.
    void ClearArea(const Area& area, D3DCOLOR colour);
    // View from eye towards at (y up) and a perspective fitted to the area's aspect.
    void SetCamera(const Area& area, const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
                   float fovDegrees, float zNear = 0.5f, float zFar = 50.0f);
    void SetWorld(const D3DXMATRIX& world);
    void SetMaterial(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient,
                     const D3DCOLORVALUE& specular = {}, const D3DCOLORVALUE& emissive = {},
                     float power = 0.0f);
    void SetDirectionalLight(DWORD index, const D3DXVECTOR3& direction,
                             const D3DCOLORVALUE& diffuse);

    // Pre-transformed rectangle from (left, top) to (right, bottom), colour from top to
    // bottom.
    void ScreenRect(float left, float top, float right, float bottom, D3DCOLOR topColour,
                    D3DCOLOR bottomColour, float z = 0.5f);
    void ScreenRect(float left, float top, float right, float bottom, D3DCOLOR colour,
                    float z = 0.5f)
    {
        ScreenRect(left, top, right, bottom, colour, colour, z);
    }
    // Pre-transformed textured rectangle: set 0 from (u0, v0) to (u1, v1), set 1 four times
    // that.
    void TexturedRect(const Area& area, float u0, float v0, float u1, float v1,
                      D3DCOLOR topColour = 0xFFFFFFFFu, D3DCOLOR bottomColour = 0xFFFFFFFFu);
    // Four vertical bars of kBlendBars, left to right (the background of the blending tiles).
    void BlendBars(const Area& area);
    // The frame of a scene of the scene graph, rendered at the area's size, drawn over the area
    // texel for pixel.
    void DrawScene(GalleryScenes::Kind kind, const Area& area);
    // White, orange, grey, black, with alpha 1, 0.5, 0.25, 0.
    static const D3DCOLOR kBlendBars[4];

    // ---- Shared meshes and textures ----
    const GalleryMesh& Sphere() const { return m_Sphere; }
    const GalleryMesh& Plane() const { return m_Plane; }     // 24 cells, uv 0..1
    const GalleryMesh& Floor() const { return m_Floor; }     // 24 cells, uv 0..12
    IDirect3DTexture8* Checker() const { return m_Checker; } // 8 x 8, 2 x 2 squares
    IDirect3DTexture8* MipChecker() const { return m_MipChecker; } // 64 x 64, full chain
    IDirect3DTexture8* LevelColours() const { return m_LevelColours; }
    IDirect3DTexture8* Rings() const { return m_Rings; }
    IDirect3DTexture8* Marker() const { return m_Marker; }
    IDirect3DTexture8* Blob() const { return m_Blob; }
    // The 32 x 32 gradient in the 16-bit formats R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4.
    IDirect3DTexture8* Gradient16(int index) const { return m_Gradient16[index]; }
    static const D3DFORMAT kGradientFormats[4];

private:
    bool CreateDevice(std::string& error);
    bool CreateResources(std::string& error);
    void DrawLabels();

    IDirect3D8* m_Direct3D = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    ID3DXFont* m_Font = nullptr;
    DWORD m_Defaults = 0; // state block of the fresh device's state

    GalleryMesh m_Sphere;
    GalleryMesh m_Plane;
    GalleryMesh m_Floor;
    IDirect3DTexture8* m_Checker = nullptr;
    IDirect3DTexture8* m_MipChecker = nullptr;
    IDirect3DTexture8* m_LevelColours = nullptr;
    IDirect3DTexture8* m_Rings = nullptr;
    IDirect3DTexture8* m_Marker = nullptr;
    IDirect3DTexture8* m_Blob = nullptr;
    IDirect3DTexture8* m_Gradient16[4] = {};
    GalleryScenes m_Scenes;
    IDirect3DTexture8* m_SceneFrame = nullptr; // a tile's size, what DrawScene shows
};

} // namespace GalleryTest
