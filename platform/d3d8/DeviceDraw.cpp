// IDirect3DDevice8: Clear and the Draw* calls, with the mapping of the non-shader render
// states, vertex formats and sampler states to OpenGL. Everything goes through the GL state
// cache; a draw whose state did not change sends only the draw call.
#include "platform/d3d8/Device.h"

#include "platform/d3d8/FixedFunctionCache.h"
#include "platform/d3d8/IndexBuffer.h"
#include "platform/d3d8/RingBuffer.h"
#include "platform/d3d8/Surface.h"
#include "platform/d3d8/Texture.h"
#include "platform/d3d8/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace OrvaneD3d8 {
namespace {

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_NONE;
    }
}

// Vertices (or indices) that primitiveCount primitives of a type use; 0 for an unknown type
// and for more than a draw of this layer can take (every vertex has at least one byte in a
// buffer of at most BufferStorage::kMaxSize bytes).
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    // The arithmetic is done in 64 bits so that it cannot wrap before the limit is tested.
    // 0x60000000 triangles need 0x120000000 vertices, which 32 bits would cut down to 0x20000000.
    const std::uint64_t primitives = primitiveCount;
    std::uint64_t count = 0;
    switch (type) {
    case D3DPT_POINTLIST: count = primitives; break;
    case D3DPT_LINELIST: count = primitives * 2; break;
    case D3DPT_LINESTRIP: count = primitives + 1; break;
    case D3DPT_TRIANGLELIST: count = primitives * 3; break;
    // Each triangle after the first adds one vertex, so 5 triangles use 7. With 0 primitives this
    // still gives 2, and a line strip gives 1; among the known types only the lists give 0 for 0
    // primitives.
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: count = primitives + 2; break;
    default: return 0;
    }
    return count <= BufferStorage::kMaxSize ? UINT(count) : 0;
}

