#include "engine/scene/SkinBlend.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORV_SKIN_AVX2 1
#endif

namespace OrvaneEngine {

namespace {

using BlendFunction = void (*)(const CVertex*, const SkinLanes*, const SkinLanes*, int, int,
                               CVertex*);

// m: the blended matrix, rows of three.
inline void WriteSkinned(const CVertex& rest, const float* m, CVertex& out)
{
    const D3DVECTOR p = rest.m_Position;
    const D3DVECTOR n = rest.m_Normal;
    CVertex skinned = rest;
    skinned.m_Position = D3DVECTOR{p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9],
                                   p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10],
                                   p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]};
    skinned.m_Normal = D3DVECTOR{n.x * m[0] + n.y * m[3] + n.z * m[6],
                                 n.x * m[1] + n.y * m[4] + n.z * m[7],
                                 n.x * m[2] + n.y * m[5] + n.z * m[8]};
    out = skinned;
}

} // namespace

void PackSkinMatrix(const float* floats, SkinLanes* out)
{
    for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
        for (float& lane : out[k].lane)
            lane = floats[k];
}

void BlendAffineSkinPortable(const CVertex* rest, const SkinLanes* weights,
                             const SkinLanes* matrices, int bones, int count, CVertex* out)
{
    for (int v = 0; v < count; ++v) {
        const SkinLanes* w = weights + size_t(v / SKIN_BLOCK) * size_t(bones);
        const int lane = v % SKIN_BLOCK;
        float m[SKIN_MATRIX_FLOATS];
        for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
            m[k] = w[0].lane[lane] * matrices[k].lane[0];
        for (int b = 1; b < bones; ++b) {
            const SkinLanes* bone = matrices + b * SKIN_MATRIX_FLOATS;
            const float weight = w[b].lane[lane];
            for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
                m[k] += weight * bone[k].lane[0];
        }
        WriteSkinned(rest[v], m, out[v]);
    }
}

