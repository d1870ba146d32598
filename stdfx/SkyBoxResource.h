#pragma once

#include "engine/core/Resource.h"

namespace OrvaneEngine {
class CSkyBox;
}

namespace OrvaneStdFx {

// A sky box of six images made by "createSkyBox", which the scene effect puts behind a scene.
// Type 0, no texture.
class CSkyBoxResource : public OrvaneEngine::CResource {
public:
    // Takes a reference of its own on the sky box.
    CSkyBoxResource(int id, OrvaneEngine::CSkyBox* skyBox);

    IDirect3DTexture8* GetTexture() override;
    int GetType() override;
    int GetId() override;
    void SetId(int id) override;

    // Borrowed.
    OrvaneEngine::CSkyBox* GetSkyBox() const;

protected:
    ~CSkyBoxResource() override;  // releases the sky box

private:
    int m_Id;
    OrvaneEngine::CSkyBox* m_SkyBox;
};

} // namespace OrvaneStdFx
