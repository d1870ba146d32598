// Arbitrary bytes as a script: the setup section and the timeline read by a player without a
// device, with a few prototypes registered as the plug-in loader registers them; then every
// property of the timeline is evaluated, so the envelopes the script built are run as well.
//
// TinyXML's error line goes to standard error for most inputs: run with -close_fd_mask=2.

#include "player/Player.h"

#include <cstddef>
#include <cstdint>

using namespace OrvaneEngine;

namespace {

class CFuzzEffect : public CEffect {
public:
    explicit CFuzzEffect(CEffectPlayer* player) : CEffect(player)
    {
        AddProperty("color", 4, "1,1,1,1", CProperty::TypeFloat);
        AddProperty("count", 1, "0", CProperty::TypeInteger);
        AddProperty("label", 1, nullptr, CProperty::TypeString);
    }
    const char* GetName() override { return "fuzz.fx.effect"; }
    CEffect* Clone() override { return new CFuzzEffect(GetEffectPlayer()); }
    void Initialize() override {}
    void Render(float, float) override {}
};

class CFuzzResource : public CResource {
public:
    explicit CFuzzResource(int id) : m_Id(id) {}
    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

private:
    int m_Id;
};

// Fails when its "number" is negative, so both outcomes of CreateResource are reached.
class CFuzzManager : public CResourceManager {
public:
    explicit CFuzzManager(CEffectPlayer* player) : CResourceManager(player)
    {
        AddProperty("number", 1, "1", CProperty::TypeInteger);
        AddProperty("file", 1, "", CProperty::TypeString);
    }
    const char* GetName() override { return "fuzzManager"; }
    CResourceManager* Clone() override { return new CFuzzManager(GetEffectPlayer()); }
    CResource* CreateResource(int id) override
    {
        int number = 0;
        GetProperty("number")->GetChannel(0, &number, 0);
        return number < 0 ? nullptr : new CFuzzResource(id);
    }
};

void EvaluateTimeline(CPlayer* player)
{
    const float times[] = {-1.0f, 0.0f, 0.5f, 3.0f, 1000.0f};
    for (int i = 0; i < player->GetLayerCount(); ++i) {
        CLayer* layer = player->GetLayer(i);
        for (int j = 0; j < layer->GetEffectCount(); ++j) {
            for (float time : times)
                layer->GetEffect(j)->Eval(time);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The script is read within the given size: the buffer holds exactly the input bytes.
    const char* text = reinterpret_cast<const char*>(data);
    CPlayer* player = new CPlayer();
    CEffect* effect = new CFuzzEffect(player);
    player->AppendEffect(effect);
    effect->Release();
    CResourceManager* manager = new CFuzzManager(player);
    player->AppendManager(manager);
    manager->Release();

    if (player->ReadConfig(text, static_cast<DWORD>(size)) &&
        player->LoadTimeline(text, static_cast<DWORD>(size)))
        EvaluateTimeline(player);
    player->Release();
    return 0;
}
