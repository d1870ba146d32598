/*
 * Filters GL state changes by comparing a requested value with the last one sent; on a difference
 * it makes the GL call, records the value and adds to the call count. Values not known to match GL
 * hold a marker or a cleared known flag, which forces the next request through. This works only
 * while the context is current and the shadow agrees with it, so state changed elsewhere needs
 * Forget, and a deleted texture, buffer or framebuffer needs its own Forget method before its name
 * can be reused.
 */
#include "platform/d3d8/GLStateCache.h"

#include <cstdint>

namespace OrvaneD3d8 {
namespace {

// Zero cannot mark an unknown binding, because it is a real request in GL: bind nothing.
constexpr GLuint kUnknownName = ~0u;
constexpr GLenum kUnknownEnum = ~0u;
// The flags are ints so that they have a third state: -1 differs from both int(false) and
// int(true), so the first request is sent either way.
constexpr int kUnknownFlag = -1;

void SetEnabled(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

// Touches no GL state and leaves m_Calls alone, so the running count survives. The numeric markers
// are values a normal request does not use, such as a viewport width of -1.
void GLStateCache::Forget()
{
    m_Program = kUnknownName;
    m_Vao = kUnknownName;
    m_ArrayBuffer = kUnknownName;
    m_ElementBuffer = kUnknownName;
    m_ActiveUnit = -1;
    for (int i = 0; i < kTextureUnits; ++i) {
        m_Textures[i] = kUnknownName;
        m_Samplers[i] = kUnknownName;
    }
    m_DrawFramebuffer = kUnknownName;
    m_ReadFramebuffer = kUnknownName;
    m_Viewport[0] = m_Viewport[1] = m_Viewport[2] = m_Viewport[3] = -1;
    m_DepthRange[0] = m_DepthRange[1] = -1.0f;
    m_ScissorEnabled = kUnknownFlag;
    m_Scissor[0] = m_Scissor[1] = m_Scissor[2] = m_Scissor[3] = -1;
    m_BlendEnabled = kUnknownFlag;
    m_BlendSource = m_BlendDestination = m_BlendEquation = kUnknownEnum;
    m_DepthTestEnabled = kUnknownFlag;
    m_DepthFunc = kUnknownEnum;
    m_DepthMask = kUnknownFlag;
    m_CullEnabled = kUnknownFlag;
    m_FrontFace = kUnknownEnum;
    m_PolygonMode = kUnknownEnum;
    m_ColorMask = kUnknownFlag;
    m_StencilEnabled = kUnknownFlag;
    // The stencil and attribute shadows keep their old contents; these known flags alone decide
    // whether they may be compared.
    m_StencilKnown = false;
    m_PolygonOffsetEnabled = kUnknownFlag;
    m_PolygonOffset[0] = m_PolygonOffset[1] = -1e30f;
    m_ClearColor[0] = m_ClearColor[1] = m_ClearColor[2] = m_ClearColor[3] = -1.0f;
    m_ClearDepth = -1.0f;
    m_ClearStencil = -1;
    for (int i = 0; i < kAttributes; ++i)
        m_AttributesKnown[i] = false;
}

// Programs need no Forget method: GL keeps a deleted program, and its name, for as long as it is
// current.
void GLStateCache::UseProgram(GLuint program)
{
    if (m_Program == program)
        return;
    glUseProgram(program);
    m_Program = program;
    ++m_Calls;
}

void GLStateCache::BindVertexArray(GLuint vao)
{
    if (m_Vao == vao)
        return;
    glBindVertexArray(vao);
    m_Vao = vao;
    // The element buffer binding and the attribute arrays belong to the vertex array object, so
    // what was known described the previous one. The GL_ARRAY_BUFFER binding is context state and
    // stays valid.
    m_ElementBuffer = kUnknownName;
    for (int i = 0; i < kAttributes; ++i)
        m_AttributesKnown[i] = false;
    ++m_Calls;
}

void GLStateCache::BindArrayBuffer(GLuint buffer)
{
    if (m_ArrayBuffer == buffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    m_ArrayBuffer = buffer;
    ++m_Calls;
}

void GLStateCache::BindElementBuffer(GLuint buffer)
{
    if (m_ElementBuffer == buffer)
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    m_ElementBuffer = buffer;
    ++m_Calls;
}

// The unit must be from 0 to kTextureUnits - 1, as it indexes the shadow unchecked. A new texture
// on unit 2 while unit 0 is active costs two calls, and another on unit 2 right after costs one.
void GLStateCache::BindTexture(int unit, GLuint texture)
{
    if (m_Textures[unit] == texture)
        return;
    if (m_ActiveUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        m_ActiveUnit = unit;
        ++m_Calls;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    m_Textures[unit] = texture;
    ++m_Calls;
}

void GLStateCache::BindSampler(int unit, GLuint sampler)
{
    if (m_Samplers[unit] == sampler)
        return;
    // Takes the unit as an argument, so the active texture unit is neither needed nor changed.
    glBindSampler(unit, sampler);
    m_Samplers[unit] = sampler;
    ++m_Calls;
}

// Draw and read bindings are shadowed apart, so a copy can read one framebuffer while another is
// drawn to.
void GLStateCache::BindDrawFramebuffer(GLuint framebuffer)
{
    if (m_DrawFramebuffer == framebuffer)
        return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    m_DrawFramebuffer = framebuffer;
    ++m_Calls;
}

void GLStateCache::BindReadFramebuffer(GLuint framebuffer)
{
    if (m_ReadFramebuffer == framebuffer)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    m_ReadFramebuffer = framebuffer;
    ++m_Calls;
}

void GLStateCache::ForgetTexture(GLuint texture)
{
    // One texture may be bound to several units, so the search does not stop at the first match.
    for (int i = 0; i < kTextureUnits; ++i)
        if (m_Textures[i] == texture)
            m_Textures[i] = kUnknownName;
}

void GLStateCache::ForgetBuffer(GLuint buffer)
{
    if (m_ArrayBuffer == buffer)
        m_ArrayBuffer = kUnknownName;
    if (m_ElementBuffer == buffer)
        m_ElementBuffer = kUnknownName;
    // Without this, a new buffer given the same name and layout would compare equal in
    // VertexAttribute, and the pointer to it would not be set.
    for (int i = 0; i < kAttributes; ++i)
        if (m_Attributes[i].buffer == buffer)
            m_AttributesKnown[i] = false;
}

void GLStateCache::ForgetFramebuffer(GLuint framebuffer)
{
    if (m_DrawFramebuffer == framebuffer)
        m_DrawFramebuffer = kUnknownName;
    if (m_ReadFramebuffer == framebuffer)
        m_ReadFramebuffer = kUnknownName;
}

void GLStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (m_Viewport[0] == x && m_Viewport[1] == y && m_Viewport[2] == width &&
        m_Viewport[3] == height)
        return;
    glViewport(x, y, width, height);
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    ++m_Calls;
}

void GLStateCache::DepthRange(float nearZ, float farZ)
{
    if (m_DepthRange[0] == nearZ && m_DepthRange[1] == farZ)
        return;
    glDepthRange(nearZ, farZ);
    m_DepthRange[0] = nearZ;
    m_DepthRange[1] = farZ;
    ++m_Calls;
}

void GLStateCache::Scissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (m_ScissorEnabled != int(enabled)) {
        SetEnabled(GL_SCISSOR_TEST, enabled);
        m_ScissorEnabled = enabled;
        ++m_Calls;
    }
    // The rectangle has no effect while the test is off, so it is neither sent nor recorded; the
    // next enabled call compares with the last one sent. The scissor test also limits glClear.
    if (!enabled)
        return;
    if (m_Scissor[0] == x && m_Scissor[1] == y && m_Scissor[2] == width &&
        m_Scissor[3] == height)
        return;
    glScissor(x, y, width, height);
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    ++m_Calls;
}

// Costs from zero to three calls: the switch, the factors and the equation are compared
// separately, and the last two wait until blending is on.
void GLStateCache::Blend(bool enabled, GLenum source, GLenum destination, GLenum equation)
{
    if (m_BlendEnabled != int(enabled)) {
        SetEnabled(GL_BLEND, enabled);
        m_BlendEnabled = enabled;
        ++m_Calls;
    }
    if (!enabled)
        return;
    if (m_BlendSource != source || m_BlendDestination != destination) {
        glBlendFunc(source, destination);
        m_BlendSource = source;
        m_BlendDestination = destination;
        ++m_Calls;
    }
    if (m_BlendEquation != equation) {
        glBlendEquation(equation);
        m_BlendEquation = equation;
        ++m_Calls;
    }
}

// GL writes no depth while this test is disabled, whatever DepthMask says. Writing depth without a
// comparison takes an enabled test with GL_ALWAYS.
void GLStateCache::DepthTest(bool enabled, GLenum func)
{
    if (m_DepthTestEnabled != int(enabled)) {
        SetEnabled(GL_DEPTH_TEST, enabled);
        m_DepthTestEnabled = enabled;
        ++m_Calls;
    }
    if (enabled && m_DepthFunc != func) {
        glDepthFunc(func);
        m_DepthFunc = func;
        ++m_Calls;
    }
}

void GLStateCache::DepthMask(bool write)
{
    if (m_DepthMask == int(write))
        return;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    m_DepthMask = write;
    ++m_Calls;
}

// Chooses what is culled by changing which winding counts as front; the culled side itself is not
// set here.
void GLStateCache::Cull(bool enabled, GLenum frontFace)
{
    if (m_CullEnabled != int(enabled)) {
        SetEnabled(GL_CULL_FACE, enabled);
        m_CullEnabled = enabled;
        ++m_Calls;
    }
    if (enabled && m_FrontFace != frontFace) {
        glFrontFace(frontFace);
        m_FrontFace = frontFace;
        ++m_Calls;
    }
}

void GLStateCache::PolygonMode(GLenum mode)
{
    if (m_PolygonMode == mode)
        return;
    // GL_FRONT_AND_BACK is the one face value the core profile accepts.
    glPolygonMode(GL_FRONT_AND_BACK, mode);
    m_PolygonMode = mode;
    ++m_Calls;
}

void GLStateCache::ColorMask(bool r, bool g, bool b, bool a)
{
    // Packs the four flags into 0 to 15, so one comparison covers them and -1 matches none. Red,
    // green and blue without alpha give 1 + 2 + 4 = 7.
    const int mask = (r ? 1 : 0) | (g ? 2 : 0) | (b ? 4 : 0) | (a ? 8 : 0);
    if (m_ColorMask == mask)
        return;
    glColorMask(r, g, b, a);
    m_ColorMask = mask;
    ++m_Calls;
}

void GLStateCache::Stencil(const GLStencilState& stencil)
{
    if (m_StencilEnabled != int(stencil.enabled)) {
        SetEnabled(GL_STENCIL_TEST, stencil.enabled);
        m_StencilEnabled = stencil.enabled;
        ++m_Calls;
    }
    if (!stencil.enabled)
        return;
    const bool known = m_StencilKnown;
    // glStencilFunc sets these three values together, so a change in one resends them all; the
    // same holds for the three operations below.
    if (!known || m_Stencil.func != stencil.func || m_Stencil.ref != stencil.ref ||
        m_Stencil.readMask != stencil.readMask) {
        glStencilFunc(stencil.func, stencil.ref, stencil.readMask);
        ++m_Calls;
    }
    if (!known || m_Stencil.fail != stencil.fail || m_Stencil.depthFail != stencil.depthFail ||
        m_Stencil.pass != stencil.pass) {
        glStencilOp(stencil.fail, stencil.depthFail, stencil.pass);
        ++m_Calls;
    }
    if (!known || m_Stencil.writeMask != stencil.writeMask)
        StencilWriteMask(stencil.writeMask);
    // Copied after the comparisons, which need the old values. The enabled flag inside the copy is
    // not consulted; m_StencilEnabled tracks the switch.
    m_Stencil = stencil;
    m_StencilKnown = true;
}

// Sends without comparing, but records the mask. If a clear sets ~0u here and the next enabled
// Stencil asks for 0x0F, the difference is seen and 0x0F is restored.
void GLStateCache::StencilWriteMask(GLuint mask)
{
    glStencilMask(mask);
    m_Stencil.writeMask = mask;
    ++m_Calls;
}

void GLStateCache::PolygonOffset(bool enabled, float factor, float units)
{
    if (m_PolygonOffsetEnabled != int(enabled)) {
        SetEnabled(GL_POLYGON_OFFSET_FILL, enabled);
        m_PolygonOffsetEnabled = enabled;
        ++m_Calls;
    }
    // The offset applies to filled polygons, so it does nothing when PolygonMode selects lines or
    // points.
    if (enabled && (m_PolygonOffset[0] != factor || m_PolygonOffset[1] != units)) {
        glPolygonOffset(factor, units);
        m_PolygonOffset[0] = factor;
        m_PolygonOffset[1] = units;
        ++m_Calls;
    }
}

void GLStateCache::ClearColor(float r, float g, float b, float a)
{
    if (m_ClearColor[0] == r && m_ClearColor[1] == g && m_ClearColor[2] == b &&
        m_ClearColor[3] == a)
        return;
    glClearColor(r, g, b, a);
    m_ClearColor[0] = r;
    m_ClearColor[1] = g;
    m_ClearColor[2] = b;
    m_ClearColor[3] = a;
    ++m_Calls;
}

// Sets the value a later glClear will use and clears nothing itself.
void GLStateCache::ClearDepth(float depth)
{
    if (m_ClearDepth == depth)
        return;
    glClearDepth(depth);
    m_ClearDepth = depth;
    ++m_Calls;
}

void GLStateCache::ClearStencil(GLint stencil)
{
    if (m_ClearStencil == stencil)
        return;
    glClearStencil(stencil);
    m_ClearStencil = stencil;
    ++m_Calls;
}

// The index must be below kAttributes. A first enabled attribute on a buffer not yet bound costs
// three calls (enable, bind, pointer), and repeating it unchanged costs none.
void GLStateCache::VertexAttribute(GLuint index, const GLVertexAttribute& attribute)
{
    GLVertexAttribute& shadow = m_Attributes[index];
    const bool known = m_AttributesKnown[index];
    if (!known || shadow.enabled != attribute.enabled) {
        if (attribute.enabled)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
        ++m_Calls;
    }
    if (attribute.enabled) {
        const bool pointerSame = known && shadow.enabled && shadow == attribute;
        if (!pointerSame) {
            // Must come before the pointer call, because glVertexAttribPointer captures the buffer
            // bound to GL_ARRAY_BUFFER at that moment.
            BindArrayBuffer(attribute.buffer);
            glVertexAttribPointer(index, attribute.size, attribute.type,
                                  attribute.normalized ? GL_TRUE : GL_FALSE, attribute.stride,
                                  reinterpret_cast<const void*>(attribute.offset));
            ++m_Calls;
            shadow = attribute;
        }
    } else {
        // A disabled array keeps its old pointer in GL; remember only that it is off.
        if (!known)
            shadow = GLVertexAttribute{};
        // With this false, enabling the array again resends its pointer even if the layout is the
        // same as before.
        shadow.enabled = false;
    }
    m_AttributesKnown[index] = true;
}

} // namespace OrvaneD3d8
