/*
 * Draws a grid of small Direct3D 8 test tiles into one frame and reads that frame back as an RGBA
 * image. Create has to succeed first: it makes the device, records its untouched state, and then
 * builds the meshes, textures and scenes that tiles share. Render returns to the recorded state
 * before each tile, clears the tile's area and calls its draw function, which gets the gallery and
 * uses its helpers for viewport, camera, lights and rectangles. Capture reads the front buffer and
 * therefore belongs after Render, which presents the frame.
 */
#include "tests/gallery/Gallery.h"

#include "tests/gallery/GalleryTextures.h"
#include "tests/gallery/GalleryTiles.h"

#include <cstring>
#include <vector>

namespace GalleryTest {
namespace {

constexpr int kCellWidth = 106;
constexpr int kCellHeight = 96;
// Splits the width left over by the columns evenly, so the grid is centred.
constexpr int kGridLeft = (Gallery::kWidth - Gallery::kColumns * kCellWidth) / 2;
// A cell is 96 high: 3 pixels above the picture, 77 of picture, 1 of gap and 14 of label make 95.
// Raising this value without raising the cell height pushes labels into the next row.
constexpr int kAreaHeight = 77;
constexpr D3DCOLOR kFrameColour = 0xFF303840u;

// Takes the pointer by reference and clears it, so null is accepted and a second call does
// nothing.
template <class T>
void ReleaseAndClear(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// Colours are ARGB. The alpha falls from opaque through about a half and a quarter to zero, so one
// row of bars shows a blend mode at four strengths.
const D3DCOLOR Gallery::kBlendBars[4] = {0xFFFFFFFFu, 0x80FFA040u, 0x40606060u, 0x00000000u};

// Entry i is the format of m_Gradient16[i], so the order here decides which texture a tile gets
// for an index.
const D3DFORMAT Gallery::kGradientFormats[4] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                                D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};

// Reinterprets the bits instead of converting the number, for device states that take a float in a
// DWORD: 1.0f gives 0x3F800000, not 1. Copying the bytes avoids reading a float through a pointer
// of another type.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

D3DCOLORVALUE Colour(float r, float g, float b, float a)
{
    return {r, g, b, a};
}

// Splits an area into a grid of equal panels, numbered row by row, with 2 pixels between them.
// Division drops the remainder, which stays unused at the right and bottom. For 102 x 77 in 2 x 2
// each panel is 50 x 37, and index 3 starts at (+52, +39), leaving one pixel row free. Columns and
// rows must be at least 1.
Area Panel(const Area& area, int columns, int rows, int index)
{
    constexpr int kGap = 2;
    const int width = (area.width - (columns - 1) * kGap) / columns;
    const int height = (area.height - (rows - 1) * kGap) / rows;
    const int column = index % columns;
    const int row = index / columns;
    return {area.x + column * (width + kGap), area.y + row * (height + kGap), width, height};
}

// Also runs after a Create that failed halfway, so pieces that were not made are skipped.
// Everything made from the device goes before the device, and the device before the Direct3D
// object.
Gallery::~Gallery()
{
    for (IDirect3DTexture8*& texture : m_Gradient16)
        ReleaseAndClear(texture);
    ReleaseAndClear(m_Checker);
    ReleaseAndClear(m_MipChecker);
    ReleaseAndClear(m_LevelColours);
    ReleaseAndClear(m_Rings);
    ReleaseAndClear(m_Marker);
    ReleaseAndClear(m_Blob);
    ReleaseAndClear(m_SceneFrame);
    ReleaseAndClear(m_Font);
    m_Sphere.Release();
    m_Plane.Release();
    m_Floor.Release();
    // The state block is a plain handle that only the device can delete, so this must happen while
    // the device still exists.
    if (m_Device && m_Defaults)
        m_Device->DeleteStateBlock(m_Defaults);
    ReleaseAndClear(m_Device);
    ReleaseAndClear(m_Direct3D);
}

// The second step uses the device from the first and is skipped if that failed. The error text
// then comes from the step that went wrong.
bool Gallery::Create(std::string& error)
{
    return CreateDevice(error) && CreateResources(error);
}

bool Gallery::CreateDevice(std::string& error)
{
    m_Direct3D = Direct3DCreate8(220);
    if (!m_Direct3D) {
        error = "Direct3DCreate8(220) failed";
        return false;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    // The depth buffer carries stencil bits as well, because Render clears the stencil together
    // with colour and depth.
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (m_Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                 &m_Device) != D3D_OK) {
        error = "CreateDevice failed";
        return false;
    }
    // Captures the state of a device on which nothing has been set yet. It must stay ahead of any
    // state change, since Render uses this block as the starting point for each tile.
    if (m_Device->CreateStateBlock(D3DSBT_ALL, &m_Defaults) != D3D_OK) {
        error = "CreateStateBlock(D3DSBT_ALL) failed";
        return false;
    }
    return true;
}

bool Gallery::CreateResources(std::string& error)
{
    LOGFONTA logFont{};
    // A negative height asks for characters 11 units high; a positive one would mean the height of
    // the whole line cell.
    logFont.lfHeight = -11;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(logFont.lfFaceName, "Arial");
    if (D3DXCreateFontIndirect(m_Device, &logFont, &m_Font) != D3D_OK)
        m_Font = nullptr; // the gallery is drawn without labels then

    if (!m_Sphere.CreateSphere(m_Device, 16, 24) || !m_Plane.CreateGrid(m_Device, 24, 1, 1) ||
        !m_Floor.CreateGrid(m_Device, 24, 12, 12)) {
        error = "mesh buffers could not be made";
        return false;
    }

    m_Checker = CreatePatternTexture(m_Device, CheckerPattern(8, 2, 0xFFFFA040u, 0xFF40A0FFu),
                                     D3DFMT_A8R8G8B8);
    m_MipChecker = CreatePatternTexture(
        m_Device, CheckerPattern(64, 4, 0xFFFFFFFFu, 0xFF000000u), D3DFMT_X8R8G8B8, 0);
    // A mip chain from 64 texels down to 1 has seven levels (64, 32, 16, 8, 4, 2, 1), and there
    // are seven colours, so the colour on screen tells which level was sampled.
    m_LevelColours = CreateLevelColourTexture(
        m_Device, 64,
        {0xFFFF0000u, 0xFFFF8000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu,
         0xFFFF00FFu});
    m_Rings = CreatePatternTexture(m_Device, RingsPattern(64), D3DFMT_X8R8G8B8);
    m_Marker = CreatePatternTexture(m_Device, MarkerPattern(16), D3DFMT_X8R8G8B8);
    m_Blob = CreatePatternTexture(m_Device, BlobPattern(32), D3DFMT_A8R8G8B8);
    for (int i = 0; i < 4; ++i)
        m_Gradient16[i] = CreatePatternTexture(m_Device, GradientPattern(32), kGradientFormats[i]);
    // All tiles have the same size, so the first one stands for the rest. The scene texture gets
    // exactly that size, 102 x 77, which lets DrawScene copy pixels without scaling.
    const Area tile = TileArea(0);
    if (m_Device->CreateTexture(UINT(tile.width), UINT(tile.height), 1, 0, D3DFMT_X8R8G8B8,
                                D3DPOOL_MANAGED, &m_SceneFrame) != D3D_OK)
        m_SceneFrame = nullptr;
    // The textures are checked together after all were attempted. A null pointer marks the one
    // that failed, and the others are released by the destructor.
    for (IDirect3DTexture8* texture : {m_Checker, m_MipChecker, m_LevelColours, m_Rings,
                                       m_Marker, m_Blob, m_Gradient16[0], m_Gradient16[1],
                                       m_Gradient16[2], m_Gradient16[3], m_SceneFrame}) {
        if (!texture) {
            error = "a texture could not be made";
            return false;
        }
    }
    return m_Scenes.Create(tile.width, tile.height, error);
}

// Picture area of a tile, with tiles numbered row by row. It is inset by 2 pixels on the left and
// right and 3 at the top, so the frame colour remains visible between neighbours.
Area Gallery::TileArea(int index)
{
    const int column = index % kColumns;
    const int row = index / kColumns;
    return {kGridLeft + column * kCellWidth + 2, row * kCellHeight + 3, kCellWidth - 4,
            kAreaHeight};
}

// Widens the picture area by the 2-pixel inset on both sides, so a label may use the full cell
// width of 106. In the first row it runs from 81 to 95, just above the next row at 96.
RECT Gallery::LabelRect(int index)
{
    const Area area = TileArea(index);
    const LONG top = area.y + area.height + 1;
    return {area.x - 2, top, area.x + area.width + 2, top + 14};
}

void Gallery::Render()
{
    m_Device->BeginScene();
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                    kFrameColour, 1.0f, 0);
    const std::vector<GalleryTile>& tiles = GalleryTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Tiles change render states, textures and transforms freely and do not restore them.
        // Without this reset, a tile's picture would depend on the ones drawn before it.
        m_Device->ApplyStateBlock(m_Defaults);
        const Area area = TileArea(int(i));
        ClearArea(area, 0xFF000000u);
        tiles[i].draw(*this, area);
    }
    // Drops what the last tile set, so the labels are not drawn with its states.
    m_Device->ApplyStateBlock(m_Defaults);
    DrawLabels();
    m_Device->EndScene();
    m_Device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Gallery::DrawLabels()
{
    if (!m_Font)
        return;
    const std::vector<GalleryTile>& tiles = GalleryTiles();
    m_Font->Begin();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        RECT rect = LabelRect(int(i));
        // A length of -1 means that the label ends at its terminating zero.
        m_Font->DrawTextA(tiles[i].label, -1, &rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER,
                          0xFFE8E8E8u);
    }
    m_Font->End();
}

