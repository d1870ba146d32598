#pragma once

#include "engine/core/Resource.h"

#include <string>

namespace OrvaneCheck {

// What orvcheck registers with the player in place of a resource it does not make (there is
// no device): the id, found by GetResource as the real resource would be, and the method that
// would have made it.
class CCheckedResource : public OrvaneEngine::CResource {
public:
    CCheckedResource(int id, const std::string& method, int row);

    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

    const std::string& GetMethod() const { return m_Method; }
    int GetRow() const { return m_Row; }

protected:
    ~CCheckedResource() override = default;

private:
    int m_Id;
    std::string m_Method;
    int m_Row;
};

} // namespace OrvaneCheck
