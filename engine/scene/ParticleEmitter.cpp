/*
 * Advances, retires and draws the particle systems attached to a node. Each list entry owns one
 * reference, taken on adding and given back by removal, by the sweep that drops finished systems,
 * or by the destructor. Drawing uses the matrix left by the last UpdateOrientation.
 */
#include "engine/scene/ParticleEmitter.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderContext.h"

namespace OrvaneEngine {

CParticleEmitter::CParticleEmitter() = default;

CParticleEmitter::~CParticleEmitter()
{
    for (CParticleSystem* system : m_ParticleSystems)
        system->Release();
    m_ParticleSystems.Clear();
}

void CParticleEmitter::AddParticleSystem(CParticleSystem* system)
{
    if (!system)
        return;
    system->AddRef();
    m_ParticleSystems.Add(system);
}

void CParticleEmitter::RemoveParticleSystem(CParticleSystem* system)
{
    // Released only if it was found, so a system that was never added keeps its count. One added
    // twice has two entries and needs two removals.
    if (system && m_ParticleSystems.Remove(system))
        system->Release();
}

int CParticleEmitter::GetNodeType()
{
    return NODETYPE_PARTICLEEMITTER;
}

void CParticleEmitter::UpdateAnimation(CRenderContext* context)
{
    UpdateNodeChannels(context);
    UpdateParticleSystems(context);
    UpdateChildrenAnimation(context);
}

void CParticleEmitter::UpdateParticleSystems(CRenderContext* context)
{
    // The index advances only past a system that stays. With A, B, C and B finished, removing
    // index 1 moves C there, and C is updated next in the same sweep.
    for (int i = 0; i < m_ParticleSystems.GetCount();) {
        CParticleSystem* system = m_ParticleSystems.Get(i);
        system->UpdateParticles(context);
        if (system->IsActive()) {
            ++i;
            continue;
        }
        m_ParticleSystems.RemoveAt(i);
        system->Release();
    }
}

void CParticleEmitter::Render(CRenderContext* context)
{
    if (context->GetPass() == PARTICLE_PASS && m_ParticleSystems.GetCount() > 0)
        RenderParticleSystems(context);
    RenderChildren(context);
}

void CParticleEmitter::RenderParticleSystems(CRenderContext* context)
{
    CRenderDevice* renderDevice = CRenderDevice::GetInstance();
    IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
    if (!renderDevice || !device)
        return;
    renderDevice->PushState();
    device->SetTransform(D3DTS_WORLD, GetOrientation());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (CParticleSystem* system : m_ParticleSystems)
        system->Render(context);
    renderDevice->PopState();
}

} // namespace OrvaneEngine
