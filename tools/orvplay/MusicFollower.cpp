#include "tools/orvplay/MusicFollower.h"

#include "engine/orvcore.h"

namespace OrvanePlay {

namespace {

// A jump to before this is a jump to the start, where a module starts again in step.
constexpr float START_WINDOW = 0.001f;

} // namespace

void CMusicFollower::Start(OrvaneEngine::CSound* music, bool isModule, float time, bool running)
{
    m_Music = music;
    m_IsModule = isModule;
    m_Playing = false;
    if (!m_Music)
        return;
    m_Music->Play();
    m_Music->SetVolume(1.0f);
    m_Playing = true;
    Jump(time);
    if (!running)
        SetRunning(false, time);
}

void CMusicFollower::Jump(float time)
{
    if (!m_Music)
        return;
    if (!m_IsModule) {
        m_Music->SetPosition(time * 1000.0f);
        return;
    }
    if (time < START_WINDOW) {
        m_Music->Stop();
        m_Music->Play();
        if (!m_Playing)
            m_Music->Pause();
    }
}

void CMusicFollower::SetRunning(bool running, float time)
{
    if (!m_Music || running == m_Playing)
        return;
    m_Playing = running;
    if (running) {
        m_Music->Play();
        Jump(time);
    } else {
        m_Music->Pause();
    }
}

} // namespace OrvanePlay
