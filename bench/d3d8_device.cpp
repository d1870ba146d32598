// The Direct3D 8 device against hand-written OpenGL, drawing the same two frames headless at
// 640 x 480:
// - "draws": 1000 small indexed meshes (12 triangles, XYZ | DIFFUSE | TEX1), each with a new
//   world matrix, one of two textures and blending switched on every fourth draw;
// - "quads": 4 full-screen pre-transformed textured quads, alpha blended;
// - "user": 500 small (8 x 8 pixel) pre-transformed textured quads, each its own
//   DrawPrimitiveUP from the caller's memory (raw GL: glBufferData into one buffer, as a
//   streaming program would). The CPU time (of the calling thread) over 500 is the cost of one
//   call: the rasterisation is small and runs on llvmpipe's own threads.
// Each iteration ends with glFinish on both sides (the device's context is current after its
// calls), so the time includes llvmpipe's rasterisation; "read" is the device's "draws" frame
// ended by a one-pixel LockRect of the target instead, the way a program reads a result back. The device
// runs report the GL calls it issued per draw (counter "gl_calls_per_draw"); the ratio of the
// two times is the device's overhead. The direct runs use the device only to get a context.
#include "bench/RawGL.h"
#include "platform/d3d8/Device.h"
#include "platform/d3d8/d3d8.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 480;
constexpr int kDraws = 1000;
constexpr int kQuads = 4;
constexpr int kUserQuads = 500;

// The fields must stay in the order kMeshFvf implies: position, diffuse colour, texture
// coordinates, 24 bytes in all. DirectScene passes the colour and uv offsets (12 and 16) as plain
// numbers, so a change here has to be repeated there.
struct MeshVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Laid out as kQuadFvf implies, 28 bytes: the position takes four floats, which puts the colour at
// 16 and the uv at 20, the offsets DirectScene gives to Layout.
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Full-screen quad q of the "quads" frame: its own colour, the texture repeated 4 x 3 times.
std::array<QuadVertex, 4> FullScreenQuad(int q)
{
    // Green falls by 40 a quad, from 255 to 135 for the last of the four; it would go below zero
    // from q = 7 on.
    const D3DCOLOR c = D3DCOLOR_ARGB(0x60, 255, 255 - q * 40, 128);
    const float w = float(kWidth);
    const float h = float(kHeight);
    // Direct3D 8 has pixel centres at whole coordinates, so corners at -0.5 and 639.5 cover
    // exactly columns 0 to 639. The order runs round the edge, as a triangle fan needs.
    return {{{-0.5f, -0.5f, 0.5f, 1, c, 0, 0},
             {w - 0.5f, -0.5f, 0.5f, 1, c, 4, 0},
             {w - 0.5f, h - 0.5f, 0.5f, 1, c, 4, 3},
             {-0.5f, h - 0.5f, 0.5f, 1, c, 0, 3}}};
}

// Small quad q of the "user" frame: 8 x 8 pixels on a grid over the target.
std::array<QuadVertex, 4> SmallQuad(int q)
{
    // Only green varies, wrapping at 256, so neighbouring quads differ in colour.
    const D3DCOLOR c = D3DCOLOR_ARGB(0xC0, 255, (q * 7) & 255, 128);
    // A step of 10 leaves a gap of 2 pixels between quads. Taking the remainder by 632 keeps the
    // right edge inside the target: q = 63 starts at 629.5 and ends at 637.5, and q = 64 wraps to
    // 7.5.
    const float x = float((q * 10) % (kWidth - 8)) - 0.5f;
    // The number of completed rows times 10: q = 64 gives 640 / 632 = 1, so y is 9.5. The last
    // quad, 499, is in row 7, at y = 69.5.
    const float y = float((q * 10) / (kWidth - 8) * 10 % (kHeight - 8)) - 0.5f;
    return {{{x, y, 0.5f, 1, c, 0, 0},
             {x + 8, y, 0.5f, 1, c, 1, 0},
             {x + 8, y + 8, 0.5f, 1, c, 1, 1},
             {x, y + 8, 0.5f, 1, c, 0, 1}}};
}

