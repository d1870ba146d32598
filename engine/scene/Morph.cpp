/*
 * Deforms a destination mesh by moving its vertices from a stored base copy toward targets. Create
 * takes the base copy; after that UpdateAnimation evaluates the morph value and the maps for the
 * current time, and Render writes the result, so it should follow UpdateAnimation in each frame.
 * With morph maps in the list Render applies those to the positions, and without them it blends
 * positions and normals toward a source mesh. That source may be picked from a chain of morphs
 * linked through their source meshes.
 */
#include "engine/scene/Morph.h"

#include "engine/scene/Mesh.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/RenderContext.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace OrvaneEngine {

namespace {

// The whole buffer of the mesh locked with the flags, or null.
CVertex* LockVertices(CMesh* mesh, DWORD flags)
{
    IDirect3DVertexBuffer8* buffer = mesh->GetVertexBuffer();
    BYTE* data = nullptr;
    if (!buffer || FAILED(buffer->Lock(0, 0, &data, flags)))
        return nullptr;
    return reinterpret_cast<CVertex*>(data);
}

// To be called only after LockVertices returned non-null, since the buffer is used here without a
// test.
void Unlock(CMesh* mesh)
{
    mesh->GetVertexBuffer()->Unlock();
}

inline float Lerp(float from, float to, float weight)
{
    // The weight is not clamped: from 2 to 6, a weight of 0.25 gives 3 and one of 1.5 overshoots
    // to 8.
    return from + weight * (to - from);
}

} // namespace

CMorph::CMorph() = default;

CMorph::~CMorph()
{
    for (CMorphMap* map : m_MorphMaps)
        map->Release();
    delete[] m_BaseVertices;
}

bool CMorph::Create(CMesh* destination)
{
    if (!destination)
        return false;
    m_Dest = destination;
    return TakeBaseCopy();
}

bool CMorph::Create(CMesh* destination, CMesh* source)
{
    if (!destination || !source)
        return false;
    m_Dest = destination;
    m_Source = source;
    return TakeBaseCopy();
}

// The base is whatever the destination's buffer holds at this moment. Blending from this copy and
// not from the live buffer keeps one frame's deformation out of the next.
bool CMorph::TakeBaseCopy()
{
    // The old copy goes first, so after a failure there is no base and Render does nothing.
    delete[] m_BaseVertices;
    m_BaseVertices = nullptr;
    m_VertexCount = 0;
    const int count = m_Dest->GetVertexCount();
    if (count == 0)
        return true;
    CVertex* copy = new (std::nothrow) CVertex[count];
    if (!copy)
        return false;
    const CVertex* vertices = LockVertices(m_Dest, D3DLOCK_READONLY);
    if (!vertices) {
        delete[] copy;
        return false;
    }
    std::memcpy(copy, vertices, size_t(count) * CVertex::SIZE);
    Unlock(m_Dest);
    m_BaseVertices = copy;
    m_VertexCount = count;
    return true;
}

CMesh* CMorph::GetSource() { return m_Source; }
CMesh* CMorph::GetDest() { return m_Dest; }
int CMorph::GetVertexCount() { return m_VertexCount; }

float CMorph::GetMorphValue() { return m_MorphValue; }
void CMorph::SetMorphValue(float value) { m_MorphValue = value; }
CEnvelope* CMorph::GetMorphEnvelope() { return m_MorphValue.GetEnvelope(); }
void CMorph::SetMorphEnvelope(CEnvelope* envelope) { m_MorphValue.SetEnvelope(envelope); }

int CMorph::EnableMultiTarget() { return m_MultiTarget; }
void CMorph::EnableMultiTarget(int enable) { m_MultiTarget = enable; }

CMorph* CMorph::GetMorphMultiTarget(float value)
{
    // A value beyond the int range (or not a number) names no link of any chain.
    if (!(std::fabs(value) < float(INT_MAX)))
        return nullptr;
    // The conversion drops the fraction, so 2.25 follows two links. Values below 1, negative ones
    // included, follow none and give this morph.
    const int steps = int(value);
    CMorph* morph = this;
    for (int step = 0; step < steps; ++step) {
        CMesh* source = morph->m_Source;
        // The next link is the morph of the source mesh. The chain ends at a morph without a
        // source or a source without a morph, and asking for more steps gives null.
        morph = source ? source->GetMorph() : nullptr;
        if (!morph)
            return nullptr;
    }
    return morph;
}

void CMorph::AddMorphMap(CMorphMap* map)
{
    if (!map)
        return;
    map->AddRef();
    m_MorphMaps.Add(map);
}

