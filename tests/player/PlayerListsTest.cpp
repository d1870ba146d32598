// The player's lists and lookups: references taken and released, first match wins, letter
// case ignored for names, resources found by their current id.
#include "tests/player/PlayerTestSupport.h"

namespace PlayerTest {
namespace {

// Objects that count how many of them are alive.
int g_Alive = 0;

// A minimal effect with nothing but a name to be looked up by. Constructor and destructor keep
// g_Alive in step, so a reference too many shows up as an object left over.
class CNamedEffect : public CEffect {
public:
    CNamedEffect(const char* name) : CEffect(nullptr), m_Name(name) { ++g_Alive; }
    const char* GetName() override { return m_Name; }
    // A clone counts as another living object, so whoever asks for one has to release it.
    CEffect* Clone() override { return new CNamedEffect(m_Name); }
    void Initialize() override {}
    void Render(float, float) override {}

protected:
    // Protected, so a test cannot delete the object or put it on the stack; it goes away through
    // Release.
    ~CNamedEffect() override { --g_Alive; }

private:
    // The pointer is kept, not the text, so the string must outlive the object. The tests pass
    // literals.
    const char* m_Name;
};

class CNamedManager : public CResourceManager {
public:
    CNamedManager(const char* name) : CResourceManager(nullptr), m_Name(name) { ++g_Alive; }
    const char* GetName() override { return m_Name; }
    CResourceManager* Clone() override { return new CNamedManager(m_Name); }
    CResource* CreateResource(int) override { return nullptr; }

protected:
    ~CNamedManager() override { --g_Alive; }

private:
    const char* m_Name;
};

// The id can change after the resource is listed, which lets a test check that lookups read GetId
// afresh instead of remembering the id from the append.
class CNumberedResource : public CResource {
public:
    CNumberedResource(int id) : m_Id(id) { ++g_Alive; }
    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

protected:
    ~CNumberedResource() override { --g_Alive; }

private:
    int m_Id;
};

// Uses a bare CPlayer with no script, window or timer behind it, so the lists are tested on their
// own.
class PlayerListsTest : public ::testing::Test {
protected:
    void SetUp() override { g_Alive = 0; }
    void TearDown() override
    {
        // The player must go before the count is read. As a member it would otherwise be destroyed
        // after TearDown, and the objects it holds would be reported as left alive.
        m_Player.reset();
        EXPECT_EQ(g_Alive, 0) << "the teardown left objects alive";
    }