// A 4 x 4 grid of vertices, 3 x 3 cells = 18 triangles... 12 of them drawn (2 rows of cells).
void MakeMesh(std::vector<MeshVertex>& vertices, std::vector<WORD>& indices)
{
    // Appends 16 vertices spanning -0.5 to 0.5 in x and y, all at depth 0.5. The indices below
    // count from 0, so both vectors must come in empty.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            vertices.push_back(MeshVertex{x / 3.0f - 0.5f, y / 3.0f - 0.5f, 0.5f,
                                          D3DCOLOR_ARGB(0xC0, 40 * x + 60, 40 * y + 60, 200),
                                          x / 3.0f, y / 3.0f});
    // Two rows of three cells make 36 indices. The last cell starts at vertex 6 and gives 6, 7, 10
    // and 7, 11, 10, so the fourth row of vertices, 12 to 15, is uploaded but never referenced.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const WORD i = WORD(y * 4 + x);
            const WORD cell[6] = {i, WORD(i + 1), WORD(i + 4), WORD(i + 1), WORD(i + 5),
                                  WORD(i + 4)};
            indices.insert(indices.end(), cell, cell + 6);
        }
}

// A small scaled and translated world matrix for draw i (row vectors).
D3DMATRIX WorldFor(int i)
{
    // The cells left at zero matter, as the whole matrix is used. DeviceScene sets no view or
    // projection, and Direct3D starts those as identity, so this matrix alone places the mesh in
    // clip space, just as the GL shader does.
    D3DMATRIX m{};
    const float scale = 0.08f;
    m._11 = m._22 = scale;
    m._33 = m._44 = 1.0f;
    // Meshes are 0.08 wide but only 0.06 apart, so neighbours overlap by 0.02. The depth stays 0.5
    // for all of them, which makes the result depend on the depth test accepting equal values.
    // Draw 999 is column 7, row 31, centred at about (-0.53, 0.91).
    m._41 = -0.95f + 0.06f * float(i % 32);
    m._42 = -0.95f + 0.06f * float((i / 32) % 32);
    return m;
}

// Squares of 8 texels; the one at texel (0, 0) is b, since a is taken where the column and row of
// squares add up to an odd number.
std::vector<DWORD> Checker(DWORD a, DWORD b)
{
    std::vector<DWORD> texels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            texels[y * 64 + x] = ((x / 8 + y / 8) & 1) ? a : b;
    return texels;
}

// Hands back two references, the device as the result and the Direct3D object through d3d; the
// scene that calls this releases both. A failed CreateDevice ends the whole program, so callers
// need no check of their own.
IDirect3DDevice8* MakeDevice(IDirect3D8** d3d)
{
    *d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    // The draws frame clears and tests depth. With an automatic depth buffer Direct3D also starts
    // with D3DRS_ZENABLE on, which DrawsFrame relies on without setting it.
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    if ((*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                             &parameters, &device) != D3D_OK)
        std::abort();
    return device;
}

// ---- Through the device -----------------------------------------------------------------

struct DeviceScene {
    // The scene owns one reference to each of these interfaces, from the constructor to the
    // destructor.
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    IDirect3DTexture8* textures[2] = {};
    UINT indexCount = 0;

