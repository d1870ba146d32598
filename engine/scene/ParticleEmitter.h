#pragma once

#include "engine/core/FastArray.h"
#include "engine/scene/Node.h"

namespace OrvaneEngine {

class CParticleSystem;

// A node that places particle systems in the scene: it advances them in the animation step,
// drops those that have finished, and draws them in the scene's third pass (pass 2) with its
// orientation as the world matrix, unlit and without depth writes. Its list holds a reference
// on each system.
class CParticleEmitter : public CNode {
public:
    static constexpr int PARTICLE_PASS = 2;

    CParticleEmitter();

    // Null is ignored; appended with a reference.
    void AddParticleSystem(CParticleSystem* system);
    // Null is ignored; the first match leaves the list (later entries move down) and is
    // released.
    void RemoveParticleSystem(CParticleSystem* system);
    int GetParticleSystemCount() { return m_ParticleSystems.GetCount(); }
    CParticleSystem* GetParticleSystem(int index) { return m_ParticleSystems.Get(index); }

    int GetNodeType() override; // NODETYPE_PARTICLEEMITTER
    // The node channels; then each system advances, and a system that is no longer active
    // leaves the list and is released (the sweep goes on with the system that took its
    // place); then the children.
    void UpdateAnimation(CRenderContext* context) override;
    // In pass 2 the systems in list order; in every pass the children.
    void Render(CRenderContext* context) override;

protected:
    ~CParticleEmitter() override;

private:
    void UpdateParticleSystems(CRenderContext* context);
    void RenderParticleSystems(CRenderContext* context);

    TFastArray<CParticleSystem, 50> m_ParticleSystems;
};

} // namespace OrvaneEngine
