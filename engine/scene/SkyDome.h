#pragma once

#include "engine/scene/SkyLens.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

// A textured hemisphere drawn behind the scene, built by Create from a radius and two angle
// steps. Like the sky box it is drawn with the camera's rotation only, its own lens and
// without depth, lighting, fog or blending; unlike the box it draws in every pass.
//
// The dome is built about +z (latitude 0 at the pole) and turned a quarter turn about X when
// drawn, so that its pole points up, with its centre at (0, -400.5, -300.5) from the camera.
class CSkyDome : public CSkyLens {
public:
    static constexpr float DEFAULT_FIELD_OF_VIEW = 1.0471976f; // 60 degrees
    static constexpr float DEFAULT_ASPECT_RATIO = 1.33f;
    static constexpr float FAR_PLANE = 2128.0f;

    CSkyDome();
    CSkyDome(const CSkyDome&) = delete;
    CSkyDome& operator=(const CSkyDome&) = delete;

    // Builds the dome of the given radius from bands of latitudeStep degrees (0 to 90) and
    // sectors of longitudeStep degrees (0 to 360): four vertices per band and sector, drawn as
    // one triangle strip; the texture is repeated horizontalTiling times round the circle and
    // verticalTiling times from the horizon to the pole. The steps are used in whole degrees
    // and must be at least 1. The buffer holds what the loops write; a second Create replaces
    // the first dome. False when the steps make no vertex or the buffer cannot be made (the
    // dome then has no geometry).
    bool Create(float radius, float longitudeStep, float latitudeStep, float horizontalTiling,
                float verticalTiling);
    int GetVertexCount() { return m_VertexCount; }

    // Counted: the setter releases the previous texture and references the new one.
    IDirect3DTexture8* GetTexture() { return m_Texture; }
    void SetTexture(IDirect3DTexture8* texture);

    // Draws the dome whatever the context's pass; nothing without a texture or geometry.
    void Render(CRenderContext* context);

protected:
    ~CSkyDome() override;

private:
    void ReleaseBuffer();

    int m_VertexCount = 0;
    IDirect3DVertexBuffer8* m_VertexBuffer = nullptr;
    IDirect3DTexture8* m_Texture = nullptr;
};

} // namespace OrvaneEngine
