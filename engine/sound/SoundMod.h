#pragma once

#include "engine/sound/Sound.h"
#include "platform/fmod/fmod.h"

namespace OrvaneEngine {

// A tracker module, loaded from memory by the sound library and played by its module player.
// A module does not seek (SetPosition only reports the position) and reports no length; it
// moves by orders instead.
class CSoundMod : public CSound {
public:
    CSoundMod();
    CSoundMod(const CSoundMod&) = delete;
    CSoundMod& operator=(const CSoundMod&) = delete;

    bool Load(const char* name) override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    float GetPosition() override;
    float SetPosition(float milliseconds) override;
    float GetSize() override;
    float GetVolume() override;
    float SetVolume(float volume) override;
    float SetSpeed(float speed) override;
    int GetOrder() override;
    bool SetOrder(int order) override;

protected:
    // Stops and frees the module when its device is still the active one.
    ~CSoundMod() override;

private:
    // Stops and frees the module in the library; a module of an earlier session is only forgotten.
    void Drop();

    FMUSIC_MODULE* m_Module;
};

} // namespace OrvaneEngine
