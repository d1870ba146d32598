/*
 * Sets up a player holding four test prototypes, feeds it scripts and reads back what they built.
 * SetUp drops its own references once the prototypes are registered, so the single Release in
 * TearDown has to bring the counts of living objects back to zero. The loaders hand over the exact
 * bytes of a script. The lookups and channel readers turn a missing object into a test failure or
 * a marker value instead of a crash.
 */
#include "tests/player_script/ScriptTestSupport.h"

namespace ScriptTest {

void ScriptFixture::SetUp()
{
    m_Player = new CPlayer();
    // CBrokenEffect keeps no census, so only two effects are counted after SetUp.
    CEffect* prototypes[] = {
        new CShapeEffect(m_Player, &m_Census, "test.fx.shape"),
        new CShapeEffect(m_Player, &m_Census, "test.fx.other"),
        new CBrokenEffect(m_Player),
    };
    for (CEffect* prototype : prototypes) {
        m_Player->AppendEffect(prototype);
        prototype->Release();
    }
    CResourceManager* manager = new CRecordManager(m_Player, &m_Census);
    m_Player->AppendManager(manager);
    manager->Release();
}

void ScriptFixture::TearDown()
{
    // Destructors do the counting down, so the player must go before the counts are read.
    m_Player->Release();
    // Every clone, resource and prototype went with the player, none twice.
    EXPECT_EQ(m_Census.effects, 0);
    EXPECT_EQ(m_Census.managers, 0);
    EXPECT_EQ(m_Census.resources, 0);
}

bool ScriptFixture::LoadTimeline(const std::string& script)
{
    // The buffer dies on return, so nothing the player keeps may point into it.
    const std::vector<char> buffer = Unterminated(script);
    return m_Player->LoadTimeline(buffer.data(), static_cast<DWORD>(buffer.size()));
}

bool ScriptFixture::ReadConfig(const std::string& script)
{
    const std::vector<char> buffer = Unterminated(script);
    return m_Player->ReadConfig(buffer.data(), static_cast<DWORD>(buffer.size()));
}

CLayer* ScriptFixture::Layer(int index) const
{
    CLayer* layer = m_Player->GetLayer(index);
    EXPECT_NE(layer, nullptr) << "no layer " << index;
    return layer;
}

CEffect* ScriptFixture::Effect(int layer, int index) const
{
    CLayer* owner = Layer(layer);
    CEffect* effect = owner ? owner->GetEffect(index) : nullptr;
    EXPECT_NE(effect, nullptr) << "no effect " << index << " in layer " << layer;
    return effect;
}

CRecordResource* ScriptFixture::Resource(int index) const
{
    // The unchecked cast holds because CRecordManager is the only manager registered here.
    auto* resource = static_cast<CRecordResource*>(m_Player->GetResourceAt(index));
    EXPECT_NE(resource, nullptr) << "no resource " << index;
    return resource;
}

float ScriptFixture::FloatChannel(CEffect* effect, const char* property, int channel, float time)
{
    float value = -12345.0f;
    if (effect && effect->GetProperty(property)) {
        // Animated channels get their value for this time from Eval, so it must precede
        // GetChannel.
        effect->Eval(time);
        effect->GetProperty(property)->GetChannel(channel, &value, 0);
    }
    return value;
}

int ScriptFixture::IntegerChannel(CEffect* effect, const char* property)
{
    int value = -12345;
    if (effect && effect->GetProperty(property))
        effect->GetProperty(property)->GetChannel(0, &value, 0);
    return value;
}

std::string ScriptFixture::TextChannel(CEffect* effect, const char* property)
{
    char text[128] = "<missing>";
    if (effect && effect->GetProperty(property))
        effect->GetProperty(property)->GetChannel(0, text, sizeof text);
    return text;
}

std::vector<char> Unterminated(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

std::string Demo(const std::string& body)
{
    return "<OrvaneScript><demo>" + body + "</demo></OrvaneScript>";
}

} // namespace ScriptTest
