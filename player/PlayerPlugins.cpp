#include "player/Player.h"

#include <strings.h>

namespace OrvaneEngine {

namespace {

// The exports of a plug-in, C linkage and undecorated names.
typedef int (*CountFunction)();
typedef const char* (*DescFunction)(int index);
typedef CEffect* (*CreateEffectFunction)(CEffectPlayer* player, int index);
typedef CResourceManager* (*CreateManagerFunction)(CEffectPlayer* player, int index);

} // namespace

void CPlayer::LoadPlugins()
{
    std::string prefix = m_PluginDirectory;
    if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\')
        prefix += '/';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((prefix + "*.fx").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        HMODULE module = LoadLibraryA((prefix + found.cFileName).c_str());
        if (module)
            BindPlugin(module, found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Keeps a loaded library that carries the plug-in marker, takes the hooks when it is the main
// library and registers one prototype per effect and manager kind. The counts are asked again
// after every index.
void CPlayer::BindPlugin(HMODULE module, const char* fileName)
{
    if (!GetProcAddress(module, "OrvanePluginDummy")) {
        FreeLibrary(module);
        return;
    }
    auto getPluginCount = OrvProcCast<CountFunction>(GetProcAddress(module, "GetPluginCount"));
    auto getPluginDesc = OrvProcCast<DescFunction>(GetProcAddress(module, "GetPluginDesc"));
    auto createPlugin =
        OrvProcCast<CreateEffectFunction>(GetProcAddress(module, "CreatePlugin"));
    auto getManagerCount =
        OrvProcCast<CountFunction>(GetProcAddress(module, "GetResourceManagerCount"));
    auto createManager =
        OrvProcCast<CreateManagerFunction>(GetProcAddress(module, "CreateResourceManager"));

    const char* mainLibrary = m_Config.mainLibrary;
    if (mainLibrary && strcasecmp(fileName, mainLibrary) == 0) {
        m_InitEffectHook = OrvProcCast<InitEffectHook>(GetProcAddress(module, "InitEffect"));
        m_InitPlayerHook = OrvProcCast<InitPlayerHook>(GetProcAddress(module, "InitPlayer"));
        m_ExitPlayerHook = OrvProcCast<ExitPlayerHook>(GetProcAddress(module, "ExitPlayer"));
    }

    // GetPluginDesc is never called, but a plug-in without it offers no effects.
    if (getPluginCount && getPluginDesc && createPlugin) {
        for (int index = 0; index < getPluginCount(); ++index) {
            CEffect* effect = createPlugin(this, index);
            if (effect) {
                AppendEffect(effect);
                effect->Release();
            }
        }
    }
    if (getManagerCount && createManager) {
        for (int index = 0; index < getManagerCount(); ++index) {
            CResourceManager* manager = createManager(this, index);
            if (manager) {
                AppendManager(manager);
                manager->Release();
            }
        }
    }
    AppendModule(module);
}

} // namespace OrvaneEngine
