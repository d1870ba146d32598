/*
 * Owns a morph map's name and target array, and evaluates its strength channel.
 */
#include "engine/scene/MorphMap.h"

#include "engine/core/NameCopy.h"
#include "engine/scene/RenderContext.h"

#include <new>

namespace OrvaneEngine {

CMorphMap::CMorphMap() = default;

CMorphMap::~CMorphMap()
{
    SetName(nullptr);
    delete[] m_Vertices;
}

// The new array is allocated before the old one is deleted, so a failed allocation, like a count
// of 0 or below, returns 0 with the earlier targets and count intact.
int CMorphMap::Create(int count)
{
    if (count <= 0)
        return 0;
    D3DXVECTOR3* vertices = new (std::nothrow) D3DXVECTOR3[count];
    if (!vertices)
        return 0;
    delete[] m_Vertices;
    m_Vertices = vertices;
    m_VertexCount = count;
    return 1;
}

char* CMorphMap::GetName() { return m_Name; }

void CMorphMap::SetName(const char* name)
{
    SetNameCopy(m_Name, name);
}

void CMorphMap::SetStrength(float strength) { m_Strength = strength; }
CEnvelope* CMorphMap::GetStrengthEnvelope() { return m_Strength.GetEnvelope(); }
void CMorphMap::SetStrengthEnvelope(CEnvelope* envelope) { m_Strength.SetEnvelope(envelope); }

void CMorphMap::UpdateAnimation(CRenderContext* context)
{
    m_Strength.Eval(context->GetTime());
}

} // namespace OrvaneEngine
