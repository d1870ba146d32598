/*
 * Draws fixed-function geometry into an offscreen framebuffer on a headless GL context and reads
 * the pixels back as ARGB values that tests can compare. The constructor builds the context, the
 * program cache and the render target in that order, and reports success through m_Ready, which
 * has to be checked before drawing. Tests edit the shared state; Draw then derives the vertex
 * layout from the FVF, uploads the vertices and lets the cache prepare the program for that state.
 * Texture calls keep the GL objects and the state's texture pointers in step. The free functions
 * at the end split, compare and save colours.
 */
#include "tests/ffp/FfpHarness.h"

#include "platform/d3d8/GLContext.h"
#include "tests/support/PngImage.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace FfpTest {
namespace {

// One vertex attribute as glVertexAttribPointer needs it, plus the bytes it occupies in a vertex,
// from which Draw works out offsets and stride.
struct Element {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalised;
    std::size_t bytes;
};

// The vertex elements of fvf in Direct3D's order, with the locations the pipeline expects.
std::vector<Element> Layout(DWORD fvf)
{
    using namespace OrvaneD3d8;
    std::vector<Element> elements;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        elements.push_back({kFfpAttribPosition, 4, GL_FLOAT, GL_FALSE, 16});
    } else if (position != 0) {
        elements.push_back({kFfpAttribPosition, 3, GL_FLOAT, GL_FALSE, 12});
        const int weights = position >= D3DFVF_XYZB1 ? static_cast<int>((position - D3DFVF_XYZ) / 2) : 0;
        if (weights > 0)
            elements.push_back({kFfpAttribBlendWeights, weights < 4 ? weights : 4, GL_FLOAT, GL_FALSE,
                                static_cast<std::size_t>(weights) * 4});
    }
    // Order matters from here on: Draw places each element directly after the previous one, so a
    // swapped pair would read each other's bytes.
    if (fvf & D3DFVF_NORMAL)
        elements.push_back({kFfpAttribNormal, 3, GL_FLOAT, GL_FALSE, 12});
    if (fvf & D3DFVF_PSIZE)
        elements.push_back({kFfpAttribPointSize, 1, GL_FLOAT, GL_FALSE, 4});
    // The colour is a packed ARGB DWORD read as four normalised bytes. On a little-endian machine
    // the attribute therefore arrives with blue in x and red in z.
    if (fvf & D3DFVF_DIFFUSE)
        elements.push_back({kFfpAttribDiffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4});
    if (fvf & D3DFVF_SPECULAR)
        elements.push_back({kFfpAttribSpecular, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4});
    const int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (int set = 0; set < sets && set < 8; ++set) {
        // Each set has a two-bit size code starting at bit 16, where 0 means two floats, 1 three,
        // 2 four and 3 one. D3DFVF_TEXCOORDSIZE3(2) puts code 1 at bit 20, so set 2 takes 12
        // bytes.
        static const int kSizes[4] = {2, 3, 4, 1};
        const int size = kSizes[(fvf >> (16 + 2 * set)) & 3u];
        elements.push_back({static_cast<GLuint>(kFfpAttribTexCoord0 + set), size, GL_FLOAT, GL_FALSE,
                            static_cast<std::size_t>(size) * 4});
    }
    return elements;
}

GLenum Primitive(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    // Covers triangle lists as well as values outside the enumeration.
    default: return GL_TRIANGLES;
    }
}

} // namespace

Harness::Harness(int width, int height) : m_Width(width), m_Height(height)
{
    // Done before the context is tried, so state is usable even when the harness turns out not to
    // be ready.
    ResetDeviceState(state, true, static_cast<UINT>(width), static_cast<UINT>(height));
    m_Context.reset(OrvaneD3d8::GLContext::Create(nullptr));
    if (!m_Context)
        return;
    // The cache and the GL calls below all work on the current context, so this has to come first.
    m_Context->MakeCurrent();
    m_Cache = std::make_unique<OrvaneD3d8::FixedFunctionCache>();

    glGenTextures(1, &m_ColourBuffer);
    glBindTexture(GL_TEXTURE_2D, m_ColourBuffer);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &m_DepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColourBuffer, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                 m_DepthBuffer);
    // Leaves m_Ready false; the destructor still frees the objects created up to this point.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "ffp harness: framebuffer incomplete\n");
        return;
    }
    glGenVertexArrays(1, &m_VertexArray);
    // Draw never binds a vertex array itself, so this one has to stay bound.
    glBindVertexArray(m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    m_Ready = true;
}

Harness::~Harness()
{
    if (!m_Context)
        return;
    // Another context may have become current since, and GL deletes names in whichever one is
    // current.
    m_Context->MakeCurrent();
    // The cache goes while its context still exists; members are destroyed only after this body
    // has run.
    m_Cache.reset();
    // The vertex buffer and array are created last, just before the harness becomes ready, so an
    // incomplete one has none to delete.
    if (m_Ready) {
        glDeleteBuffers(1, &m_VertexBuffer);
        glDeleteVertexArrays(1, &m_VertexArray);
        for (int i = 0; i < 8; ++i)
            RemoveTexture(i);
    }
    glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteRenderbuffers(1, &m_DepthBuffer);
    glDeleteTextures(1, &m_ColourBuffer);
}

