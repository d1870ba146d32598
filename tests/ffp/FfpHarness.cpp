#include "tests/ffp/FfpHarness.h"

#include "platform/d3d8/GLContext.h"

#include <epoxy/gl.h> // types and constants only: the entry points are loaded below

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace FfpTest {
namespace {

// The GL entry points the harness calls, loaded through eglGetProcAddress.
struct GL {
    void (*GenFramebuffers)(GLsizei, GLuint*);
    void (*DeleteFramebuffers)(GLsizei, const GLuint*);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum (*CheckFramebufferStatus)(GLenum);
    void (*GenRenderbuffers)(GLsizei, GLuint*);
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*);
    void (*BindRenderbuffer)(GLenum, GLuint);
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void (*GenTextures)(GLsizei, GLuint*);
    void (*DeleteTextures)(GLsizei, const GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*ActiveTexture)(GLenum);
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*GenVertexArrays)(GLsizei, GLuint*);
    void (*DeleteVertexArrays)(GLsizei, const GLuint*);
    void (*BindVertexArray)(GLuint);
    void (*GenBuffers)(GLsizei, GLuint*);
    void (*DeleteBuffers)(GLsizei, const GLuint*);
    void (*BindBuffer)(GLenum, GLuint);
    void (*BufferData)(GLenum, GLsizeiptr, const void*, GLenum);
    void (*VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    void (*EnableVertexAttribArray)(GLuint);
    void (*DisableVertexAttribArray)(GLuint);
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*DepthRangef)(GLfloat, GLfloat);
    void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*ClearDepthf)(GLfloat);
    void (*Clear)(GLbitfield);
    void (*DrawArrays)(GLenum, GLint, GLsizei);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    void (*DepthFunc)(GLenum);
    void (*DepthMask)(GLboolean);

    bool Load()
    {
        // The process already has libEGL (the platform layer's context uses it): this only
        // takes another reference to it.
        void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        auto getProc = reinterpret_cast<void* (*)(const char*)>(
            egl ? dlsym(egl, "eglGetProcAddress") : nullptr);
        if (getProc == nullptr) {
            std::fprintf(stderr, "ffp harness: eglGetProcAddress not found\n");
            return false;
        }
        bool ok = true;
        auto load = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(getProc(name));
            if (function == nullptr) {
                std::fprintf(stderr, "ffp harness: no GL entry point %s\n", name);
                ok = false;
            }
        };
        load(GenFramebuffers, "glGenFramebuffers");
        load(DeleteFramebuffers, "glDeleteFramebuffers");
        load(BindFramebuffer, "glBindFramebuffer");
        load(FramebufferTexture2D, "glFramebufferTexture2D");
        load(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
        load(CheckFramebufferStatus, "glCheckFramebufferStatus");
        load(GenRenderbuffers, "glGenRenderbuffers");
        load(DeleteRenderbuffers, "glDeleteRenderbuffers");
        load(BindRenderbuffer, "glBindRenderbuffer");
        load(RenderbufferStorage, "glRenderbufferStorage");
        load(GenTextures, "glGenTextures");
        load(DeleteTextures, "glDeleteTextures");
        load(BindTexture, "glBindTexture");
        load(ActiveTexture, "glActiveTexture");
        load(TexImage2D, "glTexImage2D");
        load(TexParameteri, "glTexParameteri");
        load(GenVertexArrays, "glGenVertexArrays");
        load(DeleteVertexArrays, "glDeleteVertexArrays");
        load(BindVertexArray, "glBindVertexArray");
        load(GenBuffers, "glGenBuffers");
        load(DeleteBuffers, "glDeleteBuffers");
        load(BindBuffer, "glBindBuffer");
        load(BufferData, "glBufferData");
        load(VertexAttribPointer, "glVertexAttribPointer");
        load(EnableVertexAttribArray, "glEnableVertexAttribArray");
        load(DisableVertexAttribArray, "glDisableVertexAttribArray");
        load(Viewport, "glViewport");
        load(DepthRangef, "glDepthRangef");
        load(ClearColor, "glClearColor");
        load(ClearDepthf, "glClearDepthf");
        load(Clear, "glClear");
        load(DrawArrays, "glDrawArrays");
        load(ReadPixels, "glReadPixels");
        load(Enable, "glEnable");
        load(Disable, "glDisable");
        load(DepthFunc, "glDepthFunc");
        load(DepthMask, "glDepthMask");
        return ok;
    }
};