namespace {

#ifdef ORV_SKIN_AVX2

static_assert(SKIN_BLOCK == 8, "the vector loop does one block per 8-float register");
static_assert(sizeof(CVertex) >= 32, "a vertex is read as two 16-byte halves");

// Eight vertices at a time, one per lane: the twelve floats of the blended matrix are twelve
// registers, each bone adds its weights (one load for the block) times its matrix floats (one
// load each, the float in every lane).
// The rest positions and normals are turned into lanes by 4 x 4 transposes (vertices i and
// i + 4 share a register, one per 128-bit half) and the results turned back the same way.
struct Lanes {
    __m256 x, y, z, nx, ny, nz;
};

__attribute__((target("avx2,fma"))) inline __m256 Halves(const CVertex* v, int offset)
{
    const float* low = reinterpret_cast<const float*>(v) + offset;
    const float* high = reinterpret_cast<const float*>(v + 4) + offset;
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

__attribute__((target("avx2,fma"))) inline Lanes LoadBlock(const CVertex* v)
{
    // Floats 0..3 (x, y, z, nx) of vertices 0..3 | 4..7.
    const __m256 a0 = Halves(v, 0), a1 = Halves(v + 1, 0), a2 = Halves(v + 2, 0),
                 a3 = Halves(v + 3, 0);
    const __m256 t0 = _mm256_unpacklo_ps(a0, a1), t1 = _mm256_unpackhi_ps(a0, a1);
    const __m256 t2 = _mm256_unpacklo_ps(a2, a3), t3 = _mm256_unpackhi_ps(a2, a3);
    Lanes lanes;
    lanes.x = _mm256_shuffle_ps(t0, t2, 0x44);
    lanes.y = _mm256_shuffle_ps(t0, t2, 0xEE);
    lanes.z = _mm256_shuffle_ps(t1, t3, 0x44);
    lanes.nx = _mm256_shuffle_ps(t1, t3, 0xEE);
    // Floats 4..5 (ny, nz).
    const __m256 b0 = Halves(v, 4), b1 = Halves(v + 1, 4), b2 = Halves(v + 2, 4),
                 b3 = Halves(v + 3, 4);
    const __m256 u0 = _mm256_unpacklo_ps(b0, b1), u2 = _mm256_unpacklo_ps(b2, b3);
    lanes.ny = _mm256_shuffle_ps(u0, u2, 0x44);
    lanes.nz = _mm256_shuffle_ps(u0, u2, 0xEE);
    return lanes;
}

// Writes the six floats of every lane over the position and normal of vertices 0..7.
__attribute__((target("avx2,fma"))) inline void StoreBlock(const Lanes& r, CVertex* v)
{
    const __m256 t0 = _mm256_unpacklo_ps(r.x, r.y), t1 = _mm256_unpackhi_ps(r.x, r.y);
    const __m256 t2 = _mm256_unpacklo_ps(r.z, r.nx), t3 = _mm256_unpackhi_ps(r.z, r.nx);
    const __m256 front[4] = {_mm256_shuffle_ps(t0, t2, 0x44), _mm256_shuffle_ps(t0, t2, 0xEE),
                             _mm256_shuffle_ps(t1, t3, 0x44), _mm256_shuffle_ps(t1, t3, 0xEE)};
    const __m256 n0 = _mm256_unpacklo_ps(r.ny, r.nz), n1 = _mm256_unpackhi_ps(r.ny, r.nz);
    const __m128 back[4] = {_mm256_castps256_ps128(n0), _mm256_castps256_ps128(n1),
                            _mm256_extractf128_ps(n0, 1), _mm256_extractf128_ps(n1, 1)};
    for (int i = 0; i < 4; ++i) {
        auto* low = reinterpret_cast<float*>(v + i);
        auto* high = reinterpret_cast<float*>(v + i + 4);
        _mm_storeu_ps(low, _mm256_castps256_ps128(front[i]));
        _mm_storeu_ps(high, _mm256_extractf128_ps(front[i], 1));
    }
    // ny, nz: vertices 0, 1 in back[0], 2, 3 in back[1], 4, 5 in back[2], 6, 7 in back[3].
    for (int i = 0; i < 4; ++i) {
        _mm_storel_pi(reinterpret_cast<__m64*>(reinterpret_cast<float*>(v + 2 * i) + 4), back[i]);
        _mm_storeh_pi(reinterpret_cast<__m64*>(reinterpret_cast<float*>(v + 2 * i + 1) + 4), back[i]);
    }
}

// Copies a block of vertices (rep movs, which memcpy becomes here, starts too slowly).
__attribute__((target("avx2,fma"))) inline void CopyBlock(const CVertex* from, CVertex* to)
{
    constexpr int kChunks = SKIN_BLOCK * sizeof(CVertex) / 32;
    static_assert(kChunks * 32 == SKIN_BLOCK * sizeof(CVertex));
    const auto* source = reinterpret_cast<const float*>(from);
    auto* target = reinterpret_cast<float*>(to);
    for (int i = 0; i < kChunks; ++i)
        _mm256_storeu_ps(target + 8 * i, _mm256_loadu_ps(source + 8 * i));
}

// One block: rest and out hold SKIN_BLOCK vertices (out already a copy of rest).
__attribute__((target("avx2,fma"), always_inline)) inline void BlendBlock(
    const CVertex* rest, const SkinLanes* w, const SkinLanes* matrices, int bones, CVertex* out)
{
    // Unrolled, so that the twelve sums stay in registers.
    __m256 m[SKIN_MATRIX_FLOATS];
#pragma GCC unroll 12
    for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
        m[k] = _mm256_setzero_ps();
    for (int b = 0; b < bones; ++b) {
        const __m256 weight = _mm256_load_ps(w[b].lane);
        const SkinLanes* bone = matrices + b * SKIN_MATRIX_FLOATS;
#pragma GCC unroll 12
        for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
            m[k] = _mm256_fmadd_ps(weight, _mm256_load_ps(bone[k].lane), m[k]);
    }
    const Lanes p = LoadBlock(rest);
    Lanes r;
    r.x = _mm256_fmadd_ps(p.z, m[6], _mm256_fmadd_ps(p.y, m[3], _mm256_fmadd_ps(p.x, m[0], m[9])));
    r.y = _mm256_fmadd_ps(p.z, m[7], _mm256_fmadd_ps(p.y, m[4], _mm256_fmadd_ps(p.x, m[1], m[10])));
    r.z = _mm256_fmadd_ps(p.z, m[8], _mm256_fmadd_ps(p.y, m[5], _mm256_fmadd_ps(p.x, m[2], m[11])));
    r.nx = _mm256_fmadd_ps(p.nz, m[6], _mm256_fmadd_ps(p.ny, m[3], _mm256_mul_ps(p.nx, m[0])));
    r.ny = _mm256_fmadd_ps(p.nz, m[7], _mm256_fmadd_ps(p.ny, m[4], _mm256_mul_ps(p.nx, m[1])));
    r.nz = _mm256_fmadd_ps(p.nz, m[8], _mm256_fmadd_ps(p.ny, m[5], _mm256_mul_ps(p.nx, m[2])));
    StoreBlock(r, out);
}

__attribute__((target("avx2,fma"))) void BlendAvx2(const CVertex* rest, const SkinLanes* weights,
                                                   const SkinLanes* matrices, int bones, int count,
                                                   CVertex* out)
{
    const int whole = count / SKIN_BLOCK * SKIN_BLOCK;
    for (int v = 0; v < whole; v += SKIN_BLOCK) {
        CopyBlock(rest + v, out + v);
        BlendBlock(rest + v, weights + size_t(v / SKIN_BLOCK) * size_t(bones), matrices, bones,
                   out + v);
    }
    if (whole < count) {
        // The last, partial block through a full one (its weights are padded with zeros).
        CVertex tail[SKIN_BLOCK] = {};
        std::memcpy(tail, rest + whole, size_t(count - whole) * sizeof(CVertex));
        CVertex skinned[SKIN_BLOCK];
        std::memcpy(skinned, tail, sizeof tail);
        BlendBlock(tail, weights + size_t(whole / SKIN_BLOCK) * size_t(bones), matrices, bones,
                   skinned);
        std::memcpy(out + whole, skinned, size_t(count - whole) * sizeof(CVertex));
    }
}

#endif

BlendFunction ChooseBlend()
{
#ifdef ORV_SKIN_AVX2
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return BlendAvx2;
#endif
    return BlendAffineSkinPortable;
}

} // namespace

void BlendAffineSkin(const CVertex* rest, const SkinLanes* weights, const SkinLanes* matrices,
                     int bones, int count, CVertex* out)
{
    static const BlendFunction blend = ChooseBlend();
    blend(rest, weights, matrices, bones, count, out);
}

} // namespace OrvaneEngine
