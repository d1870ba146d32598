// The parts of the player's test plug-ins. Each plug-in module (tests/modules/player_*.cpp)
// exports the entry points it wants and forwards them here.
//
// Everything a plug-in does is appended as a line to "player_log.txt" in the current directory,
// prefixed with the file name the module was loaded from ("demo.fx Initialize test.effect"), so
// one module copied under several names tells its copies apart, and the log outlives the module.
//
// Everything here has internal linkage: several of these modules are loaded at once.
#pragma once

#include "engine/orvcore.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace OrvaneEngine;

int g_Anchor;

// The bare file name this module was loaded from.
inline std::string ModuleFileName()
{
    Dl_info info;
    if (!dladdr(&g_Anchor, &info) || !info.dli_fname)
        return "?";
    const char* slash = std::strrchr(info.dli_fname, '/');
    return slash ? slash + 1 : info.dli_fname;
}

inline __attribute__((format(printf, 1, 2))) void Log(const char* format, ...)
{
    FILE* file = std::fopen("player_log.txt", "a");
    if (!file)
        return;
    std::fprintf(file, "%s ", ModuleFileName().c_str());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}

inline std::string StringProperty(CPropertyContainer* container, const char* name)
{
    char text[256] = {};
    if (CProperty* property = container->GetProperty(name))
        property->GetChannel(0, text, sizeof(text));
    return text;
}

inline float FloatProperty(CPropertyContainer* container, const char* name)
{
    float value = 0.0f;
    if (CProperty* property = container->GetProperty(name))
        property->GetChannel(0, &value, sizeof(value));
    return value;
}

inline const char* Role(bool prototype)
{
    return prototype ? "prototype" : "clone";
}

class CTestResource : public CResource {
public:
    CTestResource(int id) : m_Id(id) {}

    IDirect3DTexture8* GetTexture() override { return nullptr; }
    int GetType() override { return 0; }
    int GetId() override { return m_Id; }
    void SetId(int id) override { m_Id = id; }

protected:
    ~CTestResource() override { Log("~Resource %d", m_Id); }

private:
    int m_Id;
};

// Properties: "file", a file the resource reads through CFile (from the archive when one is
// installed): the resource is made only when it opens. "text", logged with the creation.
class CTestManager : public CResourceManager {
public:
    CTestManager(CEffectPlayer* player, const char* name, bool prototype)
        : CResourceManager(player), m_Name(name), m_Prototype(prototype)
    {
        AddProperty("file", 1, "", CProperty::TypeString);
        AddProperty("text", 1, "", CProperty::TypeString);
    }

    const char* GetName() override { return m_Name.c_str(); }

    CResourceManager* Clone() override
    {
        Log("Clone %s", m_Name.c_str());
        return new CTestManager(GetEffectPlayer(), m_Name.c_str(), false);
    }

    CResource* CreateResource(int id) override
    {
        const std::string file = StringProperty(this, "file");
        std::string content;
        if (!file.empty()) {
            CFile* stream = new CFile();
            const bool opened =
                stream->Create(file.c_str(), CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS);
            if (opened) {
                DWORD size = 0;
                char* data = static_cast<char*>(stream->Load(&size));
                if (data)
                    content.assign(data, size);
                delete[] data;
            }
            stream->Release();
            if (!opened) {
                Log("CreateResource %d failed", id);
                return nullptr;
            }
        }
        Log("CreateResource %d text=%s content=%s archive=%d", id,
            StringProperty(this, "text").c_str(), content.c_str(), CFile::GetArchive() != nullptr);
        return new CTestResource(id);
    }

protected:
    ~CTestManager() override { Log("~Manager %s %s", m_Name.c_str(), Role(m_Prototype)); }

private:
    std::string m_Name;
    bool m_Prototype;
};

// Properties: "color", a D3DCOLOR in hexadecimal that Render clears the target to; "quitat",
// the effect time from which Render posts an Escape key to the device's window (below 0:
// never); "module", the file name of the module that made the effect.
class CTestEffect : public CEffect {
public:
    CTestEffect(CEffectPlayer* player, const char* name, bool prototype)
        : CEffect(player), m_Name(name), m_Prototype(prototype)
    {
        AddProperty("color", 1, "", CProperty::TypeString);
        AddProperty("quitat", 1, "-1", CProperty::TypeFloat);
        AddProperty("module", 1, ModuleFileName().c_str(), CProperty::TypeString);
    }

    const char* GetName() override { return m_Name.c_str(); }

    CEffect* Clone() override
    {
        Log("Clone %s", m_Name.c_str());
        return new CTestEffect(GetEffectPlayer(), m_Name.c_str(), false);
    }

    void Initialize() override { Log("Initialize %s", m_Name.c_str()); }

    void Render(float time, float delta) override
    {
        Log("Render %s %.4f %.4f", m_Name.c_str(), time, delta);
        IDirect3DDevice8* device = CRenderDevice::GetDirect3DDevice();
        const std::string colour = StringProperty(this, "color");
        if (device && !colour.empty()) {
            const D3DCOLOR value = static_cast<D3DCOLOR>(std::strtoul(colour.c_str(), nullptr, 16));
            device->Clear(0, nullptr, D3DCLEAR_TARGET, value, 1.0f, 0);
        }
        const float quitAt = FloatProperty(this, "quitat");
        if (device && quitAt >= 0.0f && time >= quitAt) {
            D3DDEVICE_CREATION_PARAMETERS creation{};
            device->GetCreationParameters(&creation);
            PostMessageA(creation.hFocusWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    }

protected:
    ~CTestEffect() override { Log("~Effect %s %s", m_Name.c_str(), Role(m_Prototype)); }

private:
    std::string m_Name;
    bool m_Prototype;
};

// The shared bodies of the entry points. names lists the kinds by index; a null entry makes
// the factory answer null for that index.
inline int CountKinds(const char* what, int count)
{
    Log("%s", what);
    return count;
}

inline CEffect* CreateEffect(CEffectPlayer* player, int index, const char* const* names,
                             int count)
{
    Log("CreatePlugin %d device=%d archive=%d", index,
        CRenderDevice::GetDirect3DDevice() != nullptr, CFile::GetArchive() != nullptr);
    if (index < 0 || index >= count || !names[index])
        return nullptr;
    return new CTestEffect(player, names[index], true);
}

inline CResourceManager* CreateManager(CEffectPlayer* player, int index,
                                       const char* const* names, int count)
{
    Log("CreateResourceManager %d", index);
    if (index < 0 || index >= count || !names[index])
        return nullptr;
    return new CTestManager(player, names[index], true);
}

inline const char* Describe(int index, const char* const* names, int count)
{
    return index >= 0 && index < count ? names[index] : nullptr;
}

__attribute__((constructor)) void LogLoad()
{
    Log("load");
}

__attribute__((destructor)) void LogUnload()
{
    Log("unload");
}

} // namespace