GL g_GL;

// ---- PNG (stored deflate blocks: no compression library needed) ------------------------
std::uint32_t Crc32(const unsigned char* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBE32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFFu);
}

void Chunk(std::string& out, const char* type, const std::string& data)
{
    PutBE32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

std::string EncodePng(int width, int height, const std::vector<DWORD>& argb)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < width; ++x) {
            const DWORD c = argb[static_cast<std::size_t>(y * width + x)];
            raw += static_cast<char>(Red(c));
            raw += static_cast<char>(Green(c));
            raw += static_cast<char>(Blue(c));
            raw += static_cast<char>(Alpha(c));
        }
    }
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    for (std::size_t pos = 0; pos == 0 || pos < raw.size(); pos += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        z += static_cast<char>(pos + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFFu);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFFu);
        z += static_cast<char>((~n >> 8) & 0xFFu);
        z += raw.substr(pos, n);
    }
    PutBE32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBE32(header, static_cast<std::uint32_t>(width));
    PutBE32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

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
    if (fvf & D3DFVF_NORMAL)
        elements.push_back({kFfpAttribNormal, 3, GL_FLOAT, GL_FALSE, 12});
    if (fvf & D3DFVF_PSIZE)
        elements.push_back({kFfpAttribPointSize, 1, GL_FLOAT, GL_FALSE, 4});
    if (fvf & D3DFVF_DIFFUSE)
        elements.push_back({kFfpAttribDiffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4});
    if (fvf & D3DFVF_SPECULAR)
        elements.push_back({kFfpAttribSpecular, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4});
    const int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (int set = 0; set < sets && set < 8; ++set) {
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
    default: return GL_TRIANGLES;
    }
}

} // namespace

Harness::Harness(int width, int height) : m_Width(width), m_Height(height)
{
    ResetDeviceState(state, true, static_cast<UINT>(width), static_cast<UINT>(height));
    m_Context.reset(OrvaneD3d8::GLContext::Create(nullptr));
    if (!m_Context || !g_GL.Load())
        return;
    m_Context->MakeCurrent();
    m_Cache = std::make_unique<OrvaneD3d8::FixedFunctionCache>();

    g_GL.GenTextures(1, &m_ColourBuffer);
    g_GL.BindTexture(GL_TEXTURE_2D, m_ColourBuffer);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    g_GL.GenRenderbuffers(1, &m_DepthBuffer);
    g_GL.BindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
    g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    g_GL.GenFramebuffers(1, &m_Framebuffer);
    g_GL.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColourBuffer, 0);
    g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                 m_DepthBuffer);
    if (g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "ffp harness: framebuffer incomplete\n");
        return;
    }
    g_GL.GenVertexArrays(1, &m_VertexArray);
    g_GL.BindVertexArray(m_VertexArray);
    g_GL.GenBuffers(1, &m_VertexBuffer);
    m_Ready = true;
}

Harness::~Harness()
{
    if (!m_Context)
        return;
    m_Context->MakeCurrent();
    m_Cache.reset();
    if (m_Ready) {
        g_GL.DeleteBuffers(1, &m_VertexBuffer);
        g_GL.DeleteVertexArrays(1, &m_VertexArray);
        for (int i = 0; i < 8; ++i)
            RemoveTexture(i);
    }
    if (g_GL.DeleteFramebuffers) {
        g_GL.DeleteFramebuffers(1, &m_Framebuffer);
        g_GL.DeleteRenderbuffers(1, &m_DepthBuffer);
        g_GL.DeleteTextures(1, &m_ColourBuffer);
    }
}