int CMorph::GetMorphMapCount() { return m_MorphMaps.GetCount(); }
CMorphMap* CMorph::GetMorphMap(int index) { return m_MorphMaps.Get(index); }

void CMorph::UpdateAnimation(CRenderContext* context)
{
    const float time = context->GetTime();
    m_MorphValue.Eval(time);
    for (CMorphMap* map : m_MorphMaps)
        map->UpdateAnimation(context);
}

void CMorph::Render(CRenderContext*)
{
    if (!m_Dest || !m_BaseVertices)
        return;
    // Morph maps take precedence: once one is added, the source mesh and the morph value no longer
    // shape the result.
    if (m_MorphMaps.GetCount() > 0)
        RenderMorphMaps();
    else
        RenderMeshTarget();
}

int CMorph::WritableCount()
{
    const int destination = m_Dest->GetVertexCount();
    // The destination may have been given another buffer since the base was copied; the smaller
    // count keeps both arrays in bounds.
    return destination < m_VertexCount ? destination : m_VertexCount;
}

// Each map pulls the running position toward its own targets: p = p + s * (target - p),
// starting from the base position.
void CMorph::RenderMorphMaps()
{
    const int count = WritableCount();
    CVertex* out = LockVertices(m_Dest, D3DLOCK_DISCARD);
    if (!out)
        return;
    for (int i = 0; i < count; ++i) {
        const CVertex& base = m_BaseVertices[i];
        float x = base.m_Position.x;
        float y = base.m_Position.y;
        float z = base.m_Position.z;
        for (CMorphMap* map : m_MorphMaps) {
            // A map shorter than the mesh leaves the vertices past its end to the other maps.
            if (i >= map->GetVertexCount())
                continue;
            const float strength = map->GetStrength();
            const D3DXVECTOR3& target = *map->GetVertex(i);
            // Each map starts from the result of the one before, so the order counts: from 0,
            // targets 10 and then 1 at strength 0.5 give 5 and then 3, in reverse 0.5 and then
            // 5.25.
            x = Lerp(x, target.x, strength);
            y = Lerp(y, target.y, strength);
            z = Lerp(z, target.z, strength);
        }
        // Restores the whole vertex first, so everything but the position, the normal included,
        // comes from the base.
        out[i] = base;
        out[i].m_Position = D3DVECTOR{x, y, z};
    }
    Unlock(m_Dest);
}

void CMorph::RenderMeshTarget()
{
    float weight = m_MorphValue;
    CMesh* target = m_Source;
    if (m_MultiTarget) {
        const float value = weight;
        // The fraction is the weight and the whole part picks the link: 2.25 blends a quarter of
        // the way from this morph's base toward the source of the second link.
        weight = std::fmod(value, 1.0f);
        CMorph* link = GetMorphMultiTarget(value);
        // A value past the end of the chain leaves the destination as the last write left it.
        if (!link)
            return;
        target = link->m_Source;
    }
    if (!target)
        return;
    const int targetCount = target->GetVertexCount();
    const CVertex* targetVertices = LockVertices(target, D3DLOCK_READONLY);
    if (!targetVertices)
        return;
    const int count = WritableCount();
    CVertex* out = LockVertices(m_Dest, D3DLOCK_DISCARD);
    if (out) {
        BlendToward(targetVertices, targetCount, weight, out, count);
        Unlock(m_Dest);
    }
    // The target was locked first, so it is unlocked even when locking the destination failed.
    Unlock(target);
}

// Positions and normals from the base toward the target; the rest of every vertex is the base.
// A target may be the destination itself, so each vertex is read before it is written.
void CMorph::BlendToward(const CVertex* target, int targetCount, float weight, CVertex* out,
                         int count)
{
    for (int i = 0; i < count; ++i) {
        const CVertex& base = m_BaseVertices[i];
        // A target with fewer vertices leaves the rest of the mesh at its base shape.
        if (i >= targetCount) {
            out[i] = base;
            continue;
        }
        const D3DVECTOR p = target[i].m_Position;
        const D3DVECTOR n = target[i].m_Normal;
        CVertex blended = base;
        blended.m_Position = D3DVECTOR{Lerp(base.m_Position.x, p.x, weight),
                                       Lerp(base.m_Position.y, p.y, weight),
                                       Lerp(base.m_Position.z, p.z, weight)};
        blended.m_Normal = D3DVECTOR{Lerp(base.m_Normal.x, n.x, weight),
                                     Lerp(base.m_Normal.y, n.y, weight),
                                     Lerp(base.m_Normal.z, n.z, weight)};
        out[i] = blended;
    }
}

} // namespace OrvaneEngine
