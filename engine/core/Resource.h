#pragma once

#include "engine/core/Base.h"
#include "platform/d3d8/d3d8.h"

namespace OrvaneEngine {

// A shared object made by a resource manager and found by the effects through its id
// (CEffectPlayer::GetResource). Concrete resources keep their id and payload themselves.
class CResource : public CBase {
public:
    CResource();

    // The texture a drawing effect can use directly, or null for resources that are not images.
    virtual IDirect3DTexture8* GetTexture() = 0;
    // The kind of resource (the standard image resource answers 4, the other standard ones 0).
    virtual int GetType() = 0;
    // The id given by CreateResource or by the last SetId.
    virtual int GetId() = 0;
    virtual void SetId(int id) = 0;

protected:
    ~CResource() override;
};

} // namespace OrvaneEngine
