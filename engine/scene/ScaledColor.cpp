#include "engine/scene/ScaledColor.h"

namespace OrvaneEngine {

CScaledColor::CScaledColor()
{
    m_Intensity = 1.0f;
}

CScaledColor::~CScaledColor() = default;

void CScaledColor::SetColor(D3DXCOLOR* color)
{
    if (color)
        *static_cast<D3DXCOLOR*>(m_Color) = *color;
}

void CScaledColor::EvalColor(float time)
{
    m_Color.Eval(time);
    m_Intensity.Eval(time);
}

D3DCOLOR CScaledColor::DeviceColor()
{
    // D3DXCOLOR's packing clamps each channel and rounds to nearest.
    return D3DCOLOR(*m_Color * m_Intensity);
}

} // namespace OrvaneEngine