// Copies the presented frame into the image. The image is changed only once the surface has been
// read and locked, so on failure it keeps its old contents and the error says which step failed.
bool Gallery::Capture(OrvaneTest::RgbaImage& image, std::string& error)
{
    IDirect3DSurface8* surface = nullptr;
    if (m_Device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &surface) != D3D_OK) {
        error = "CreateImageSurface failed";
        return false;
    }
    // From here on the branches meet at the single Release below, so the surface is freed whether
    // or not the copy worked.
    bool ok = false;
    D3DLOCKED_RECT locked;
    if (m_Device->GetFrontBuffer(surface) != D3D_OK) {
        error = "GetFrontBuffer failed";
    } else if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        error = "LockRect of the front buffer copy failed";
    } else {
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.resize(std::size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            // Rows are found through the pitch, which may be larger than the width times four.
            const auto* row = reinterpret_cast<const D3DCOLOR*>(
                static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch);
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* pixel = image.At(x, y);
                // Reorders ARGB into the byte order R, G, B, A: the frame colour 0xFF303840
                // becomes 30, 38, 40, FF.
                pixel[0] = std::uint8_t(row[x] >> 16);
                pixel[1] = std::uint8_t(row[x] >> 8);
                pixel[2] = std::uint8_t(row[x]);
                pixel[3] = std::uint8_t(row[x] >> 24);
            }
        }
        surface->UnlockRect();
        ok = true;
    }
    surface->Release();
    return ok;
}