// The two BOTH factors have no case here and would fall through to GL_ONE, so ApplyRasterState
// replaces them with a source and destination pair before it calls this.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum CompareFunction(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The SAT operations stop at the ends of the range, the plain ones wrap. In an 8-bit stencil
// buffer 255 stays 255 under INCRSAT and becomes 0 under INCR, which is why GL_INCR pairs with
// INCRSAT and not with INCR.
GLenum StencilOperation(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Every result is a nonzero GL enum. ApplySampler depends on that, as it reads a held wrapS of 0
// as a sampler that was never set.
GLint AddressMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// GL folds the minification and mipmap filters into one enum. A linear minFilter with a point
// mipFilter gives GL_LINEAR_MIPMAP_NEAREST, where the first word is the filter within a level and
// the last the choice between levels. Any minFilter other than point or none, anisotropic
// included, counts as linear.
GLint MinFilter(DWORD minFilter, DWORD mipFilter)
{
    const bool linear = minFilter != D3DTEXF_POINT && minFilter != D3DTEXF_NONE;
    switch (mipFilter) {
    case D3DTEXF_NONE: return linear ? GL_LINEAR : GL_NEAREST;
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

float AsFloat(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each set has two bits of the FVF, from bit 16 up, so set 1 is read from bits 18 and 19. The
// codes are not the sizes: the two-float format is code 0, which the default handles and which an
// FVF without format bits gets.
UINT TexCoordSize(DWORD fvf, int set)
{
    switch ((fvf >> (16 + set * 2)) & 3u) {
    case D3DFVF_TEXTUREFORMAT1: return 1;
    case D3DFVF_TEXTUREFORMAT3: return 3;
    case D3DFVF_TEXTUREFORMAT4: return 4;
    default: return 2;
    }
}

} // namespace

// ---- Per-draw state ---------------------------------------------------------------------

void Device::ApplyTarget()
{
    // The framebuffer is chosen by the colour and depth surfaces together, so a change of either
    // has to set m_TargetDirty. Both PrepareDraw and Clear come here when it is set.
    m_Cache.BindDrawFramebuffer(
        FramebufferFor(AsSurface(m_State.renderTarget), AsSurface(m_State.depthStencil)));
    m_TargetDirty = false;
}

// Runs only while m_RasterDirty is set, and works out the whole group again from the stored render
// states. Besides those states it reads the viewport's depth range and the depth surface, so a
// change to either of these must set the flag too.
void Device::ApplyRasterState()
{
    const DWORD* rs = m_State.renderStates;
    // Only MinZ and MaxZ of the viewport are applied here; its rectangle goes out with every draw
    // in ApplyViewport.
    m_Cache.DepthRange(m_State.viewport.MinZ, m_State.viewport.MaxZ);

    DWORD source = rs[D3DRS_SRCBLEND];
    DWORD destination = rs[D3DRS_DESTBLEND];
    // The BOTH values are given as the source factor but decide both factors, so whatever
    // DESTBLEND holds is overridden.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        source = D3DBLEND_SRCALPHA;
        destination = D3DBLEND_INVSRCALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        source = D3DBLEND_INVSRCALPHA;
        destination = D3DBLEND_SRCALPHA;
    }
    m_Cache.Blend(rs[D3DRS_ALPHABLENDENABLE] != FALSE, BlendFactor(source),
                  BlendFactor(destination), BlendEquation(rs[D3DRS_BLENDOP]));

    const Surface* depth = AsSurface(m_State.depthStencil);
    // Without a depth surface the test is off whatever ZENABLE says. Any value other than
    // D3DZB_FALSE, D3DZB_USEW included, turns on the same ordinary depth test.
    const bool depthTest = depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    m_Cache.DepthTest(depthTest, CompareFunction(rs[D3DRS_ZFUNC]));
    m_Cache.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
    // Direct3D 8 draws a higher bias in front, while GL moves a polygon nearer with a negative
    // offset, hence the sign. A ZBIAS of 3 becomes -3 offset units with no slope factor, and
    // values above 16 are held at 16.
    const DWORD zBias = std::min<DWORD>(rs[D3DRS_ZBIAS], 16);
    m_Cache.PolygonOffset(zBias != 0, 0.0f, -float(zBias));

    GLStencilState stencil;
    // Checking the surface as well as the state keeps the stencil test off for a depth format
    // without stencil bits, even if STENCILENABLE was left on.
    stencil.enabled = depth && depth->HasStencil() && rs[D3DRS_STENCILENABLE] != FALSE;
    stencil.func = CompareFunction(rs[D3DRS_STENCILFUNC]);
    stencil.ref = GLint(rs[D3DRS_STENCILREF]);
    stencil.readMask = rs[D3DRS_STENCILMASK];
    stencil.writeMask = rs[D3DRS_STENCILWRITEMASK];
    stencil.fail = StencilOperation(rs[D3DRS_STENCILFAIL]);
    stencil.depthFail = StencilOperation(rs[D3DRS_STENCILZFAIL]);
    stencil.pass = StencilOperation(rs[D3DRS_STENCILPASS]);
    m_Cache.Stencil(stencil);

    // Direct3D's front faces are clockwise on screen; drawn with y flipped they are
    // counter-clockwise in GL's window coordinates. CULLMODE names the winding to cull.
    const DWORD cull = rs[D3DRS_CULLMODE];
    // Only the two winding values enable culling; D3DCULL_NONE or an unknown value turns it off.
    m_Cache.Cull(cull == D3DCULL_CW || cull == D3DCULL_CCW,
                 cull == D3DCULL_CCW ? GL_CCW : GL_CW);

    const DWORD fill = rs[D3DRS_FILLMODE];
    m_Cache.PolygonMode(fill == D3DFILL_POINT ? GL_POINT
                        : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                    : GL_FILL);
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    m_Cache.ColorMask(mask & D3DCOLORWRITEENABLE_RED, mask & D3DCOLORWRITEENABLE_GREEN,
                      mask & D3DCOLORWRITEENABLE_BLUE, mask & D3DCOLORWRITEENABLE_ALPHA);
    m_RasterDirty = false;
}

// Row 0 of the target is its top row, so the D3D viewport goes to GL as it is; point lists
// get the widened viewport of FfpViewport, scissored to the D3D one. Set for every draw (the
// cache sends only changes), since the primitive type decides it.
void Device::ApplyViewport(bool pointList)
{
    const D3DVIEWPORT8& viewport = m_State.viewport;
    const FfpViewportRect rect = FfpViewport(viewport, pointList);
    m_Cache.Viewport(rect.x, rect.y, rect.width, rect.height);
    // Both branches set the scissor, as Clear leaves it on the last rectangle it cleared. Without
    // the second branch the next triangles would be cut to that rectangle.
    if (pointList)
        m_Cache.Scissor(true, GLint(viewport.X), GLint(viewport.Y), GLsizei(viewport.Width),
                        GLsizei(viewport.Height));
    else
        m_Cache.Scissor(false, 0, 0, 0, 0);
}

// The attribute layout of the FVF in buffer: position, blend weights, normal, point size,
// diffuse, specular, texture coordinate sets, at the locations the fixed-function programs use.
void Device::ApplyVertexAttributes(GLuint buffer, UINT stride)
{
    // For the fixed-function pipeline the vertex shader handle is the FVF code itself.
    const DWORD fvf = m_State.vertexShader;
    // The layout depends on these three values alone, so a match skips all the work below. The
    // buffer is compared by GL name: once a buffer is deleted its name may be given to a new one,
    // and the held layout must be forgotten then or the new buffer would pass for the old.
    if (buffer == m_LayoutBuffer && stride == m_LayoutStride && fvf == m_LayoutFvf)
        return;

    // Entries start out disabled. Locations that this FVF does not use are sent that way in the
    // last loop, which switches off arrays left on by an earlier layout.
    GLVertexAttribute attributes[kFfpAttribCount] = {};
    GLintptr offset = 0;
    // Places one component at the running offset and moves the offset past it. The calls below
    // must therefore stay in the order in which an FVF lays out its vertex. For XYZ, NORMAL and
    // one two-float coordinate set, the position lands at 0, the normal at 12 and the coordinates
    // at 24, 32 bytes in all.
    auto add = [&](int location, GLint size, GLenum type, bool normalized, GLintptr bytes) {
        attributes[location] =
            GLVertexAttribute{true, buffer, size, type, normalized, GLsizei(stride), offset};
        offset += bytes;
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        add(kFfpAttribPosition, 4, GL_FLOAT, false, 16);
    } else if (position != 0) {
        add(kFfpAttribPosition, 3, GL_FLOAT, false, 12);
        const GLint weights = position == D3DFVF_XYZ ? 0 : GLint(position - D3DFVF_XYZ) / 2;
        if (weights > 0)
            add(kFfpAttribBlendWeights, std::min(weights, 4), GL_FLOAT, false, weights * 4);
    }
    if (fvf & D3DFVF_NORMAL)
        add(kFfpAttribNormal, 3, GL_FLOAT, false, 12);
    if (fvf & D3DFVF_PSIZE)
        add(kFfpAttribPointSize, 1, GL_FLOAT, false, 4);
    // The four bytes of a D3DCOLOR are passed in memory order and scaled to 0..1. Nothing here
    // reorders the channels.
    if (fvf & D3DFVF_DIFFUSE)
        add(kFfpAttribDiffuse, 4, GL_UNSIGNED_BYTE, true, 4);
    if (fvf & D3DFVF_SPECULAR)
        add(kFfpAttribSpecular, 4, GL_UNSIGNED_BYTE, true, 4);
    // The count field can hold more than the eight sets Direct3D allows, so it is capped to keep
    // the locations within the texture coordinate range.
    const int sets = std::min<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (int set = 0; set < sets; ++set) {
        const UINT size = TexCoordSize(fvf, set);
        add(kFfpAttribTexCoord0 + set, GLint(size), GL_FLOAT, false, size * 4);
    }
    for (int location = 0; location < kFfpAttribCount; ++location)
        m_Cache.VertexAttribute(GLuint(location), attributes[location]);

    m_LayoutBuffer = buffer;
    m_LayoutStride = stride;
    m_LayoutFvf = fvf;
}

// Turns the stage states of Direct3D 8 into a GL sampler object, one for each stage.
// m_SamplerValues mirrors what each sampler was last given, and only the differences are sent.
// These calls bypass the state cache, so each is counted by hand.
void Device::ApplySampler(int stage)
{
    const DWORD* tss = m_State.textureStageStates[stage];
    const SamplerValues wanted{AddressMode(tss[D3DTSS_ADDRESSU]),
                               AddressMode(tss[D3DTSS_ADDRESSV]),
                               AddressMode(tss[D3DTSS_ADDRESSW]),
                               MinFilter(tss[D3DTSS_MINFILTER], tss[D3DTSS_MIPFILTER]),
                               tss[D3DTSS_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR,
                               tss[D3DTSS_BORDERCOLOR],
                               AsFloat(tss[D3DTSS_MIPMAPLODBIAS]),
                               float(tss[D3DTSS_MAXMIPLEVEL])};
    SamplerValues& held = m_SamplerValues[stage];
    const GLuint sampler = m_Samplers[stage];
    // Read once before the first send, because that send fills in held.wrapS. Tested again later
    // it would be false, and a new sampler would miss the values that happen to equal the zeros in
    // its mirror.
    const bool fresh = held.wrapS == 0; // never set: send everything
    auto send = [&](GLenum name, GLint& current, GLint value) {
        if (fresh || current != value) {
            glSamplerParameteri(sampler, name, value);
            current = value;
            m_Cache.Count();
        }
    };
    send(GL_TEXTURE_WRAP_S, held.wrapS, wanted.wrapS);
    send(GL_TEXTURE_WRAP_T, held.wrapT, wanted.wrapT);
    send(GL_TEXTURE_WRAP_R, held.wrapR, wanted.wrapR);
    send(GL_TEXTURE_MIN_FILTER, held.minFilter, wanted.minFilter);
    send(GL_TEXTURE_MAG_FILTER, held.magFilter, wanted.magFilter);
    if (fresh || held.border != wanted.border) {
        // A D3DCOLOR holds alpha in the top byte, then red, green and blue, while GL wants red
        // first and alpha last. 0xFF800000 becomes about 0.502, 0, 0, 1.
        const DWORD c = wanted.border;
        const float border[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                 float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        held.border = wanted.border;
        m_Cache.Count();
    }
    if (fresh || held.lodBias != wanted.lodBias) {
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, wanted.lodBias);
        held.lodBias = wanted.lodBias;
        m_Cache.Count();
    }
    // MAXMIPLEVEL is the index of the largest level that may be used, which GL expresses as the
    // lowest level of detail. A value of 2 keeps a 256 texel texture from being sampled above its
    // 64 texel level.
    if (fresh || held.minLod != wanted.minLod) {
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, wanted.minLod);
        held.minLod = wanted.minLod;
        m_Cache.Count();
    }
}

void Device::ApplyTextures(unsigned int sampledStages)
{
    // First, as sending binds on unit 0.
    for (int stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        if ((sampledStages & (1u << stage)) && m_State.textures[stage])
            AsTexture(m_State.textures[stage])->SendContents();
    }
    for (int stage = 0; stage < D3D8_MAX_TEXTURE_STAGES; ++stage) {
        const unsigned int bit = 1u << stage;
        // A stage the program does not sample keeps its old binding and its dirty bit, so its
        // sampler is brought up to date by the first draw that does sample it.
        if (!(sampledStages & bit))
            continue;
        Texture* texture = AsTexture(m_State.textures[stage]);
        // A sampled stage with no texture set binds name 0, so that the texture of an earlier draw
        // does not stay visible to the program.
        m_Cache.BindTexture(stage, texture ? texture->GLName() : 0);
        if (m_SamplerDirty & bit) {
            ApplySampler(stage);
            m_SamplerDirty &= ~bit;
        }
        m_Cache.BindSampler(stage, m_Samplers[stage]);
    }
}

// Brings GL in line with m_State for one draw; the four draw calls all pass through here just
// before they issue theirs. The caller supplies the vertex buffer and stride, since the
// user-memory draws read from the ring buffer and not from stream 0. It returns false, before any
// GL call, when no FVF or no render target is set.
bool Device::PrepareDraw(D3DPRIMITIVETYPE primitive, GLuint vertexBuffer, UINT stride)
{
    if (m_State.vertexShader == 0 || !m_State.renderTarget)
        return false;
    MakeCurrent();
    // Must come before the attributes and any element buffer are set, as GL stores both in the
    // bound vertex array object.
    m_Cache.BindVertexArray(m_Vao);
    if (m_TargetDirty)
        ApplyTarget();
    if (m_RasterDirty)
        ApplyRasterState();
    ApplyViewport(primitive == D3DPT_POINTLIST);
    ApplyVertexAttributes(vertexBuffer, stride);
    const Surface* target = AsSurface(m_State.renderTarget);
    // The program comes before the textures because it tells which stages it samples, and
    // ApplyTextures looks at no others.
    const FixedFunctionProgram& program =
        m_Ffp->Prepare(m_State, m_State.vertexShader,
                       FixedFunctionTarget{target->Width(), target->Height()}, primitive);
    ApplyTextures(program.SampledStages());
    return true;
}

// Counts the draw call itself among the GL calls, as it is issued outside the cache, and adds to
// the draw and primitive totals.
void Device::CountDraw(UINT primitives)
{
    m_Cache.Count();
    ++m_Draws;
    m_Primitives += primitives;
}

// ---- Draw calls -------------------------------------------------------------------------

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                              UINT primitiveCount)
{
    const UINT count = VertexCount(primitiveType, primitiveCount);
    const StreamSource& stream = m_State.streams[0];
    // A triangle list of 0 primitives ends here with D3D_OK and draws nothing. With a nonzero
    // primitive count the same exit is an error: no stream, a stride of 0, an unknown type or too
    // many vertices.
    if (count == 0 || !stream.buffer || stream.stride == 0)
        return primitiveCount == 0 && PrimitiveMode(primitiveType) != GL_NONE
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    const BufferStorage& storage = AsVertexBuffer(stream.buffer)->Storage();
    // A locked buffer cannot be drawn from. The range is computed in 64 bits, so a large
    // startVertex cannot wrap to a small one, and the last vertex must fit with its full stride:
    // 10 vertices from 90 at stride 32 need 3200 bytes.
    if (storage.IsLocked() ||
        std::uint64_t(startVertex + std::uint64_t(count)) * stream.stride > storage.Size())
        return D3DERR_INVALIDCALL;
    if (!PrepareDraw(primitiveType, storage.GLName(), stream.stride))
        return D3DERR_INVALIDCALL;
    glDrawArrays(PrimitiveMode(primitiveType), GLint(startVertex), GLsizei(count));
    CountDraw(primitiveCount);
    RecordDraw(JournalEntry{JournalEntry::Draw, stream.buffer, startVertex, primitiveCount, 0,
                            primitiveType});
    return D3D_OK;
}

// The two unnamed parameters, the lowest vertex index and the vertex count, are hints that GL does
// not need here.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT, UINT,
                                     UINT startIndex, UINT primitiveCount)
{
    const UINT count = VertexCount(primitiveType, primitiveCount);
    const StreamSource& stream = m_State.streams[0];
    if (count == 0 || !stream.buffer || stream.stride == 0 || !m_State.indices)
        return primitiveCount == 0 && PrimitiveMode(primitiveType) != GL_NONE
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    const IndexBuffer* indices = AsIndexBuffer(m_State.indices);
    const BufferStorage& vertices = AsVertexBuffer(stream.buffer)->Storage();
    const UINT indexSize = indices->IndexSize();
    // The test covers the index range only: 300 indices of 2 bytes from index 100 need a buffer of
    // at least 800 bytes.
    if (vertices.IsLocked() || indices->Storage().IsLocked() ||
        (std::uint64_t(startIndex) + count) * indexSize > indices->Storage().Size())
        return D3DERR_INVALIDCALL;
    if (!PrepareDraw(primitiveType, vertices.GLName(), stream.stride))
        return D3DERR_INVALIDCALL;
    // The element buffer binding belongs to the vertex array object, so it has to follow
    // PrepareDraw, which binds that object. GL then takes the start as a byte offset, startIndex
    // times indexSize, and adds baseVertexIndex to each index it fetches.
    m_Cache.BindElementBuffer(indices->Storage().GLName());
    glDrawElementsBaseVertex(PrimitiveMode(primitiveType), GLsizei(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::uintptr_t(startIndex) * indexSize),
                             GLint(m_State.baseVertexIndex));
    CountDraw(primitiveCount);
    RecordDraw(JournalEntry{JournalEntry::DrawIndexed, stream.buffer, startIndex,
                            primitiveCount, 0, primitiveType, m_State.indices});
    return D3D_OK;
}

