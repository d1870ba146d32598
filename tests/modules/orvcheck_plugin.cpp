// A plug-in for orvcheck's tests: the resource methods "loadScene" (as the standard plug-in
// names its scene loader) and "loadSample", a method of another plug-in with a text property
// naming a file. It makes nothing: orvcheck never asks a manager to make its resource.
#include "engine/orvcore.h"

namespace {

using namespace OrvaneEngine;

class CNamedManager : public CResourceManager {
public:
    CNamedManager(CEffectPlayer* player, int kind) : CResourceManager(player), m_Kind(kind)
    {
        if (kind == 0) {
            AddProperty("filename", 1, "", CProperty::TypeString);
            for (const char* name : {"quality", "mipmaps", "filter", "mipmapfilter"})
                AddProperty(name, 1, "0", CProperty::TypeInteger);
        } else {
            AddProperty("sample", 1, "", CProperty::TypeString);
            AddProperty("title", 1, "", CProperty::TypeString);
        }
    }

    const char* GetName() override { return m_Kind == 0 ? "loadScene" : "loadSample"; }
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
    return 2;
}

__attribute__((visibility("default"))) CResourceManager* CreateResourceManager(
    CEffectPlayer* player, int index)
{
    return index >= 0 && index < 2 ? new CNamedManager(player, index) : nullptr;
}

} // extern "C"
