/*
 * Follows effects and resources from a registered prototype to a finished object: look up by name,
 * clone, set up the clone, then hand the result to a layer or the player. LoadEffect and
 * LoadResource carry out those steps and give up their own references, so the pointers they return
 * stay valid only while the layer or player holds them. The tests then check that clones and
 * prototypes do not share times or properties, and that each owner releases what it holds.
 */
#include "tests/effects/EffectsTestSupport.h"

#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

namespace EffectsTest {
namespace {

// A test player with one effect prototype and one resource-manager prototype registered, as a
// plug-in registers them. The device is never created.
class PrototypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = new CTestPlayer();
        effectPrototype = new CProbeEffect(player, &log, "prototype");
        player->RegisterEffect(effectPrototype);
        // The player took its own reference when registering, so the fixture's pointers to both
        // prototypes stay valid until the player is destroyed.
        effectPrototype->Release();
        managerPrototype = new CNumberManager(player);
        player->RegisterManager(managerPrototype);
        managerPrototype->Release();
    }
    void TearDown() override
    {
        // Null when a test has released the player itself.
        if (player)
            player->Release();
    }

    // The timeline loader's steps for one effect: find, clone, set times and properties,
    // add to the layer, drop the builder's reference.
    CEffect* LoadEffect(CLayer* layer, const char* name, float start, float end, const char* level)
    {
        // The lookup ignores case, so "TEST.FX.PROBE" finds the prototype named "test.fx.Probe".
        CEffect* prototype = player->FindEffect(name);
        if (!prototype)
            return nullptr;
        CEffect* effect = prototype->Clone();
        effect->SetStartTime(start);
        effect->SetEndTime(end);
        effect->SetProperty("level", level);
        layer->AddEffect(effect);
        // The layer's reference is now the only one; the returned pointer dies with the layer.
        effect->Release();
        return effect;
    }

    // The loader's steps for one resource: find, clone, set properties, create, drop the clone.
    CResource* LoadResource(const char* method, int id, const char* number)
    {
        CResourceManager* prototype = player->FindResourceManager(method);
        if (!prototype)
            return nullptr;
        CResourceManager* manager = prototype->Clone();
        manager->SetProperty("number", number);
        CResource* resource = manager->CreateResource(id);
        // Released before the result is checked, so the clone is also freed when it refuses to
        // create a resource. The resource carries its own copy of the number and does not need the
        // manager.
        manager->Release();
        if (resource) {
            player->AddResource(resource);
            resource->Release();
        }
        return resource;
    }

    ProbeLog log;
    CTestPlayer* player = nullptr;
    CProbeEffect* effectPrototype = nullptr;
    CNumberManager* managerPrototype = nullptr;
};

