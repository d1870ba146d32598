#pragma once

#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "platform/d3dx8/d3dx8.h"

namespace OrvaneEngine {

class CRenderContext;

// One named set of target positions, one absolute position per vertex of its mesh in the mesh's
// vertex order, with an animated strength: 0 leaves a vertex at its base, 1 moves it onto its
// target.
class CMorphMap : public CBase {
public:
    CMorphMap();
    CMorphMap(const CMorphMap&) = delete;
    CMorphMap& operator=(const CMorphMap&) = delete;

    // 0 when the count is not above 0; else 1, with count target positions (uninitialised,
    // written by the creator through GetVertex).
    int Create(int count);
    int GetVertexCount() { return m_VertexCount; }
    // The caller keeps the index below the vertex count.
    D3DXVECTOR3* GetVertex(int index) { return &m_Vertices[index]; }

    char* GetName();
    void SetName(const char* name); // a heap copy; null clears

    float GetStrength() { return m_Strength; }
    void SetStrength(float strength);
    CEnvelope* GetStrengthEnvelope();
    void SetStrengthEnvelope(CEnvelope* envelope);

    // Evaluates the strength at the context's time.
    void UpdateAnimation(CRenderContext* context);

protected:
    ~CMorphMap() override;

private:
    char* m_Name = nullptr;
    int m_VertexCount = 0;
    D3DXVECTOR3* m_Vertices = nullptr;
    CSingleEnvelope m_Strength;
};

} // namespace OrvaneEngine
