/*
 * Turns the state of a draw into a current GL program with matching uniform values. Prepare
 * derives a key and, when it differs from the last one, asks ProgramFor, which searches the map or
 * builds and stores a program. Use then makes it current, through the device's callback or
 * directly, and the uniforms are updated.
 */
#include "platform/d3d8/FixedFunctionCache.h"

#include "platform/d3d8/FixedFunctionShader.h"

#include <epoxy/gl.h>

namespace OrvaneD3d8 {

FixedFunctionCache::FixedFunctionCache(UseProgramFunction useProgram, void* context)
    : m_UseProgram(useProgram), m_UseProgramContext(context)
{
}

FixedFunctionCache::~FixedFunctionCache() = default;

const FixedFunctionProgram& FixedFunctionCache::Prepare(const DeviceState& state, DWORD fvf,
                                                        const FixedFunctionTarget& target,
                                                        D3DPRIMITIVETYPE primitive)
{
    const FixedFunctionKey key = FixedFunctionKey::FromState(state, fvf, primitive == D3DPT_POINTLIST);
    // The null check covers the first draw, when m_LastKey is still a default key that could
    // compare equal.
    if (m_LastProgram == nullptr || key != m_LastKey) {
        m_LastProgram = &ProgramFor(key);
        m_LastKey = key;
    }
    Use(m_LastProgram->Id());
    // Pass the program's own key, not the draw's: after a fallback they differ, and the uniforms
    // must suit the program in use.
    m_Uniforms.Update(state, m_LastProgram->Key(), target);
    return *m_LastProgram;
}

const FixedFunctionProgram& FixedFunctionCache::ProgramFor(const FixedFunctionKey& key)
{
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return *found->second;

    auto program = std::make_unique<FixedFunctionProgram>(key);
    if (!program->IsValid()) {
        // Draw as plainly as the vertex allows: its colour, no lighting, texturing or fog.
        FixedFunctionKey plain;
        plain.fvf = key.fvf;
        plain.Normalise();
        program = std::make_unique<FixedFunctionProgram>(plain);
    }
    const FixedFunctionProgram& result = *program;
    // A fallback is stored under the failing key, so a bad key is built and reported once. The
    // reference stays valid: the map owns a pointer, not the program.
    m_Programs.emplace(key, std::move(program));
    return result;
}

void FixedFunctionCache::Use(unsigned int program)
{
    if (m_UseProgram != nullptr) {
        m_UseProgram(m_UseProgramContext, program);
        return;
    }
    if (program == m_CurrentProgram)
        return;
    glUseProgram(program);
    m_CurrentProgram = program;
}

std::string FixedFunctionCache::DebugSource(const FixedFunctionKey& key)
{
    return "// ---- vertex shader ----\n" + FixedFunctionVertexShader(key) +
           "// ---- fragment shader ----\n" + FixedFunctionFragmentShader(key);
}

} // namespace OrvaneD3d8
