// A plug-in for orvcheck's tests: the resource methods "loadScene" and "CreateSkyBox" (with the
// names and properties of the standard plug-in's scene and sky-box managers) and "loadSample",
// a method of another plug-in with a text property naming a file. It makes nothing: orvcheck
// never asks a manager to make its resource.
#include "engine/orvcore.h"

namespace {

using namespace OrvaneEngine;

class CNamedManager : public CResourceManager {
public:
    CNamedManager(CEffectPlayer* player, int kind) : CResourceManager(player), m_Kind(kind)
    {
        if (kind == 0)
            AddProperty("filename", 1, "", CProperty::TypeString);
        if (kind == 1) {
            for (const char* face : {"left", "right", "up", "down", "front", "back"})
                AddProperty(face, 1, "", CProperty::TypeString);
        }
        if (kind == 2) {
            AddProperty("sample", 1, "", CProperty::TypeString);
            AddProperty("title", 1, "", CProperty::TypeString);
        } else {
            for (const char* name : {"quality", "mipmaps", "filter", "mipmapfilter"})
                AddProperty(name, 1, "0", CProperty::TypeInteger);
        }
    }

    const char* GetName() override
    {
        const char* const names[] = {"loadScene", "CreateSkyBox", "loadSample"};
        return names[m_Kind];
    }
    CResourceManager* Clone() override { return new CNamedManager(GetEffectPlayer(), m_Kind); }
    CResource* CreateResource(int) override { return nullptr; }

private:
    int m_Kind;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) void OrvanePluginDummy() {}

__attribute__((visibility("default"))) int GetResourceManagerCount()
{
    return 3;
}

__attribute__((visibility("default"))) CResourceManager* CreateResourceManager(
    CEffectPlayer* player, int index)
{
    return index >= 0 && index < 3 ? new CNamedManager(player, index) : nullptr;
}

} // extern "C"