// Vertices come from the caller's memory through the ring buffer. Afterwards stream 0 is
// unset, as Direct3D 8 does.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                const void* vertexStreamZeroData, UINT vertexStreamZeroStride)
{
    const UINT count = VertexCount(primitiveType, primitiveCount);
    if (count == 0 || !vertexStreamZeroData || vertexStreamZeroStride == 0)
        return primitiveCount == 0 && PrimitiveMode(primitiveType) != GL_NONE
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    // Done before the checks that follow, so stream 0 is unset even when the call then fails for
    // want of an FVF or because the data is too large.
    SetStreamSource(0, nullptr, 0);
    const std::uint64_t bytes = std::uint64_t(count) * vertexStreamZeroStride;
    if (m_State.vertexShader == 0 || bytes > BufferStorage::kMaxSize)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    // Write may replace the GL buffer with a larger one, so the name is kept for comparison and
    // read again for PrepareDraw.
    const GLuint ring = m_Ring->GLName();
    const UINT offset = m_Ring->Write(vertexStreamZeroData, UINT(bytes), vertexStreamZeroStride);
    if (m_Ring->GLName() != ring)
        ForgetVertexBuffer(ring); // grown under a new name; the old one may be reused
    if (!PrepareDraw(primitiveType, m_Ring->GLName(), vertexStreamZeroStride))
        return D3DERR_INVALIDCALL;
    // GL counts the first vertex in whole strides from the start of the buffer, so the offset must
    // be a multiple of the stride; that is why the stride is also passed to Write. An offset of
    // 240 at stride 24 starts at vertex 10.
    glDrawArrays(PrimitiveMode(primitiveType), GLint(offset / vertexStreamZeroStride),
                 GLsizei(count));
    CountDraw(primitiveCount);
    RecordDraw(
        JournalEntry{JournalEntry::DrawUser, nullptr, 0, primitiveCount, 0, primitiveType});
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex,
                                       UINT numVertexIndices, UINT primitiveCount,
                                       const void* indexData, D3DFORMAT indexDataFormat,
                                       const void* vertexStreamZeroData,
                                       UINT vertexStreamZeroStride)
{
    const UINT count = VertexCount(primitiveType, primitiveCount);
    if (count == 0 || !indexData || !vertexStreamZeroData || vertexStreamZeroStride == 0 ||
        (indexDataFormat != D3DFMT_INDEX16 && indexDataFormat != D3DFMT_INDEX32))
        return primitiveCount == 0 && PrimitiveMode(primitiveType) != GL_NONE
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    SetStreamSource(0, nullptr, 0);
    // The same aftermath as in DrawPrimitiveUP, with the index buffer unset as well.
    SetIndices(nullptr, 0);
    const UINT indexSize = indexDataFormat == D3DFMT_INDEX32 ? 4u : 2u;
    // Vertices 0 .. minVertexIndex + numVertexIndices - 1 of the caller's array may be read.
    const std::uint64_t vertexBytes =
        (std::uint64_t(minVertexIndex) + numVertexIndices) * vertexStreamZeroStride;
    const std::uint64_t indexBytes = std::uint64_t(count) * indexSize;
    if (m_State.vertexShader == 0 || vertexBytes > BufferStorage::kMaxSize ||
        indexBytes > BufferStorage::kMaxSize || vertexStreamZeroStride > BufferStorage::kMaxSize)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    const GLuint ring = m_Ring->GLName();
    // Vertices and indices must end up in the same GL buffer, and a buffer replaced between the
    // two writes would leave the vertices behind under the old name. Room for both is therefore
    // reserved at once, with one extra stride and one extra index for the padding that aligns each
    // block.
    m_Ring->Reserve(UINT(vertexBytes + vertexStreamZeroStride + indexBytes + indexSize));
    if (m_Ring->GLName() != ring)
        ForgetVertexBuffer(ring);
    // The array is copied from vertex 0 and not from minVertexIndex, so the caller's indices stay
    // valid as they are. With a minimum of 10, 20 vertices and stride 32, 30 vertices or 960 bytes
    // are written.
    const UINT vertexStart =
        m_Ring->Write(vertexStreamZeroData, UINT(vertexBytes), vertexStreamZeroStride);
    const UINT indexOffset = m_Ring->Write(indexData, UINT(indexBytes), indexSize);
    if (!PrepareDraw(primitiveType, m_Ring->GLName(), vertexStreamZeroStride))
        return D3DERR_INVALIDCALL;
    m_Cache.BindElementBuffer(m_Ring->GLName());
    // The base vertex moves the caller's vertex 0 to where the ring buffer put it, and the index
    // position is already in bytes.
    glDrawElementsBaseVertex(PrimitiveMode(primitiveType), GLsizei(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::uintptr_t(indexOffset)),
                             GLint(vertexStart / vertexStreamZeroStride));
    CountDraw(primitiveCount);
    RecordDraw(
        JournalEntry{JournalEntry::DrawUser, nullptr, 0, primitiveCount, 0, primitiveType});
    return D3D_OK;
}