TEST_F(PrototypeTest, APlayerMadeWithoutADeviceIsClosed)
{
    // Two prototypes point to the player, yet its count is 1: they hold no reference to it, which
    // would otherwise form a cycle and keep the player from being destroyed.
    EXPECT_EQ(player->GetRefCount(), 1);
    EXPECT_EQ(CRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(CRenderDevice::GetDirect3DDevice(), nullptr);
    EXPECT_EQ(player->GetSoundDevice(), nullptr);
    EXPECT_EQ(player->GetMusic(), nullptr);
}

TEST_F(PrototypeTest, TheRenderDeviceHandsMessagesToThePlayersHandler)
{
    // Calling through the base class shows that the device's virtual handler reaches the player's
    // override.
    CRenderDevice* device = player;
    EXPECT_EQ(device->MessageHandler(nullptr, WM_KEYDOWN, VK_F3, 0), CTestPlayer::kHandled);
    EXPECT_EQ(player->lastMessage, UINT(WM_KEYDOWN));
}

TEST_F(PrototypeTest, ANewEffectAndManagerStartEmptyForTheirPlayer)
{
    EXPECT_EQ(effectPrototype->GetEffectPlayer(), player);
    EXPECT_EQ(effectPrototype->GetStartTime(), 0.0f);
    EXPECT_EQ(effectPrototype->GetEndTime(), 0.0f);
    EXPECT_EQ(managerPrototype->GetEffectPlayer(), player);
    EXPECT_EQ(effectPrototype->GetRefCount(), 1);  // the player's, after the factory's release
}

TEST_F(PrototypeTest, ACloneIsANewEffectWithDefaultPropertiesAndTimes)
{
    // The prototype gets values other than the defaults first, so a clone that copied them would
    // fail the checks below.
    effectPrototype->SetStartTime(4);
    effectPrototype->SetEndTime(9);
    effectPrototype->SetProperty("level", "5");

    CEffect* clone = effectPrototype->Clone();

    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, effectPrototype);
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(clone->GetEffectPlayer(), player);
    EXPECT_EQ(clone->GetStartTime(), 0.0f);
    EXPECT_EQ(clone->GetEndTime(), 0.0f);
    // The constructor's default string "0", not the prototype's 5.
    EXPECT_EQ(static_cast<CProbeEffect*>(clone)->Level(), 0.0f);

    clone->SetProperty("level", "2");
    EXPECT_EQ(effectPrototype->Level(), 5.0f);
    clone->Release();
    // Only the clone is gone; the player still holds the prototype.
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(PrototypeTest, EffectsLoadedFromPrototypesAreOwnedByTheLayer)
{
    CLayer* layer = new CLayer(0, 10);
    CEffect* first = LoadEffect(layer, "TEST.FX.PROBE", 0, 5, "1");
    CEffect* second = LoadEffect(layer, "test.fx.probe", 2, 5, "2");
    // An unknown name returns before the layer is touched, so the count below stays at 2.
    EXPECT_EQ(LoadEffect(layer, "test.fx.missing", 0, 5, "3"), nullptr);

    ASSERT_EQ(layer->GetEffectCount(), 2);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetStartTime(), 2.0f);

    layer->Initialize();
    // Time 3 lies in both windows, 0..5 and 2..5, so each effect renders once.
    layer->Render(3, 0.5f);
    std::vector<float> levels;
    for (const Call& call : log.calls)
        levels.push_back(call.level);
    EXPECT_EQ(levels, (std::vector<float>{1, 2, 1, 2}));  // two initializes, then two renders

    // Destroys both effects as well, so first and second must not be used after this.
    layer->Release();
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_EQ(effectPrototype->GetRefCount(), 1);  // the prototype is never touched
}

TEST_F(PrototypeTest, ResourcesAreBuiltByManagerClonesAndFoundByTheirCurrentId)
{
    CResource* five = LoadResource("MAKENUMBER", 5, "9");
    EXPECT_EQ(LoadResource("makeNumber", 6, "-1"), nullptr);  // the manager refuses
    EXPECT_EQ(LoadResource("unknown", 7, "1"), nullptr);

    ASSERT_NE(five, nullptr);
    EXPECT_EQ(player->GetResource(5), five);
    EXPECT_EQ(static_cast<CNumberResource*>(five)->Number(), 9);
    EXPECT_EQ(five->GetRefCount(), 1);
    EXPECT_EQ(five->GetTexture(), nullptr);
    EXPECT_EQ(player->GetResource(6), nullptr);

    // The player compares the id that each resource reports at the time of the lookup, so a
    // changed id takes effect at once without registering again.
    five->SetId(8);
    EXPECT_EQ(player->GetResource(5), nullptr);
    EXPECT_EQ(player->GetResource(8), five);

    int number = 0;
    managerPrototype->GetProperty("number")->GetChannel(0, &number, 0);
    EXPECT_EQ(number, 3);  // the clone's properties were its own
}

TEST_F(PrototypeTest, ReleasingThePlayerRunsItsOwnTeardown)
{
    player->Release();
    // Keeps TearDown from releasing the player again.
    player = nullptr;
    // The manager prototype is not counted, because only probe effects report their destruction to
    // the log.
    EXPECT_EQ(log.destroyed, 1);  // the effect prototype
}

} // namespace
} // namespace EffectsTest
