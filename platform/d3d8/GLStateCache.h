// Internal to the Direct3D 8 layer: a shadow of the OpenGL state the device changes, so that a
// state that does not change is never sent again. Every GL call the device makes for drawing
// goes through here or is counted here (Count), which gives the benchmark its calls-per-draw.
//
// One cache per GL context. The device binds one vertex array object for its whole life, so
// the element buffer binding and the vertex attributes are shadowed here too.
#pragma once

#include <epoxy/gl.h>

namespace OrvaneD3d8 {

struct GLVertexAttribute {
    bool enabled = false;
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    bool normalized = false;
    GLsizei stride = 0;
    GLintptr offset = 0;

    bool operator==(const GLVertexAttribute&) const = default;
};

struct GLStencilState {
    bool enabled = false;
    GLenum func = GL_ALWAYS;
    GLint ref = 0;
    GLuint readMask = ~0u;
    GLuint writeMask = ~0u;
    GLenum fail = GL_KEEP;
    GLenum depthFail = GL_KEEP;
    GLenum pass = GL_KEEP;

    bool operator==(const GLStencilState&) const = default;
};

class GLStateCache {
public:
    static constexpr int kTextureUnits = 8;
    static constexpr int kAttributes = 16;

    GLStateCache() { Forget(); }

    // Forgets every shadowed value: the next call of each kind is sent.
    void Forget();

    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    // Binds a 2D texture to a unit (switching the active unit only when needed).
    void BindTexture(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    void BindDrawFramebuffer(GLuint framebuffer);
    void BindReadFramebuffer(GLuint framebuffer);
    // Called when a GL object is deleted, so a new object with a reused name is bound again.
    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);
    void ForgetFramebuffer(GLuint framebuffer);

    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    void Scissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height);

    void Blend(bool enabled, GLenum source, GLenum destination, GLenum equation);
    void DepthTest(bool enabled, GLenum func);
    void DepthMask(bool write);
    void Cull(bool enabled, GLenum frontFace);
    void PolygonMode(GLenum mode);
    void ColorMask(bool r, bool g, bool b, bool a);
    void Stencil(const GLStencilState& stencil);
    // Clear honours the stencil write mask: Clear sets all bits writable through this.
    void StencilWriteMask(GLuint mask);
    void PolygonOffset(bool enabled, float factor, float units);

    void ClearColor(float r, float g, float b, float a);
    void ClearDepth(float depth);
    void ClearStencil(GLint stencil);

    void VertexAttribute(GLuint index, const GLVertexAttribute& attribute);

    // Counts GL calls made outside the cache (draws, uploads, clears...).
    void Count(unsigned int calls = 1) { m_Calls += calls; }
    // GL calls made through or counted by the cache since it was created.
    unsigned long long Calls() const { return m_Calls; }

private:
    unsigned long long m_Calls = 0;

    GLuint m_Program;
    GLuint m_Vao;
    GLuint m_ArrayBuffer;
    GLuint m_ElementBuffer;
    int m_ActiveUnit;
    GLuint m_Textures[kTextureUnits];
    GLuint m_Samplers[kTextureUnits];
    GLuint m_DrawFramebuffer;
    GLuint m_ReadFramebuffer;

    GLint m_Viewport[4];
    float m_DepthRange[2];
    int m_ScissorEnabled;
    GLint m_Scissor[4];

    int m_BlendEnabled;
    GLenum m_BlendSource;
    GLenum m_BlendDestination;
    GLenum m_BlendEquation;
    int m_DepthTestEnabled;
    GLenum m_DepthFunc;
    int m_DepthMask;
    int m_CullEnabled;
    GLenum m_FrontFace;
    GLenum m_PolygonMode;
    int m_ColorMask;
    int m_StencilEnabled;
    GLStencilState m_Stencil;
    bool m_StencilKnown;
    int m_PolygonOffsetEnabled;
    float m_PolygonOffset[2];

    float m_ClearColor[4];
    float m_ClearDepth;
    GLint m_ClearStencil;

    GLVertexAttribute m_Attributes[kAttributes];
    bool m_AttributesKnown[kAttributes];
};

} // namespace OrvaneD3d8
