// The fixed-function pipeline as the device's Draw* calls use it: Prepare builds the key of
// the current state, finds (or generates and links once) its GLSL program, makes it current
// and uploads the uniform values that changed. Vertex attributes follow
// FixedFunctionAttributes.h; the device binds stage i's texture to texture unit i.
//
// The cache lives on one GL context: create, use and destroy it with that context current.
#pragma once

#include "platform/d3d8/FixedFunctionAttributes.h"
#include "platform/d3d8/FixedFunctionKey.h"
#include "platform/d3d8/FixedFunctionProgram.h"
#include "platform/d3d8/FixedFunctionUniforms.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace OrvaneD3d8 {


class FixedFunctionCache {
public:
    // How a program is made current: the device passes its GL state cache's entry so the cache
    // stays in step with it. Null: the cache calls glUseProgram and remembers what it bound.
    typedef void (*UseProgramFunction)(void* context, unsigned int program);

    explicit FixedFunctionCache(UseProgramFunction useProgram = nullptr, void* context = nullptr);
    ~FixedFunctionCache();
    FixedFunctionCache(const FixedFunctionCache&) = delete;
    FixedFunctionCache& operator=(const FixedFunctionCache&) = delete;

    // Readies the pipeline for one draw of primitive with vertex format fvf into target.
    // Returns the program now current (a safe fallback program when the generated one failed
    // to build).
    const FixedFunctionProgram& Prepare(const DeviceState& state, DWORD fvf,
                                        const FixedFunctionTarget& target,
                                        D3DPRIMITIVETYPE primitive = D3DPT_TRIANGLELIST);

    // Without a state cache (null UseProgramFunction): forget which program is current, after
    // someone else called glUseProgram.
    void ForgetCurrentProgram() { m_CurrentProgram = ~0u; }

    // The program of a key, built on first request; for tests and the gallery.
    const FixedFunctionProgram& ProgramFor(const FixedFunctionKey& key);
    std::size_t ProgramCount() const { return m_Programs.size(); }
    const FixedFunctionUniforms& Uniforms() const { return m_Uniforms; }

    // The generated vertex and fragment source of a key (no GL needed).
    static std::string DebugSource(const FixedFunctionKey& key);

private:
    void Use(unsigned int program);

    UseProgramFunction m_UseProgram;
    void* m_UseProgramContext;
    unsigned int m_CurrentProgram = ~0u;

    std::unordered_map<FixedFunctionKey, std::unique_ptr<FixedFunctionProgram>,
                       FixedFunctionKeyHash>
        m_Programs;
    // The last draw's key and program: a run of draws with one state skips the map lookup.
    FixedFunctionKey m_LastKey;
    const FixedFunctionProgram* m_LastProgram = nullptr;

    FixedFunctionUniforms m_Uniforms;
};

} // namespace OrvaneD3d8
