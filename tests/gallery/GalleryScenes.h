// The 3D row of the gallery: small scenes of the scene graph (engine/scene), each rendered at
// a chosen time through CScene on the engine's own render device (headless, the size of one
// tile) and read back, so that the gallery shows the frame in its tile.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <string>
#include <vector>

namespace OrvaneEngine {
class CMesh;
class CRenderDevice;
class CScene;
} // namespace OrvaneEngine

namespace GalleryTest {

class GalleryScenes {
public:
    enum Kind {
        kLitMesh,     // a lit, fogged, textured mesh: a directional and a point light, fog
        kSkinnedArm,  // a tube skinned by two bones, the second bent
        kMorph,       // a flat sheet halfway to a wavy one (positions and normals)
        kFountain,    // point-sprite particles on ballistic paths, added up
        kSkyBox,      // a sky box of six coloured faces behind a lit mesh
        kKindCount
    };

    GalleryScenes() = default;
    ~GalleryScenes();
    GalleryScenes(const GalleryScenes&) = delete;
    GalleryScenes& operator=(const GalleryScenes&) = delete;

    // The render device (width x height) and every scene; false with the reason.
    bool Create(int width, int height, std::string& error);
    // Renders the scene at its time and reads the frame back: width x height colours, row by
    // row from the top.
    bool Render(Kind kind, std::vector<D3DCOLOR>& pixels);

private:
    IDirect3DTexture8* MakeTexture(int size, D3DCOLOR (*texel)(int x, int y, int size));
    OrvaneEngine::CScene* NewScene(float eyeX, float eyeY, float eyeZ, float atX, float atY,
                                   float atZ);
    void BuildLitMesh();
    void BuildSkinnedArm();
    void BuildMorph();
    void BuildFountain();
    void BuildSkyBox();

    int m_Width = 0;
    int m_Height = 0;
    OrvaneEngine::CRenderDevice* m_RenderDevice = nullptr;
    OrvaneEngine::CScene* m_Scenes[kKindCount] = {};
    float m_Times[kKindCount] = {};
    std::vector<IDirect3DTexture8*> m_Textures;
    OrvaneEngine::CMesh* m_MorphSource = nullptr; // the morph's source, not drawn itself
};

} // namespace GalleryTest
