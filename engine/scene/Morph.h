#pragma once

#include "engine/anim/SingleEnvelope.h"
#include "engine/core/Base.h"
#include "engine/core/FastArray.h"
#include "engine/scene/Vertex.h"

namespace OrvaneEngine {

class CMesh;
class CMorphMap;
class CRenderContext;

// Reshapes a destination mesh every frame by rewriting its vertex buffer from a copy of the
// vertices taken at Create. With morph maps, each map in turn pulls every position toward its
// own targets by its strength. Without, positions and normals blend toward a source mesh by the
// morph value; in multi-target mode the whole part of the value picks the source along the
// chain of morphs (the morph of this morph's source mesh, and so on) and the fractional part is
// the weight.
//
// The morph holds no reference on its meshes (the scene keeps them alive). Maps and source
// meshes shorter than the destination morph only the vertices they have.
class CMorph : public CBase {
public:
    static constexpr int MORPH_MAP_STEP = 50;

    CMorph();
    CMorph(const CMorph&) = delete;
    CMorph& operator=(const CMorph&) = delete;

    // The destination (and source); takes a copy of the destination's vertices. False for a
    // null mesh or when the destination's buffer cannot be read.
    bool Create(CMesh* destination);
    bool Create(CMesh* destination, CMesh* source);
    CMesh* GetSource();
    CMesh* GetDest();
    // Vertices of the copy taken at Create.
    int GetVertexCount();

    float GetMorphValue();
    void SetMorphValue(float value);
    CEnvelope* GetMorphEnvelope();
    void SetMorphEnvelope(CEnvelope* envelope);

    int EnableMultiTarget();
    void EnableMultiTarget(int enable);
    // The morph whose source mesh a value of the multi-target chain blends toward: the value
    // truncated toward zero steps along the chain from this morph (0 and below: this morph).
    // Null when the chain ends first or the value is not a usable number.
    CMorph* GetMorphMultiTarget(float value);

    // Null is ignored; the morph holds a reference on each map.
    void AddMorphMap(CMorphMap* map);
    int GetMorphMapCount();
    CMorphMap* GetMorphMap(int index);

    // Evaluates the morph value, then each map's strength, at the context's time.
    void UpdateAnimation(CRenderContext* context);
    // Writes the morphed vertices into the destination's buffer (one lock, discarding the old
    // contents: every vertex is rewritten). Nothing when a piece the chosen way needs is
    // missing.
    void Render(CRenderContext* context);

protected:
    ~CMorph() override;

private:
    bool TakeBaseCopy();
    // Vertices that may be written: the copy's count bounded by the destination's buffer.
    int WritableCount();
    void RenderMorphMaps();
    void RenderMeshTarget();
    void BlendToward(const CVertex* target, int targetCount, float weight, CVertex* out,
                     int count);

    int m_VertexCount = 0;
    CVertex* m_BaseVertices = nullptr;
    CMesh* m_Source = nullptr;
    CMesh* m_Dest = nullptr;
    CSingleEnvelope m_MorphValue;
    int m_MultiTarget = 0;
    TFastArray<CMorphMap, MORPH_MAP_STEP> m_MorphMaps;
};

} // namespace OrvaneEngine
