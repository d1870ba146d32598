// The FMUSIC_* entry points: tracker modules played by libopenmpt.
#include "platform/fmod/SoundSystem.h"
#include "platform/fmod/fmod.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

using OrvaneFmod::CModule;
using OrvaneFmod::CSoundSystem;

namespace {

using Guard = std::lock_guard<std::mutex>;

// Typed like the entry points' return value, so WithModule deduces signed char from the failure
// argument.
constexpr signed char kTrue = 1;
constexpr signed char kFalse = 0;

CSoundSystem& System() { return CSoundSystem::Instance(); }

// Runs `action(system, module)` under the lock, or fails with an invalid-handle error.
template <typename Result, typename Action>
Result WithModule(FMUSIC_MODULE* handle, Result failure, Action action)
{
    CSoundSystem& system = System();
    // The lock is held until the action returns, so no other thread can free the module meanwhile.
    // The mutex is not recursive: an action must not call another FMUSIC function or take the lock
    // itself.
    Guard lock(system.Lock());
    CModule* module = system.FindModule(handle);
    if (!module) {
        system.Fail(FMOD_ERR_INVALID_PARAM);
        return failure;
    }
    return action(system, *module);
}

// A value libopenmpt reports about the module's playback.
template <typename Query>
int ModuleQuery(FMUSIC_MODULE* handle, Query query)
{
    // A bad handle gives -1, because 0 is a real answer for an order, pattern or row.
    return WithModule(handle, -1, [query](CSoundSystem&, CModule& module) { return int(query(module.Handle())); });
}

// A count libopenmpt reports about the module's contents (0 on a bad handle).
template <typename Query>
int ModuleCount(FMUSIC_MODULE* handle, Query query)
{
    return WithModule(handle, 0, [query](CSoundSystem&, CModule& module) { return int(query(module.Handle())); });
}

// The handle is looked up first, but a good and a bad one end alike: the invalid-parameter error
// and 0.
signed char Unsupported(FMUSIC_MODULE* handle)
{
    return WithModule(handle, kFalse, [](CSoundSystem& system, CModule&) {
        system.Fail(FMOD_ERR_INVALID_PARAM);
        return kFalse;
    });
}

FMUSIC_MODULE* LoadModule(const void* data, std::size_t size)
{
    CSoundSystem& system = System();
    {
        // First of two checks. It avoids parsing a module when the system is not running, and the
        // inner block drops the lock before the load.
        Guard lock(system.Lock());
        if (!system.m_Initialised) {
            system.Fail(FMOD_ERR_UNINITIALIZED);
            return nullptr;
        }
    }
    int error = FMOD_ERR_NONE;
    // Parsing can take a while, and holding the lock would block everything else that needs it.
    // The pointer is declared before the guard below, so on a failed return the lock is released
    // before the module is destroyed.
    std::unique_ptr<CModule> module = CModule::Load(data, size, error); // outside the lock
    Guard lock(system.Lock());
    // The system may have been shut down while the lock was free, so its state is tested again. If
    // a module exists here, the shutdown is the reason for failing; otherwise the loader's own
    // error is reported.
    if (!module || !system.m_Initialised) {
        system.Fail(module ? FMOD_ERR_UNINITIALIZED : error);
        return nullptr;
    }
    system.m_Modules.push_back(std::move(module));
    // The handle is the module's address. The list holds owning pointers, so when it grows the
    // pointers move but the modules do not, and handles already given out stay valid.
    return reinterpret_cast<FMUSIC_MODULE*>(system.m_Modules.back().get());
}

} // namespace