    PlayerPtr m_Player{new CPlayer()};
};

TEST_F(PlayerListsTest, StartsEmpty)
{
    EXPECT_EQ(m_Player->GetLayerCount(), 0);
    EXPECT_EQ(m_Player->GetEffectCount(), 0);
    EXPECT_EQ(m_Player->GetManagerCount(), 0);
    EXPECT_EQ(m_Player->GetResourceCount(), 0);
    EXPECT_EQ(m_Player->GetModuleCount(), 0);
    EXPECT_EQ(m_Player->GetTimer(), nullptr);
    EXPECT_EQ(m_Player->GetDebugFont(), nullptr);
    EXPECT_EQ(m_Player->GetTime(), 0.0f);
    EXPECT_FALSE(m_Player->IsQuitting());
    EXPECT_EQ(m_Player->GetTimelineEnd(), 0.0f);
    // -1 stands for no time limit until a script sets one.
    EXPECT_EQ(m_Player->GetMaxTime(), -1.0f);
    EXPECT_EQ(m_Player->FindEffect("anything"), nullptr);
    EXPECT_EQ(m_Player->FindResourceManager("anything"), nullptr);
    EXPECT_EQ(m_Player->GetResource(0), nullptr);
    EXPECT_EQ(m_Player->GetLayer(0), nullptr);
    EXPECT_EQ(m_Player->GetInstance(), nullptr);
}

TEST_F(PlayerListsTest, AppendsKeepOrderAndTakeReferences)
{
    CLayer* first = new CLayer(0, 1);
    CLayer* second = new CLayer(1, 2);
    m_Player->AppendLayer(first);
    m_Player->AppendLayer(second);
    // Null is ignored rather than stored: the count below stays 2.
    m_Player->AppendLayer(nullptr);
    ASSERT_EQ(m_Player->GetLayerCount(), 2);
    EXPECT_EQ(m_Player->GetLayer(0), first);
    EXPECT_EQ(m_Player->GetLayer(1), second);
    // The index just past the end and a negative one both answer null, so callers may probe
    // without checking the count.
    EXPECT_EQ(m_Player->GetLayer(2), nullptr);
    EXPECT_EQ(m_Player->GetLayer(-1), nullptr);
    // AddRef answers the count before it: the creator's and the player's.
    EXPECT_EQ(first->AddRef(), 2);
    first->Release();
    // The first Release undid the AddRef used as a probe; this one gives up the creator's
    // reference and leaves the player's.
    first->Release();
    second->Release();

    CEffect* effect = new CNamedEffect("fx");
    m_Player->AppendEffect(effect);
    m_Player->AppendEffect(nullptr);
    EXPECT_EQ(effect->AddRef(), 2);
    effect->Release();
    effect->Release();

    CResourceManager* manager = new CNamedManager("manager");
    m_Player->AppendManager(manager);
    m_Player->AppendManager(nullptr);
    EXPECT_EQ(manager->AddRef(), 2);
    manager->Release();
    manager->Release();

    // The resource list takes over the creation reference.
    CResource* resource = new CNumberedResource(3);
    m_Player->AppendResource(resource);
    m_Player->AppendResource(nullptr);
    // The answer is 1, not 2 as for the other lists, because appending added no reference. One
    // Release undoes the probe; a second would take away the reference the player relies on.
    EXPECT_EQ(resource->AddRef(), 1);
    resource->Release();

    m_Player->AppendModule(nullptr);
    EXPECT_EQ(m_Player->GetEffectCount(), 1);
    EXPECT_EQ(m_Player->GetManagerCount(), 1);
    EXPECT_EQ(m_Player->GetResourceCount(), 1);
    EXPECT_EQ(m_Player->GetModuleCount(), 0);
    // Effect, manager and resource. Layers do not take part in the count.
    EXPECT_EQ(g_Alive, 3);
}

TEST_F(PlayerListsTest, NamesAreFoundIgnoringCaseFirstRegisteredFirst)
{
    CEffect* effects[] = {new CNamedEffect("std.fx.image"), new CNamedEffect("STD.FX.Image"),
                          new CNamedEffect("other")};
    for (CEffect* effect : effects) {
        m_Player->AppendEffect(effect);
        // From here the player's reference keeps the effect alive, so the pointers in the array
        // stay valid for the comparisons below.
        effect->Release();
    }
    CResourceManager* managers[] = {new CNamedManager("loadImage"), new CNamedManager("LOADIMAGE")};
    for (CResourceManager* manager : managers) {
        m_Player->AppendManager(manager);
        manager->Release();
    }

    EXPECT_EQ(m_Player->FindEffect("Std.Fx.IMAGE"), effects[0]);
    EXPECT_EQ(m_Player->FindEffect("OTHER"), effects[2]);
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(m_Player->FindEffect("std.fx.imag"), nullptr);
    EXPECT_EQ(m_Player->FindEffect(""), nullptr);
    EXPECT_EQ(m_Player->FindEffect(nullptr), nullptr);
    EXPECT_EQ(m_Player->FindResourceManager("loadimage"), managers[0]);
    EXPECT_EQ(m_Player->FindResourceManager("createScreen"), nullptr);
}

TEST_F(PlayerListsTest, ResourcesAreFoundByTheirCurrentIdFirstCreatedFirst)
{
    // Id 1 appears twice to show which one wins, and -4 shows that a negative id is an ordinary
    // id, not an error mark.
    CResource* resources[] = {new CNumberedResource(1), new CNumberedResource(2),
                              new CNumberedResource(1), new CNumberedResource(-4)};
    // No Release follows, unlike for effects and managers, since the list now owns the creation
    // reference.
    for (CResource* resource : resources)
        m_Player->AppendResource(resource);

    EXPECT_EQ(m_Player->GetResource(1), resources[0]);
    EXPECT_EQ(m_Player->GetResource(2), resources[1]);
    EXPECT_EQ(m_Player->GetResource(-4), resources[3]);
    EXPECT_EQ(m_Player->GetResource(3), nullptr);

    // A swap changes ids: the lookups follow.
    resources[0]->SetId(2);
    resources[1]->SetId(1);
    // The ids now read 2, 1, 1, -4. Two resources carry id 1, and the one earlier in the list is
    // found.
    EXPECT_EQ(m_Player->GetResource(1), resources[1]);
    EXPECT_EQ(m_Player->GetResource(2), resources[0]);
    // GetResourceAt goes by position, not by id, so the swap does not affect it: position 3 holds
    // the resource with id -4.
    EXPECT_EQ(m_Player->GetResourceAt(3), resources[3]);
    EXPECT_EQ(m_Player->GetResourceAt(4), nullptr);
}

// A player that was never started has no timer. Seeking, pausing and drawing must then return
// without touching it, and the requested 5 seconds are not stored.
TEST_F(PlayerListsTest, WithoutTimerKeysAndFramesDoNothing)
{
    m_Player->Seek(5.0f);
    m_Player->TogglePause();
    m_Player->RenderFrame();
    EXPECT_EQ(m_Player->GetTime(), 0.0f);
    EXPECT_EQ(m_Player->GetTimer(), nullptr);
    EXPECT_FALSE(m_Player->IsQuitting());
}

} // namespace
} // namespace PlayerTest
