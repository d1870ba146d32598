#pragma once

#include "engine/core/Base.h"
#include "engine/core/PropertyContainer.h"

namespace OrvaneEngine {

class CEffectPlayer;
class CResource;

// Builds shared resources (images, screens, scenes...) from its property values. A plug-in
// registers one prototype per manager kind; the timeline loader clones it for every resource of
// the script, sets the clone's properties, calls CreateResource and releases the clone.
class CResourceManager : public CBase, public CPropertyContainer {
public:
    // Empty property container. The player is not reference counted.
    explicit CResourceManager(CEffectPlayer* player);

    CEffectPlayer* GetEffectPlayer() const;

    // The manager's name, compared ignoring letter case ("loadImage").
    virtual const char* GetName() = 0;
    // A new manager of the same kind for the same player, with default properties. The caller
    // owns the reference.
    virtual CResourceManager* Clone() = 0;
    // A resource built from the current property values, carrying the id; null on failure.
    // The caller owns the reference.
    virtual CResource* CreateResource(int id) = 0;

protected:
    ~CResourceManager() override;

private:
    CEffectPlayer* m_Player;
};

} // namespace OrvaneEngine