void Gallery::SetViewport(const Area& area, float minZ, float maxZ)
{
    const D3DVIEWPORT8 viewport = {DWORD(area.x), DWORD(area.y), DWORD(area.width),
                                   DWORD(area.height), minZ, maxZ};
    m_Device->SetViewport(&viewport);
}

// A clear without rectangles is limited to the viewport, so only this area is wiped. The viewport
// stays set afterwards, and a tile's drawing starts out confined to its own area. Stencil is left
// as it is.
void Gallery::ClearArea(const Area& area, D3DCOLOR colour)
{
    SetViewport(area);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

// The aspect ratio is taken from the area, so shapes keep their proportions when the viewport has
// the same size. The viewport itself is not set here, and the area's height must not be zero.
void Gallery::SetCamera(const Area& area, const D3DXVECTOR3& eye, const D3DXVECTOR3& at,
                        float fovDegrees, float zNear, float zFar)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DXToRadian(fovDegrees),
                               float(area.width) / float(area.height), zNear, zFar);
    m_Device->SetTransform(D3DTS_VIEW, &view);
    m_Device->SetTransform(D3DTS_PROJECTION, &projection);
}

void Gallery::SetWorld(const D3DXMATRIX& world)
{
    m_Device->SetTransform(D3DTS_WORLD, &world);
}

