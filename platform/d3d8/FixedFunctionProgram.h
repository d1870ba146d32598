// One linked GL program generated for a fixed-function key: its uniform block is bound to
// kFfpUniformBinding and its samplers to texture units 0..7 once at link time.
#pragma once

#include "platform/d3d8/FixedFunctionKey.h"

#include <string>

namespace OrvaneD3d8 {

class FixedFunctionProgram {
public:
    // Compiles and links the program of key (a GL context must be current). On a compile or
    // link failure the errors and the generated source go to standard error and the program
    // is not valid.
    explicit FixedFunctionProgram(const FixedFunctionKey& key);
    ~FixedFunctionProgram();
    FixedFunctionProgram(const FixedFunctionProgram&) = delete;
    FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;

    bool IsValid() const { return m_Program != 0; }
    unsigned int Id() const { return m_Program; }
    const FixedFunctionKey& Key() const { return m_Key; }
    // Bit i set when stage i samples texture unit i.
    unsigned int SampledStages() const { return m_SampledStages; }

private:
    static unsigned int Compile(unsigned int type, const std::string& source);
    void Link(unsigned int vertexShader, unsigned int fragmentShader);
    void BindUniforms();

    FixedFunctionKey m_Key;
    unsigned int m_Program = 0;
    unsigned int m_SampledStages = 0;
};

} // namespace OrvaneD3d8
