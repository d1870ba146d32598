/*
 * Builds one GL program from the GLSL generated for a key and owns it until destruction. The
 * constructor compiles both shaders, links them if both succeeded, releases the shader objects in
 * every case, and then sets the block binding and sampler units. A failure at any step is reported
 * and leaves m_Program at 0, which is what IsValid tests.
 */
#include "platform/d3d8/FixedFunctionProgram.h"

#include "platform/d3d8/FixedFunctionShader.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace OrvaneD3d8 {
namespace {

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is allocated, so an empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

void Report(const char* what, const std::string& log, const std::string& source)
{
    std::fprintf(stderr, "fixed-function pipeline: %s failed:\n%s\n--- source ---\n%s\n", what,
                 log.c_str(), source.c_str());
}

} // namespace

FixedFunctionProgram::FixedFunctionProgram(const FixedFunctionKey& key) : m_Key(key)
{
    // One bit per stage: sampling in stages 0 and 2 gives 1 + 4 = 5.
    for (int i = 0; i < key.stageCount; ++i)
        if (key.stages[i].sampled)
            m_SampledStages |= 1u << i;

    // Both shaders are compiled even if the first fails, so one run reports the errors of both.
    const GLuint vertexShader = Compile(GL_VERTEX_SHADER, FixedFunctionVertexShader(key));
    const GLuint fragmentShader = Compile(GL_FRAGMENT_SHADER, FixedFunctionFragmentShader(key));
    if (vertexShader != 0 && fragmentShader != 0)
        Link(vertexShader, fragmentShader);
    // The linked program does not need the shader objects. Each is tested alone, since one may
    // have compiled while the other failed.
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    if (m_Program != 0)
        BindUniforms();
}

FixedFunctionProgram::~FixedFunctionProgram()
{
    if (m_Program != 0)
        glDeleteProgram(m_Program);
}

// Returns a shader the caller must delete, or 0 after reporting the failure and deleting it here.
unsigned int FixedFunctionProgram::Compile(unsigned int type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    Report(type == GL_VERTEX_SHADER ? "vertex shader compile" : "fragment shader compile",
           ShaderLog(shader), source);
    glDeleteShader(shader);
    return 0;
}

void FixedFunctionProgram::Link(unsigned int vertexShader, unsigned int fragmentShader)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // Detached whether or not the link worked, so that the constructor's glDeleteShader frees the
    // shaders at once instead of waiting for the program.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        m_Program = program;
        return;
    }
    // The sources were not kept; they are generated again from the key for the report.
    Report("link", ProgramLog(program),
           FixedFunctionVertexShader(m_Key) + "\n" + FixedFunctionFragmentShader(m_Key));
    glDeleteProgram(program);
}

// The block binding and the sampler units are program state: set once here. The current
// program is restored so that a state cache above us stays right.
void FixedFunctionProgram::BindUniforms()
{
    // A block the linker found unused has no index, and there is then nothing to bind.
    const GLuint block = glGetUniformBlockIndex(m_Program, "FixedFunctionState");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(m_Program, block, kFfpUniformBinding);

    // glUniform1i acts on the current program, so this one must be current for the loop.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(m_Program);
    for (int i = 0; i < kFfpMaxStages; ++i) {
        const std::string name = "uTexture" + std::to_string(i);
        const GLint location = glGetUniformLocation(m_Program, name.c_str());
        // The location is -1 for a stage whose sampler is not declared or not active.
        if (location >= 0)
            glUniform1i(location, i);
    }
    glUseProgram(static_cast<GLuint>(previous));
}

} // namespace OrvaneD3d8
