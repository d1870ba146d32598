#pragma once

#include "engine/core/Effect.h"
#include "engine/core/EffectPlayer.h"
#include "engine/core/Layer.h"
#include "engine/core/Property.h"
#include "engine/core/Resource.h"
#include "engine/core/ResourceManager.h"

#include <strings.h>

#include <string>
#include <vector>

namespace EffectsTest {

using namespace OrvaneEngine;

// One call that a probe effect received.
struct Call {
    std::string effect;  // the probe's tag
    std::string what;    // "initialize" or "render"
    float time = 0.0f;
    float delta = 0.0f;
    float level = 0.0f;  // the "level" property as the effect saw it during the call
};

// Shared by the probes of one test: what they were asked to do, and how many were destroyed.
struct ProbeLog {
    std::vector<Call> calls;
    int destroyed = 0;

    std::vector<std::string> Effects() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.effect);
        return names;
    }
};

// An effect that records its calls. It declares one float property, "level", as plug-in
// effects declare theirs in the constructor.
class CProbeEffect : public CEffect {
public:
    CProbeEffect(CEffectPlayer* player, ProbeLog* log, std::string tag)
        : CEffect(player), m_Log(log), m_Tag(std::move(tag))
    {
        AddProperty("level", 1, "0", CProperty::TypeFloat);
    }

    const char* GetName() override { return "test.fx.Probe"; }
    CEffect* Clone() override { return new CProbeEffect(GetEffectPlayer(), m_Log, m_Tag); }
    void Initialize() override { m_Log->calls.push_back({m_Tag, "initialize", 0, 0, Level()}); }
    void Render(float time, float delta) override
    {
        m_Log->calls.push_back({m_Tag, "render", time, delta, Level()});
    }

    float Level() const
    {
        float value = -1.0f;
        GetProperty("level")->GetChannel(0, &value, 0);
        return value;
    }

    const std::string& Tag() const { return m_Tag; }
    ProbeLog* Log() const { return m_Log; }

protected:
    ~CProbeEffect() override { ++m_Log->destroyed; }

private:
    ProbeLog* m_Log;
    std::string m_Tag;
};

// A resource with an id and one number of payload.
class CNumberResource : public CResource {
public:
    CNumberResource(int id, int number) : m_Id(id), m_Number(number) {}

    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

    int Number() const { return m_Number; }

private:
    int m_Id;
    int m_Number;
};

// Makes a CNumberResource from its integer property "number"; fails when number is negative.
class CNumberManager : public CResourceManager {
public:
    explicit CNumberManager(CEffectPlayer* player) : CResourceManager(player)
    {
        AddProperty("number", 1, "3", CProperty::TypeInteger);
    }

    const char* GetName() override { return "makeNumber"; }
    CResourceManager* Clone() override { return new CNumberManager(GetEffectPlayer()); }
    CResource* CreateResource(int id) override
    {
        int number = 0;
        GetProperty("number")->GetChannel(0, &number, 0);
        return number < 0 ? nullptr : new CNumberResource(id, number);
    }
};

// An effect player built as the player program builds its own, without opening the device:
// prototype and resource lists with one reference on each entry.
class CTestPlayer : public CEffectPlayer {
public:
    static constexpr LRESULT kHandled = 77;

    LRESULT MessageHandler(HWND, UINT message, WPARAM, LPARAM) override
    {
        lastMessage = message;
        return kHandled;
    }

    CEffect* FindEffect(const char* name) override { return FindByName(m_Effects, name); }
    CResourceManager* FindResourceManager(const char* name) override
    {
        return FindByName(m_Managers, name);
    }
    CResource* GetResource(int id) override
    {
        for (CResource* resource : m_Resources) {
            if (resource->GetId() == id)
                return resource;
        }
        return nullptr;
    }
    CSoundDevice* GetSoundDevice() override { return nullptr; }
    CSound* GetMusic() override { return nullptr; }

    void RegisterEffect(CEffect* prototype) { Keep(m_Effects, prototype); }
    void RegisterManager(CResourceManager* prototype) { Keep(m_Managers, prototype); }
    void AddResource(CResource* resource) { Keep(m_Resources, resource); }

    UINT lastMessage = 0;

protected:
    ~CTestPlayer() override
    {
        ReleaseAll(m_Resources);
        ReleaseAll(m_Managers);
        ReleaseAll(m_Effects);
    }

private:
    template <typename T>
    static T* FindByName(const std::vector<T*>& list, const char* name)
    {
        for (T* item : list) {
            if (strcasecmp(item->GetName(), name) == 0)
                return item;
        }
        return nullptr;
    }
    template <typename T>
    static void Keep(std::vector<T*>& list, T* item)
    {
        item->AddRef();
        list.push_back(item);
    }
    template <typename T>
    static void ReleaseAll(std::vector<T*>& list)
    {
        for (T* item : list)
            item->Release();
        list.clear();
    }

    std::vector<CEffect*> m_Effects;
    std::vector<CResourceManager*> m_Managers;
    std::vector<CResource*> m_Resources;
};

} // namespace EffectsTest