void Gallery::SetMaterial(const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& ambient,
                          const D3DCOLORVALUE& specular, const D3DCOLORVALUE& emissive,
                          float power)
{
    // The order must follow the fields of D3DMATERIAL8, where diffuse comes before ambient.
    D3DMATERIAL8 material = {diffuse, ambient, specular, emissive, power};
    m_Device->SetMaterial(&material);
}

void Gallery::SetDirectionalLight(DWORD index, const D3DXVECTOR3& direction,
                                  const D3DCOLORVALUE& diffuse)
{
    // Zeroed first, so the light adds no ambient or specular part of its own. The direction is the
    // way the light travels, not the way towards it.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = diffuse;
    light.Direction = direction;
    m_Device->SetLight(index, &light);
    m_Device->LightEnable(index, TRUE);
}

// The vertices are already in screen space with a reciprocal w of 1, so camera and world
// transforms do not apply and z goes straight to the depth test. Colours blend from top to bottom;
// blending and texture stages stay as the caller set them.
void Gallery::ScreenRect(float left, float top, float right, float bottom, D3DCOLOR topColour,
                         D3DCOLOR bottomColour, float z)
{
    const ScreenVertex quad[4] = {{left, top, z, 1.0f, topColour},
                                  {right, top, z, 1.0f, topColour},
                                  {right, bottom, z, 1.0f, bottomColour},
                                  {left, bottom, z, 1.0f, bottomColour}};
    // In Direct3D 8 a vertex format code is passed through SetVertexShader.
    m_Device->SetVertexShader(kScreenFvf);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
}

void Gallery::TexturedRect(const Area& area, float u0, float v0, float u1, float v1,
                           D3DCOLOR topColour, D3DCOLOR bottomColour)
{
    // Corners half a pixel up and left: texel centres land on pixel centres.
    const float l = area.Left() - 0.5f, t = area.Top() - 0.5f;
    const float r = area.Right() - 0.5f, b = area.Bottom() - 0.5f;
    // The second set of texture coordinates is four times the first, so a second texture stage
    // using it can repeat its texture four times across the rectangle.
    const ScreenTexVertex quad[4] = {
        {l, t, 0.5f, 1.0f, topColour, u0, v0, u0 * 4, v0 * 4},
        {r, t, 0.5f, 1.0f, topColour, u1, v0, u1 * 4, v0 * 4},
        {r, b, 0.5f, 1.0f, bottomColour, u1, v1, u1 * 4, v1 * 4},
        {l, b, 0.5f, 1.0f, bottomColour, u0, v1, u0 * 4, v1 * 4}};
    m_Device->SetVertexShader(kScreenTexFvf);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof quad[0]);
}

void Gallery::BlendBars(const Area& area)
{
    for (int i = 0; i < 4; ++i) {
        // Multiplying before dividing makes each bar end where the next begins, without gaps. For
        // a width of 102 the edges are 0, 25, 51, 76 and 102.
        const float left = area.Left() + float(area.width * i / 4);
        const float right = area.Left() + float(area.width * (i + 1) / 4);
        ScreenRect(left, area.Top(), right, area.Bottom(), kBlendBars[i]);
    }
}

// Shows a scene's pixels one to one through the shared texture. The area must have the size of a
// tile, because its width is also used as the row length of the rendered pixels.
void Gallery::DrawScene(GalleryScenes::Kind kind, const Area& area)
{
    std::vector<D3DCOLOR> pixels;
    D3DLOCKED_RECT locked;
    // On failure nothing is drawn and the tile keeps its cleared background. The texture is locked
    // only if the scene was rendered, so this return never leaves it locked.
    if (!m_Scenes.Render(kind, pixels) || m_SceneFrame->LockRect(0, &locked, nullptr, 0) != D3D_OK)
        return;
    for (int y = 0; y < area.height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch,
                    &pixels[std::size_t(y) * area.width], std::size_t(area.width) * 4);
    m_SceneFrame->UnlockRect(0);
    m_Device->SetTexture(0, m_SceneFrame);
    TexturedRect(area, 0.0f, 0.0f, 1.0f, 1.0f);
    m_Device->SetTexture(0, nullptr);
}

} // namespace GalleryTest