    // Everything that lasts beyond a frame is made here, outside the timing: static mesh buffers,
    // two textures and the render states the frames leave alone.
    DeviceScene()
    {
        device = MakeDevice(&d3d);
        std::vector<MeshVertex> v;
        std::vector<WORD> i;
        MakeMesh(v, i);
        indexCount = UINT(i.size());
        BYTE* data = nullptr;
        device->CreateVertexBuffer(UINT(v.size() * sizeof v[0]), D3DUSAGE_WRITEONLY, kMeshFvf,
                                   D3DPOOL_DEFAULT, &vertices);
        // An offset and size of zero lock the whole buffer.
        vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, v.data(), v.size() * sizeof v[0]);
        vertices->Unlock();
        device->CreateIndexBuffer(UINT(i.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_DEFAULT, &indices);
        indices->Lock(0, 0, &data, 0);
        std::memcpy(data, i.data(), i.size() * 2);
        indices->Unlock();
        // For each texture the a and b of Checker. The white squares of the second have alpha
        // 0x80, the other three colours are opaque.
        const DWORD colors[2][2] = {{0xFFFF8040u, 0xFF2040FFu}, {0x80FFFFFFu, 0xFF00C000u}};
        for (int t = 0; t < 2; ++t) {
            device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[t]);
            D3DLOCKED_RECT locked;
            textures[t]->LockRect(0, &locked, nullptr, 0);
            const std::vector<DWORD> texels = Checker(colors[t][0], colors[t][1]);
            std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
            textures[t]->UnlockRect(0);
        }
        // The vertices carry no normals, so lighting, which Direct3D switches on by default, has
        // to be off for their diffuse colours to be used.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The factors are set once; the frames only switch blending on and off. DirectScene sets
        // the same pair with glBlendFunc.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Direct3D 8 starts with point sampling; linear matches the filters of RawGL::Texture64,
        // so both sides sample alike.
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    }

    ~DeviceScene()
    {
        // The bindings are cleared first, so that the device no longer refers to the resources
        // when the scene gives up its own references. The device goes after what it made, and the
        // Direct3D object last.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0);
        device->SetIndices(nullptr, 0);
        textures[0]->Release();
        textures[1]->Release();
        vertices->Release();
        indices->Release();
        device->Release();
        d3d->Release();
    }

    // Sets its shader, stream and indices anew in each frame, so it depends on nothing a previous
    // frame bound; the depth test is the one state it takes as it finds it.
    void DrawsFrame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010u, 1.0f, 0);
        device->BeginScene();
        device->SetVertexShader(kMeshFvf);
        device->SetStreamSource(0, vertices, sizeof(MeshVertex));
        device->SetIndices(indices, 0);
        for (int i = 0; i < kDraws; ++i) {
            const D3DMATRIX world = WorldFor(i);
            device->SetTransform(D3DTS_WORLD, &world);
            // The texture changes on each draw, but blending is on only for i = 0, 4, 8 and so on,
            // 250 draws of the 1000. Those are even, so blended draws use textures[0].
            device->SetTexture(0, textures[i & 1]);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 3) == 0);
            // Minimum index 0, 16 vertices, first index 0, and 36 / 3 = 12 triangles.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 16, 0, indexCount / 3);
        }
        device->EndScene();
    }

    // The quads lie over each other at one depth and are blended in order, so depth testing is
    // switched off for them.
    void QuadsFrame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010u, 1.0f, 0);
        device->BeginScene();
        device->SetVertexShader(kQuadFvf);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        for (int q = 0; q < kQuads; ++q) {
            const std::array<QuadVertex, 4> quad = FullScreenQuad(q);
            device->SetTexture(0, textures[q & 1]);
            // Four corners as a fan make two triangles. The vertices are read from the caller's
            // local array, so no buffer is locked or filled on this side.
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof quad[0]);
        }
        // Put back because DrawsFrame does not set it. Blending may stay on, as DrawsFrame sets it
        // for each draw.
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->EndScene();
    }

    // The texture is bound once before the loop, so besides working out the vertices an iteration
    // is nothing but the DrawPrimitiveUP call being measured. UserFrame of DirectScene computes
    // the same vertices inside its loop too.
    void UserFrame()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010u, 1.0f, 0);
        device->BeginScene();
        device->SetVertexShader(kQuadFvf);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetTexture(0, textures[0]);
        for (int q = 0; q < kUserQuads; ++q) {
            const std::array<QuadVertex, 4> quad = SmallQuad(q);
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof quad[0]);
        }
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->EndScene();
    }

    // The device's context is current after its calls.
    void FinishGL() { glFinish(); }

    void Finish()
    {
        // A read of one pixel waits for the frame, as glFinish does.
        IDirect3DSurface8* target = nullptr;
        // GetRenderTarget adds a reference, which the Release at the end gives back; without it
        // each iteration would leave one behind.
        device->GetRenderTarget(&target);
        D3DLOCKED_RECT locked;
        const RECT one{0, 0, 1, 1};
        target->LockRect(&locked, &one, D3DLOCK_READONLY);
        // Loads the pixel and keeps the compiler from dropping the load.
        benchmark::DoNotOptimize(*static_cast<DWORD*>(locked.pBits));
        target->UnlockRect();
        target->Release();
    }

    // The cast holds only because the device was made by this library's own Direct3DCreate8;
    // IDirect3DDevice8 itself has no such method.
    OrvaneD3d8::DeviceStatistics Statistics() const
    {
        return static_cast<OrvaneD3d8::Device*>(device)->Statistics();
    }
};

