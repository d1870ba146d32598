#include "tools/orvplay/MusicFollower.h"

#include "engine/orvcore.h"

namespace OrvanePlay {

namespace {

// Orders are written down only past the latest song time known, by more than this (the same
// change seen again after a jump back is not a new one).
constexpr float SAME_TIME = 0.001f;
// Room for the orders of a long song, so that frames do not allocate.
constexpr std::size_t ORDERS_RESERVED = 512;

} // namespace

void CMusicFollower::Start(OrvaneEngine::CSound* music, bool isModule, float time, bool running,
                           float speed)
{
    m_Music = music;
    m_IsModule = isModule;
    m_Playing = false;
    m_Speed = speed;
    m_Offset = 0.0f;
    m_LastOrder = -1;
    m_Orders.clear();
    m_Orders.reserve(ORDERS_RESERVED);
    if (!m_Music)
        return;
    m_Music->Play();
    m_Music->SetVolume(1.0f);
    m_Music->SetSpeed(m_Speed);
    m_Playing = true;
    Jump(time);
    if (!running)
        SetRunning(false, time);
}

void CMusicFollower::Jump(float time)
{
    if (!m_Music)
        return;
    if (m_IsModule)
        RestartModule(time);
    else
        m_Music->SetPosition(time * 1000.0f);
}

// Played again from the start (Play only resumes a paused module), then moved to the order.
void CMusicFollower::RestartModule(float time)
{
    int order = 0;
    const float start = OrderStartFor(time, order);
    if (!m_Playing)
        m_Music->Play();
    m_Music->Stop();
    m_Music->Play();
    if (order > 0)
        m_Music->SetOrder(order);
    m_Music->SetSpeed(m_Speed);
    if (!m_Playing)
        m_Music->Pause();
    m_Offset = time - start;
    m_LastOrder = order;
}

float CMusicFollower::OrderStartFor(float time, int& order) const
{
    order = 0;
    float start = 0.0f;
    for (const SOrderStart& known : m_Orders) {
        if (known.songTime > time)
            break;
        order = known.order;
        start = known.songTime;
    }
    return start;
}

void CMusicFollower::SetRunning(bool running, float time)
{
    if (!m_Music || running == m_Playing)
        return;
    m_Playing = running;
    if (!running) {
        m_Music->Pause();
        return;
    }
    m_Music->Play();
    if (!m_IsModule)
        m_Music->SetPosition(time * 1000.0f);
}

void CMusicFollower::SetSpeed(float speed)
{
    m_Speed = speed;
    if (m_Music)
        m_Music->SetSpeed(speed);
}

void CMusicFollower::Update(float time)
{
    if (!m_Music || !m_IsModule || !m_Playing)
        return;
    const int order = m_Music->GetOrder();
    if (order == m_LastOrder || order < 0)
        return;
    m_LastOrder = order;
    const float songTime = time - m_Offset;
    const float known = m_Orders.empty() ? 0.0f : m_Orders.back().songTime;
    if (songTime > known + SAME_TIME)
        m_Orders.push_back({songTime, order});
}

} // namespace OrvanePlay