void Harness::Clear(DWORD argb, float z)
{
    g_GL.ClearColor(Red(argb) / 255.0f, Green(argb) / 255.0f, Blue(argb) / 255.0f,
                    Alpha(argb) / 255.0f);
    g_GL.ClearDepthf(z);
    g_GL.DepthMask(GL_TRUE);
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Harness::Draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, UINT vertexCount)
{
    const std::vector<Element> elements = Layout(fvf);
    std::size_t stride = 0;
    for (const Element& e : elements)
        stride += e.bytes;
    g_GL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    g_GL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stride * vertexCount), vertices,
                    GL_STREAM_DRAW);
    for (GLuint i = 0; i < OrvaneD3d8::kFfpAttribCount; ++i)
        g_GL.DisableVertexAttribArray(i);
    std::size_t offset = 0;
    for (const Element& e : elements) {
        g_GL.EnableVertexAttribArray(e.location);
        g_GL.VertexAttribPointer(e.location, e.size, e.type, e.normalised,
                                 static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
        offset += e.bytes;
    }
    const D3DVIEWPORT8& vp = state.viewport;
    g_GL.Viewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y),
                  static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    g_GL.DepthRangef(vp.MinZ, vp.MaxZ);
    state.vertexShader = fvf;
    const OrvaneD3d8::FixedFunctionTarget target{static_cast<UINT>(m_Width),
                                                 static_cast<UINT>(m_Height)};
    m_Cache->Prepare(state, fvf, target, type);
    g_GL.DrawArrays(Primitive(type), 0, static_cast<GLsizei>(vertexCount));
}

void Harness::SetTexture(int stage, int width, int height, const DWORD* argb, bool linear)
{
    std::vector<unsigned char> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(static_cast<unsigned char>(Red(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Green(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Blue(argb[i])));
        rgba.push_back(static_cast<unsigned char>(Alpha(argb[i])));
    }
    if (m_Textures[stage] == 0)
        g_GL.GenTextures(1, &m_Textures[stage]);
    g_GL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    g_GL.BindTexture(GL_TEXTURE_2D, m_Textures[stage]);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_GL.ActiveTexture(GL_TEXTURE0);
    state.textures[stage] = reinterpret_cast<IDirect3DBaseTexture8*>(&m_FakeTextures[stage]);
}

void Harness::RemoveTexture(int stage)
{
    if (m_Textures[stage] != 0)
        g_GL.DeleteTextures(1, &m_Textures[stage]);
    m_Textures[stage] = 0;
    state.textures[stage] = nullptr;
}

void Harness::SetDepthTest(bool enabled)
{
    if (enabled) {
        g_GL.Enable(GL_DEPTH_TEST);
        g_GL.DepthFunc(GL_LEQUAL);
    } else {
        g_GL.Disable(GL_DEPTH_TEST);
    }
}

std::vector<DWORD> Harness::ReadAll()
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(m_Width * m_Height * 4));
    g_GL.ReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<DWORD> argb(static_cast<std::size_t>(m_Width * m_Height));
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = D3DCOLOR_ARGB(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return argb;
}

DWORD Harness::Pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    g_GL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return D3DCOLOR_ARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
}

std::string Harness::SavePng(const std::string& name)
{
    return WritePng(name, m_Width, m_Height, ReadAll());
}

std::string WritePng(const std::string& name, int width, int height, const std::vector<DWORD>& argb)
{
    std::filesystem::create_directories("ffp-images");
    const std::string path = "ffp-images/" + name + ".png";
    std::ofstream(path, std::ios::binary) << EncodePng(width, height, argb);
    return path;
}

int Red(DWORD argb) { return static_cast<int>((argb >> 16) & 0xFFu); }
int Green(DWORD argb) { return static_cast<int>((argb >> 8) & 0xFFu); }
int Blue(DWORD argb) { return static_cast<int>(argb & 0xFFu); }
int Alpha(DWORD argb) { return static_cast<int>(argb >> 24); }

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

DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace FfpTest