// Runs one frame function of DeviceScene per iteration, followed by finish, which decides how the
// frame's completion is awaited. drawsPerFrame must match the number of draws in that frame, since
// the counter is divided by it.
void RunDevice(benchmark::State& state, void (DeviceScene::*frame)(), int drawsPerFrame,
               void (DeviceScene::*finish)() = &DeviceScene::FinishGL)
{
    DeviceScene scene;
    (scene.*frame)(); // programs built before the timing
    (scene.*finish)();
    // Taken after the untimed frame, so the calls for setup and first use are left out of the
    // difference.
    const OrvaneD3d8::DeviceStatistics before = scene.Statistics();
    for (auto _ : state) {
        (scene.*frame)();
        (scene.*finish)();
    }
    const OrvaneD3d8::DeviceStatistics after = scene.Statistics();
    const double draws = double(state.iterations()) * drawsPerFrame;
    // A frame's clear and state changes are spread over its draws too: they hardly show among 1000
    // draws but weigh heavily on the 4 of the quads frame.
    state.counters["gl_calls_per_draw"] = double(after.glCalls - before.glCalls) / draws;
    // A total since the device was made, not a difference, so it includes the programs built by
    // the untimed frame.
    state.counters["programs"] = double(after.programs);
}

void BM_DeviceDraws(benchmark::State& state)
{
    RunDevice(state, &DeviceScene::DrawsFrame, kDraws);
}
void BM_DeviceQuads(benchmark::State& state)
{
    RunDevice(state, &DeviceScene::QuadsFrame, kQuads);
}
// Differs from BM_DeviceDraws only in how a frame ends, so comparing the two shows the cost of the
// read-back against a plain glFinish.
void BM_DeviceRead(benchmark::State& state)
{
    RunDevice(state, &DeviceScene::DrawsFrame, kDraws, &DeviceScene::Finish);
}

void BM_DeviceUser(benchmark::State& state)
{
    RunDevice(state, &DeviceScene::UserFrame, kUserQuads, &DeviceScene::FinishGL);
}

// ---- Directly against OpenGL ------------------------------------------------------------

const char* kVertexSource = R"(#version 330 core
uniform mat4 world;
uniform vec2 screen;      // 2 / width, 2 / height; x = 0 for untransformed vertices
layout(location = 0) in vec4 position;
layout(location = 4) in vec4 diffuse;
layout(location = 6) in vec2 uv;
out vec4 colour;
out vec2 texcoord;
void main() {
    if (screen.x != 0.0)
        gl_Position = vec4((position.x + 0.5) * screen.x - 1.0, (position.y + 0.5) * screen.y - 1.0,
                           position.z, 1.0);
    else
        gl_Position = world * vec4(position.xyz, 1.0);
    colour = diffuse.bgra;
    texcoord = uv;
})";
// Texel times vertex colour, alpha included, so the blend sees the product: a white texel of the
// second texture (0x80) under a full-screen quad (0x60) gives about 0.50 x 0.38 = 0.19.
const char* kFragmentSource = R"(#version 330 core
uniform sampler2D tex;
in vec4 colour;
in vec2 texcoord;
out vec4 fragment;
void main() { fragment = texture(tex, texcoord) * colour; })";