void Harness::Clear(DWORD argb, float z)
{
    glClearColor(Red(argb) / 255.0f, Green(argb) / 255.0f, Blue(argb) / 255.0f,
                    Alpha(argb) / 255.0f);
    glClearDepthf(z);
    // glClear obeys the depth mask and the scissor box. Draw leaves the scissor enabled after a
    // point list, which would otherwise limit the clear to that viewport.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Expects vertices packed exactly as the FVF describes, without padding, since the stride is the
// plain sum of the element sizes. FVF 0x252, for example, gives 12 + 12 + 4 + 8 + 8 = 44.
void Harness::Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, UINT vertexCount)
{
    const std::vector<Element> elements = Layout(fvf);
    std::size_t stride = 0;
    for (const Element& e : elements)
        stride += e.bytes;
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride * vertexCount), vertices,
                    GL_STREAM_DRAW);
    // Enabled arrays persist between draws. One left over from a richer format would keep its old
    // stride and offset and read the new buffer wrongly.
    for (GLuint i = 0; i < OrvaneD3d8::kFfpAttribCount; ++i)
        glDisableVertexAttribArray(i);
    std::size_t offset = 0;
    for (const Element& e : elements) {
        glEnableVertexAttribArray(e.location);
        // With a buffer bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it, not
        // an address.
        glVertexAttribPointer(e.location, e.size, e.type, e.normalised,
                                 static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
        offset += e.bytes;
    }
    const D3DVIEWPORT8& vp = state.viewport;
    const bool pointList = type == D3DPT_POINTLIST;
    const OrvaneD3d8::FfpViewportRect rect = OrvaneD3d8::FfpViewport(vp, pointList);
    glViewport(rect.x, rect.y, rect.width, rect.height);
    // The rectangle for point lists may differ from the Direct3D viewport, so the scissor keeps
    // sprites inside the real one.
    if (pointList) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y),
                  static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthRangef(vp.MinZ, vp.MaxZ);
    state.vertexShader = fvf;
    const OrvaneD3d8::FixedFunctionTarget target{static_cast<UINT>(m_Width),
                                                 static_cast<UINT>(m_Height)};
    // Runs after the last change to state and before the draw call, which uses whatever program
    // and uniforms are current.
    m_Cache->Prepare(state, fvf, target, type);
    glDrawArrays(Primitive(type), 0, static_cast<GLsizei>(vertexCount));
}

void Harness::SetTexture(int stage, int width, int height, const DWORD* argb, bool linear)
{
    // Repacks each ARGB value into the byte order GL_RGBA expects: 0xFFFF0000, opaque red, becomes
    // FF 00 00 FF.
    std::vector<unsigned char> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(static_cast<unsigned char>(Red(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Green(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Blue(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Alpha(argb[i])));
    }
    if (m_Textures[stage] == 0)
        glGenTextures(1, &m_Textures[stage]);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(GL_TEXTURE_2D, m_Textures[stage]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Only level 0 exists, and GL's default minification filter needs mipmaps, so both filters are
    // set explicitly to keep the texture complete.
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
    // The state gets the address of a per-stage slot as a non-null marker, while the real image is
    // bound to the GL unit. Nothing may treat the marker as a COM object.
    state.textures[stage] = reinterpret_cast<IDirect3DBaseTexture8*>(&m_FakeTextures[stage]);
}

void Harness::RemoveTexture(int stage)
{
    if (m_Textures[stage] != 0)
        glDeleteTextures(1, &m_Textures[stage]);
    // Zeroing the name makes a second call harmless and lets SetTexture generate a new one for the
    // stage.
    m_Textures[stage] = 0;
    state.textures[stage] = nullptr;
}

void Harness::SetDepthTest(bool enabled)
{
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
        // Equal depths pass, so geometry drawn twice in the same plane shows the later draw.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

// Returns the pixels row by row from GL's (0, 0) without flipping, so entry y * width + x matches
// Pixel(x, y).
std::vector<DWORD> Harness::ReadAll()
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(m_Width * m_Height * 4));
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<DWORD> argb(static_cast<std::size_t>(m_Width * m_Height));
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = D3DCOLOR_ARGB(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return argb;
}

DWORD Harness::Pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return D3DCOLOR_ARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
}

std::string Harness::SavePng(const std::string& name)
{
    return WritePng(name, m_Width, m_Height, ReadAll());
}

// Writes below the working directory. A failed write marks the test as failed but doesn't stop it,
// and the path is returned either way.
std::string WritePng(const std::string& name, int width, int height, const std::vector<DWORD>& argb)
{
    std::filesystem::create_directories("ffp-images");
    const std::string path = "ffp-images/" + name + ".png";
    EXPECT_TRUE(OrvaneTest::WritePng(path, OrvaneTest::ImageFromArgb(width, height, argb.data())))
        << path;
    return path;
}

int Red(DWORD argb) { return static_cast<int>((argb >> 16) & 0xFFu); }
int Green(DWORD argb) { return static_cast<int>((argb >> 8) & 0xFFu); }
int Blue(DWORD argb) { return static_cast<int>(argb & 0xFFu); }
int Alpha(DWORD argb) { return static_cast<int>(argb >> 24); }

// Clamps to 0..1 first and then rounds to the nearest byte, so 0.5 gives 127.5 and ends as 128.
int ToByte(float value)
{
    if (value <= 0.0f)
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<int>(std::lround(value * 255.0f));
}

::testing::AssertionResult ColourNear(DWORD actual, int a, int r, int g, int b, int tolerance)
{
    const int got[4] = {Alpha(actual), Red(actual), Green(actual), Blue(actual)};
    const int want[4] = {a, r, g, b};
    // Each channel has to be within the tolerance on its own. The first one outside it ends the
    // check, and the message lists all four.
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "got argb(%d, %d, %d, %d), expected (%d, %d, %d, %d) +-%d",
                          got[0], got[1], got[2], got[3], a, r, g, b, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ColourNear(DWORD actual, DWORD expected, int tolerance)
{
    return ColourNear(actual, Alpha(expected), Red(expected), Green(expected), Blue(expected),
                      tolerance);
}

// Copies the bits instead of converting the value, as float render states require: 1.0f becomes
// 0x3F800000.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace FfpTest
