#pragma once

#include "engine/core/Resource.h"

namespace OrvaneEngine {
class CScene;
}

namespace OrvaneStdFx {

// A LightWave scene imported by "loadScene", which the scene effect renders. Type 0, no
// texture.
class CSceneResource : public OrvaneEngine::CResource {
public:
    // Takes a reference of its own on the scene.
    CSceneResource(int id, OrvaneEngine::CScene* scene);

    IDirect3DTexture8* GetTexture() override;
    int GetType() override;
    int GetId() override;
    void SetId(int id) override;

    // Borrowed.
    OrvaneEngine::CScene* GetScene() const;

protected:
    ~CSceneResource() override;  // releases the scene

private:
    int m_Id;
    OrvaneEngine::CScene* m_Scene;
};

} // namespace OrvaneStdFx