// Draws the same frames with plain GL calls, into a framebuffer of its own. The program, vertex
// array and framebuffer bound in the constructor stay bound for the scene's life, and the frames
// count on that.
struct DirectScene {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr; // only for its context
    GLuint program = 0, vao = 0, meshBuffer = 0, indexBuffer = 0, quadBuffer = 0;
    GLuint textures[2] = {};
    GLuint framebuffer = 0;
    GLint worldLocation = -1, screenLocation = -1;
    GLsizei indexCount = 0;

    DirectScene()
    {
        device = MakeDevice(&d3d);
        // Must come before the first gl call, as GL calls need a current context.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); // makes its context current
        program = RawGL::Program(kVertexSource, kFragmentSource);
        // glUniform calls act on the program in use, so this has to precede the sampler setting
        // below and the uniforms set in the frames.
        glUseProgram(program);
        worldLocation = glGetUniformLocation(program, "world");
        screenLocation = glGetUniformLocation(program, "screen");
        glUniform1i(glGetUniformLocation(program, "tex"), 0);

        std::vector<MeshVertex> v;
        std::vector<WORD> i;
        MakeMesh(v, i);
        indexCount = GLsizei(i.size());
        glGenVertexArrays(1, &vao);
        // The core profile draws only with a vertex array bound. It also records the index buffer
        // bound below, so the frames never bind that again; the GL_ARRAY_BUFFER binding is not
        // recorded, hence Layout binds it.
        glBindVertexArray(vao);
        glGenBuffers(1, &meshBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof v[0]), v.data(),
                      GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(i.size() * 2), i.data(),
                      GL_STATIC_DRAW);
        // Only a name so far; the quad frames give it storage with glBufferData.
        glGenBuffers(1, &quadBuffer);

