// Test prototypes and a fixture for the script readers: a CPlayer constructed without Init (no
// window, no device) with test prototypes registered through the same append helpers the plug-in
// loader uses, so no plug-in file is needed.
#pragma once

#include "player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ScriptTest {

using namespace OrvaneEngine;

// How many test objects live, shared by the prototypes of one test and all their clones.
struct Census {
    int effects = 0;
    int managers = 0;
    int resources = 0;
    int managerClones = 0;
};

// An effect kind with one property of each sort: "color" 4 floats, "count" an integer,
// "label" a string, "level" a float.
class CShapeEffect : public CEffect {
public:
    CShapeEffect(CEffectPlayer* player, Census* census, const char* name)
        : CEffect(player), m_Census(census), m_Name(name)
    {
        ++m_Census->effects;
        AddProperty("color", 4, "0.5,0.5,0.5,0.5", CProperty::TypeFloat);
        AddProperty("count", 1, "7", CProperty::TypeInteger);
        AddProperty("label", 1, "none", CProperty::TypeString);
        AddProperty("level", 1, "0", CProperty::TypeFloat);
    }

    const char* GetName() override { return m_Name.c_str(); }
    CEffect* Clone() override
    {
        return new CShapeEffect(GetEffectPlayer(), m_Census, m_Name.c_str());
    }
    void Initialize() override {}
    void Render(float, float) override {}

protected:
    ~CShapeEffect() override { --m_Census->effects; }

private:
    Census* m_Census;
    std::string m_Name;
};

// An effect kind whose Clone fails.
class CBrokenEffect : public CEffect {
public:
    explicit CBrokenEffect(CEffectPlayer* player) : CEffect(player) {}
    const char* GetName() override { return "test.fx.broken"; }
    CEffect* Clone() override { return nullptr; }
    void Initialize() override {}
    void Render(float, float) override {}
};

// What a record manager's properties held when CreateResource ran.
class CRecordResource : public CResource {
public:
    CRecordResource(Census* census, int id, int number, std::string name, float scale)
        : m_Census(census), m_Id(id), m_Number(number), m_Name(std::move(name)), m_Scale(scale)
    {
        ++m_Census->resources;
    }

    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

    int Number() const { return m_Number; }
    const std::string& Name() const { return m_Name; }
    float Scale() const { return m_Scale; }

protected:
    ~CRecordResource() override { --m_Census->resources; }

private:
    Census* m_Census;
    int m_Id;
    int m_Number;
    std::string m_Name;
    float m_Scale;
};

// "makeRecord": properties "number" (integer, 1), "name" (string) and "scale" (float, 1.0);
// CreateResource fails when number is negative.
class CRecordManager : public CResourceManager {
public:
    CRecordManager(CEffectPlayer* player, Census* census)
        : CResourceManager(player), m_Census(census)
    {
        ++m_Census->managers;
        AddProperty("number", 1, "1", CProperty::TypeInteger);
        AddProperty("name", 1, "unnamed", CProperty::TypeString);
        AddProperty("scale", 1, "1.0", CProperty::TypeFloat);
    }

    const char* GetName() override { return "makeRecord"; }
    CResourceManager* Clone() override
    {
        ++m_Census->managerClones;
        return new CRecordManager(GetEffectPlayer(), m_Census);
    }
    CResource* CreateResource(int id) override
    {
        int number = 0;
        char name[64];
        float scale = 0.0f;
        GetProperty("number")->GetChannel(0, &number, 0);
        GetProperty("name")->GetChannel(0, name, sizeof name);
        GetProperty("scale")->GetChannel(0, &scale, 0);
        if (number < 0)
            return nullptr;
        return new CRecordResource(m_Census, id, number, name, scale);
    }

protected:
    ~CRecordManager() override { --m_Census->managers; }

private:
    Census* m_Census;
};

struct ReleasePlayer {
    void operator()(CPlayer* player) const { player->Release(); }
};

// A player with the prototypes "test.fx.shape", "test.fx.other", "test.fx.broken" and
// "makeRecord" registered as the plug-in loader registers them.
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The script in a buffer of exactly its length (no terminating zero).
    bool LoadTimeline(const std::string& script);
    bool ReadConfig(const std::string& script);

    // Borrowed objects of the player's lists; the test fails when one is missing.
    CLayer* Layer(int index) const;
    CEffect* Effect(int layer, int index) const;
    CRecordResource* Resource(int index) const;

    // The channel of an effect's property as a float / integer / text after Eval(time).
    static float FloatChannel(CEffect* effect, const char* property, int channel,
                              float time = 0.0f);
    static int IntegerChannel(CEffect* effect, const char* property);
    static std::string TextChannel(CEffect* effect, const char* property);

    Census m_Census;
    CPlayer* m_Player = nullptr;
};

// A buffer holding the text without a terminating zero, so that a read past it is caught by the
// address sanitizer.
std::vector<char> Unterminated(const std::string& text);

// <OrvaneScript><demo>body</demo></OrvaneScript>
std::string Demo(const std::string& body);

} // namespace ScriptTest