extern "C" {

FMUSIC_MODULE* FMUSIC_LoadSongMemory(void* data, int length)
{
    // The length is tested while still signed: -1 converted to size_t would become an enormous
    // size.
    if (!data || length <= 0) {
        CSoundSystem& system = System();
        Guard lock(system.Lock());
        // An uninitialised system takes precedence over the bad arguments in the reported error.
        system.Fail(system.m_Initialised ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_UNINITIALIZED);
        return nullptr;
    }
    return LoadModule(data, std::size_t(length));
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    std::vector<char> bytes;
    if (name) {
        // Read in binary mode and in full before any lock is taken, so slow file access holds
        // nobody up.
        std::ifstream file(name, std::ios::binary);
        if (file)
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A null name, a file that cannot be opened and an empty file all arrive here and report the
    // same error.
    if (bytes.empty()) {
        CSoundSystem& system = System();
        Guard lock(system.Lock());
        system.Fail(system.m_Initialised ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_UNINITIALIZED);
        return nullptr;
    }
    return LoadModule(bytes.data(), bytes.size());
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* handle)
{
    CSoundSystem& system = System();
    // Locals are destroyed in reverse order. Declared before the guard, this pointer outlives it,
    // so the lock is gone by the time the module is destroyed.
    std::unique_ptr<CModule> freed; // destroyed outside the lock
    Guard lock(system.Lock());
    // The handle is compared as an address and not followed, so one that was freed earlier is
    // normally just not found.
    auto found = std::find_if(system.m_Modules.begin(), system.m_Modules.end(), [handle](const auto& m) {
        return reinterpret_cast<FMUSIC_MODULE*>(m.get()) == handle;
    });
    if (found == system.m_Modules.end()) {
        system.Fail(FMOD_ERR_INVALID_PARAM);
        return kFalse;
    }
    // Ownership moves out before the erase; erasing first would destroy the module while the lock
    // is held.
    freed = std::move(*found);
    system.m_Modules.erase(found);
    return kTrue;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* handle)
{
    return WithModule(handle, kFalse, [](CSoundSystem&, CModule& module) {
        module.Play();
        return kTrue;
    });
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* handle)
{
    return WithModule(handle, kFalse, [](CSoundSystem&, CModule& module) {
        module.Stop();
        return kTrue;
    });
}

// Stops the modules but keeps them loaded, so their handles remain usable. With none loaded it
// does nothing and reports no error.
void FMUSIC_StopAllSongs()
{
    CSoundSystem& system = System();
    Guard lock(system.Lock());
    for (auto& module : system.m_Modules)
        module->Stop();
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* handle, signed char pause)
{
    return WithModule(handle, kFalse, [pause](CSoundSystem&, CModule& module) {
        // Any non-zero value pauses. Only the flag changes; the module is not stopped.
        module.m_Paused = pause != 0;
        return kTrue;
    });
}

signed char FMUSIC_GetPaused(FMUSIC_MODULE* handle)
{
    // A bad handle also returns 0, so the result alone does not tell it from a song that is not
    // paused.
    return WithModule(handle, kFalse, [](CSoundSystem&, CModule& module) { return module.m_Paused ? kTrue : kFalse; });
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* handle)
{
    return WithModule(handle, kFalse, [](CSoundSystem&, CModule& module) { return module.IsPlaying() ? kTrue : kFalse; });
}

signed char FMUSIC_IsFinished(FMUSIC_MODULE* handle)
{
    return WithModule(handle, kFalse, [](CSoundSystem&, CModule& module) { return module.IsFinished() ? kTrue : kFalse; });
}

int FMUSIC_GetTime(FMUSIC_MODULE* handle)
{
    // The time depends on the output rate, which is read under the same lock as the module.
    return WithModule(handle, -1, [](CSoundSystem& system, CModule& module) { return module.TimeMs(system.m_Rate); });
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* handle, int volume)
{
    return WithModule(handle, kFalse, [volume](CSoundSystem&, CModule& module) {
        // Out-of-range values are clamped and still count as success: 300 is stored as 256 and -5
        // as 0.
        module.m_MasterVolume = std::clamp(volume, 0, 256);
        return kTrue;
    });
}

// 0..10 (clamped), 1 the song's own tempo; the pitch stays. Above 4 the song plays at 4.
signed char FMUSIC_SetMasterSpeed(FMUSIC_MODULE* handle, float speed)
{
    return WithModule(handle, kFalse, [speed](CSoundSystem&, CModule& module) {
        module.SetMasterSpeed(speed);
        return kTrue;
    });
}

int FMUSIC_GetMasterVolume(FMUSIC_MODULE* handle)
{
    return WithModule(handle, -1, [](CSoundSystem&, CModule& module) { return module.m_MasterVolume; });
}

int FMUSIC_GetType(FMUSIC_MODULE* handle)
{
    // The cast makes WithModule's result type int instead of the enumeration.
    return WithModule(handle, int(FMUSIC_TYPE_NONE), [](CSoundSystem&, CModule& module) { return module.Type(); });
}

const char* FMUSIC_GetName(FMUSIC_MODULE* handle)
{
    // A typed null is needed because WithModule takes its result type from this argument; a bare
    // nullptr would deduce nullptr_t, which cannot carry the name.
    const char* none = nullptr;
    return WithModule(handle, none, [](CSoundSystem&, CModule& module) { return module.Name(); });
}

int FMUSIC_GetOrder(FMUSIC_MODULE* handle) { return ModuleQuery(handle, openmpt_module_get_current_order); }
int FMUSIC_GetPattern(FMUSIC_MODULE* handle) { return ModuleQuery(handle, openmpt_module_get_current_pattern); }
int FMUSIC_GetRow(FMUSIC_MODULE* handle) { return ModuleQuery(handle, openmpt_module_get_current_row); }
// Speed in the tracker sense, the number of ticks per row, and not the factor given to
// FMUSIC_SetMasterSpeed.
int FMUSIC_GetSpeed(FMUSIC_MODULE* handle) { return ModuleQuery(handle, openmpt_module_get_current_speed); }
int FMUSIC_GetBPM(FMUSIC_MODULE* handle) { return ModuleQuery(handle, openmpt_module_get_current_tempo); }
// For these counts a bad handle looks like an empty module, since both give 0.
int FMUSIC_GetNumChannels(FMUSIC_MODULE* handle) { return ModuleCount(handle, openmpt_module_get_num_channels); }
int FMUSIC_GetNumInstruments(FMUSIC_MODULE* handle) { return ModuleCount(handle, openmpt_module_get_num_instruments); }
int FMUSIC_GetNumOrders(FMUSIC_MODULE* handle) { return ModuleCount(handle, openmpt_module_get_num_orders); }
int FMUSIC_GetNumPatterns(FMUSIC_MODULE* handle) { return ModuleCount(handle, openmpt_module_get_num_patterns); }
int FMUSIC_GetNumSamples(FMUSIC_MODULE* handle) { return ModuleCount(handle, openmpt_module_get_num_samples); }

int FMUSIC_GetPatternLength(FMUSIC_MODULE* handle, int orderno)
{
    return WithModule(handle, 0, [orderno](CSoundSystem&, CModule& module) {
        openmpt_module* mod = module.Handle();
        // orderno is a place in the play order and not a pattern number, so it is translated
        // first: if the order list is 5, 2, then orderno 1 asks for the rows of pattern 2. Out of
        // range gives 0 without recording an error.
        if (orderno < 0 || orderno >= openmpt_module_get_num_orders(mod))
            return 0;
        return int(openmpt_module_get_pattern_num_rows(mod, openmpt_module_get_order_pattern(mod, orderno)));
    });
}

// The answer is a constant 0, but going through ModuleCount still records an error for a bad
// handle.
int FMUSIC_GetGlobalVolume(FMUSIC_MODULE* handle) { return ModuleCount(handle, [](openmpt_module*) { return 0; }); }
// The handle is not looked at, so even a bad one records no error.
FSOUND_SAMPLE* FMUSIC_GetSample(FMUSIC_MODULE*, int) { return nullptr; }

signed char FMUSIC_SetOrder(FMUSIC_MODULE* handle, int order)
{
    return WithModule(handle, kFalse, [order](CSoundSystem& system, CModule& module) {
        // Orders count from 0, so with 10 orders the last accepted value is 9. A refused order
        // leaves the position unchanged.
        if (order < 0 || order >= openmpt_module_get_num_orders(module.Handle())) {
            system.Fail(FMOD_ERR_INVALID_PARAM);
            return kFalse;
        }
        openmpt_module_set_position_order_row(module.Handle(), order, 0); // the time goes on
        return kTrue;
    });
}

// This and the next four ignore all arguments but the handle; callbacks passed in are not stored
// and so are not called.
signed char FMUSIC_OptimizeChannels(FMUSIC_MODULE* handle, int, int) { return Unsupported(handle); }
signed char FMUSIC_SetOrderCallback(FMUSIC_MODULE* handle, FMUSIC_CALLBACK, int) { return Unsupported(handle); }
signed char FMUSIC_SetRowCallback(FMUSIC_MODULE* handle, FMUSIC_CALLBACK, int) { return Unsupported(handle); }
signed char FMUSIC_SetZxxCallback(FMUSIC_MODULE* handle, FMUSIC_CALLBACK) { return Unsupported(handle); }
signed char FMUSIC_SetSample(FMUSIC_MODULE* handle, int, FSOUND_SAMPLE*) { return Unsupported(handle); }

signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* handle, float pansep)
{
    return WithModule(handle, kFalse, [pansep](CSoundSystem&, CModule& module) {
        // Maps 0..1 to a whole percentage: 0 is mono, 0.5 gives 50 and 1 gives 100, libopenmpt's
        // normal separation. The cast drops the fraction, so 0.999 gives 99. Values outside the
        // range are clamped without an error.
        int percent = int(std::clamp(pansep, 0.0f, 1.0f) * 100.0f);
        openmpt_module_set_render_param(module.Handle(), OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, percent);
        return kTrue;
    });
}

// Returns 0 whatever is asked and records no error.
signed char FMUSIC_SetReverb(signed char) { return kFalse; }

} // extern "C"