        const DWORD colors[2][2] = {{0xFFFF8040u, 0xFF2040FFu}, {0x80FFFFFFu, 0xFF00C000u}};
        // The texels are a temporary that lives to the end of this statement, which is enough
        // because glTexImage2D reads them before it returns.
        for (int t = 0; t < 2; ++t)
            textures[t] = RawGL::Texture64(Checker(colors[t][0], colors[t][1]).data());
        // Target leaves its framebuffer bound for the frames, but its colour texture too. Each
        // frame binds one of textures before drawing, so the target is not sampled while it is
        // drawn to.
        framebuffer = RawGL::Target(kWidth, kHeight);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The overlapping meshes share one depth, and GL's default GL_LESS would reject the later
        // ones. This is the comparison Direct3D starts with.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glActiveTexture(GL_TEXTURE0);
    }

    ~DirectScene()
    {
        device->Release();
        d3d->Release();
    }

    // Describes one vertex format to the bound vertex array. The locations 0, 4 and 6 are those
    // declared in kVertexSource, and the position is at offset 0. The buffer is left bound, which
    // the glBufferData calls of the quad frames need.
    void Layout(GLuint buffer, GLsizei stride, GLintptr colourOffset, GLintptr uvOffset,
                GLint positionSize)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(4);
        // A D3DCOLOR lies in little-endian memory as blue, green, red, alpha. The bytes are passed
        // on in that order, scaled to 0 to 1, and the vertex shader swaps them back with .bgra.
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(colourOffset));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(uvOffset));
    }

    void DrawsFrame()
    {
        // 0.0625 x 255 is 15.9, stored as 16, the 0x10 of the device's clear colour.
        glClearColor(0.0625f, 0.0625f, 0.0625f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // A zero x selects the shader's world matrix branch.
        glUniform2f(screenLocation, 0.0f, 0.0f);
        Layout(meshBuffer, sizeof(MeshVertex), 12, 16, 3);
        // Tracks GL_BLEND so that only real changes are issued: on at i = 0, off at 1, on at 4,
        // which makes 500 switches a frame instead of 1000. It must start out matching GL, so each
        // frame ends with blending off.
        bool blending = false;
        for (int i = 0; i < kDraws; ++i) {
            const D3DMATRIX world = WorldFor(i);
            // The matrix is stored by rows for row vectors. Uploaded without transposing, its rows
            // become GL's columns, which is what world * position in the shader needs; _41 and _42
            // land in the translation column.
            glUniformMatrix4fv(worldLocation, 1, GL_FALSE, &world._11);
            glBindTexture(GL_TEXTURE_2D, textures[i & 1]);
            const bool blend = (i & 3) == 0;
            if (blend != blending) {
                blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
                blending = blend;
            }
            // The null pointer is an offset of 0 into the index buffer held by the vertex array.
            glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        glDisable(GL_BLEND);
    }

    void QuadsFrame()
    {
        glClearColor(0.0625f, 0.0625f, 0.0625f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // The shader adds 0.5 and scales: x = -0.5 becomes -1 and x = 639.5 becomes 640 x 2 / 640
        // - 1 = 1. The y axis is not flipped, which changes where rows land but not how many
        // pixels are filled.
        glUniform2f(screenLocation, 2.0f / kWidth, 2.0f / kHeight);
        Layout(quadBuffer, sizeof(QuadVertex), 16, 20, 4);
        for (int q = 0; q < kQuads; ++q) {
            const std::array<QuadVertex, 4> quad = FullScreenQuad(q);
            // Replaces the buffer's whole store, 4 x 28 = 112 bytes, so a draw still pending keeps
            // its old vertices. The buffer's name is unchanged, so the layout set above still
            // applies.
            glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad.data(), GL_STREAM_DRAW);
            glBindTexture(GL_TEXTURE_2D, textures[q & 1]);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glDisable(GL_BLEND);
    }

    // The counterpart of the device's user frame: the layout and texture are set once, leaving one
    // upload and one draw per quad in the loop.
    void UserFrame()
    {
        glClearColor(0.0625f, 0.0625f, 0.0625f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glUniform2f(screenLocation, 2.0f / kWidth, 2.0f / kHeight);
        Layout(quadBuffer, sizeof(QuadVertex), 16, 20, 4);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        for (int q = 0; q < kUserQuads; ++q) {
            const std::array<QuadVertex, 4> quad = SmallQuad(q);
            glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        glDisable(GL_BLEND);
    }

    void Finish() { glFinish(); }
};

// As in RunDevice, one finished frame runs before the timing, so work put off until first use is
// not measured. There are no call counters here.
void RunDirect(benchmark::State& state, void (DirectScene::*frame)())
{
    DirectScene scene;
    (scene.*frame)();
    scene.Finish();
    for (auto _ : state) {
        (scene.*frame)();
        scene.Finish();
    }
}

void BM_DirectDraws(benchmark::State& state)
{
    RunDirect(state, &DirectScene::DrawsFrame);
}
void BM_DirectQuads(benchmark::State& state)
{
    RunDirect(state, &DirectScene::QuadsFrame);
}
void BM_DirectUser(benchmark::State& state)
{
    RunDirect(state, &DirectScene::UserFrame);
}

} // namespace

BENCHMARK(BM_DeviceDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceUser)->Unit(benchmark::kMillisecond);
// Has no direct GL partner; its figure is to be set beside BM_DeviceDraws.
BENCHMARK(BM_DeviceRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectUser)->Unit(benchmark::kMillisecond);