// ---- Clear ------------------------------------------------------------------------------

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil)
{
    const Surface* depth = AsSurface(m_State.depthStencil);
    if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    // Clearing depth or stencil without a surface that has it fails the whole call, so a target
    // clear asked for in the same flags is not done either.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && !depth->HasStencil())
        return D3DERR_INVALIDCALL;
    if (!m_State.renderTarget)
        return D3DERR_INVALIDCALL;

    MakeCurrent();
    if (m_TargetDirty)
        ApplyTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        // Clear ignores COLORWRITEENABLE.
        m_Cache.ColorMask(true, true, true, true);
        m_Cache.ClearColor(float((color >> 16) & 0xFF) / 255.0f,
                           float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f,
                           float(color >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        // glClear obeys the write masks, so depth writes are opened here, and likewise all stencil
        // bits below, whatever the render states say.
        m_Cache.DepthMask(true);
        m_Cache.ClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        m_Cache.StencilWriteMask(~0u);
        m_Cache.ClearStencil(GLint(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The masks set above no longer match the render states, so the next draw has to apply them
    // again.
    m_RasterDirty = true;

    const D3DVIEWPORT8& vp = m_State.viewport;
    const LONG vpRight = LONG(vp.X + vp.Width);
    const LONG vpBottom = LONG(vp.Y + vp.Height);
    // Rectangles are clipped to the viewport, which is also the area cleared when no list is
    // given. GL's clear ignores its viewport, so the scissor has to set the limits.
    const D3DRECT whole{LONG(vp.X), LONG(vp.Y), vpRight, vpBottom};
    const DWORD rectCount = (count == 0 || !rects) ? 1 : count;
    for (DWORD i = 0; i < rectCount; ++i) {
        const D3DRECT& r = (count == 0 || !rects) ? whole : rects[i];
        const LONG left = std::max(r.x1, whole.x1);
        const LONG top = std::max(r.y1, whole.y1);
        const LONG right = std::min(r.x2, whole.x2);
        const LONG bottom = std::min(r.y2, whole.y2);
        // A rectangle outside the viewport, empty or with swapped edges is skipped; a negative
        // scissor size would be a GL error. With a viewport at 100,50 of 200 by 100, the rectangle
        // 0,0 to 150,80 clears 50 by 30 pixels at 100,50.
        if (left >= right || top >= bottom)
            continue;
        m_Cache.Scissor(true, left, top, right - left, bottom - top);
        glClear(mask);
        m_Cache.Count();
    }
    return D3D_OK;
}

} // namespace OrvaneD3d8
