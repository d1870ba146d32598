#pragma once

namespace OrvaneEngine {

// What every scene update and render call is handed: the number of the pass being drawn, the
// time at which the scene's envelopes are evaluated and the frame time. A plain value.
class CRenderContext {
public:
    CRenderContext(int pass, float time, float delta) : m_Pass(pass), m_Time(time), m_Delta(delta) {}

    // 0 opaque material groups, 1 blended ones, 2 particle emitters. CScene::Render sets it for
    // each of its passes.
    int GetPass() const { return m_Pass; }
    void SetPass(int pass) { m_Pass = pass; }

    // Seconds.
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }

    // Seconds since the previous frame; for node kinds that advance state by steps.
    float GetDelta() const { return m_Delta; }
    void SetDelta(float delta) { m_Delta = delta; }

private:
    int m_Pass;
    float m_Time;
    float m_Delta;
};

} // namespace OrvaneEngine
