/*
 * Skins vertices in software by blending all bone matrices with each vertex's weights and applying
 * the result to the rest position and normal. BlendAffineSkin picks one of two loops on its first
 * call, a portable one or one using AVX2 and FMA, and keeps that choice. Both produce a matrix of
 * twelve floats and hand it to WriteSkinned, so a change to the matrix layout has to be made in
 * both loops.
 */
#include "engine/scene/SkinBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The vector loop depends on the target attribute and __builtin_cpu_supports of GCC and Clang, and
// on x86-64 intrinsics; other builds get the portable loop alone.
#define ORV_SKIN_AVX2 1
#endif

namespace OrvaneEngine {

namespace {

using BlendFunction = void (*)(const CVertex*, const float*, const float*, int, int, CVertex*);

// m: the blended matrix, rows of three.
inline void WriteSkinned(const CVertex& rest, const float* m, CVertex& out)
{
    const D3DVECTOR p = rest.m_Position;
    const D3DVECTOR n = rest.m_Normal;
    // Built in a local and stored last, so out may be the same vertex as rest.
    CVertex skinned = rest;
    skinned.m_Position = D3DVECTOR{p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9],
                                   p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10],
                                   p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]};
    // The translation in m[9] to m[11] is left out because a normal is a direction: a pure shift
    // of 5 along x moves position (1, 2, 3) to (6, 2, 3) and leaves the normal alone. The result
    // is not renormalised.
    skinned.m_Normal = D3DVECTOR{n.x * m[0] + n.y * m[3] + n.z * m[6],
                                 n.x * m[1] + n.y * m[4] + n.z * m[7],
                                 n.x * m[2] + n.y * m[5] + n.z * m[8]};
    out = skinned;
}

} // namespace

void BlendAffineSkinPortable(const CVertex* rest, const float* weights, const float* matrices,
                             int bones, int count, CVertex* out)
{
    for (int v = 0; v < count; ++v) {
        // Widened before multiplying, so a large vertex count times the bone count does not
        // overflow int.
        const float* w = weights + size_t(v) * size_t(bones);
        float m[SKIN_MATRIX_FLOATS];
        // Bone 0 starts the sum without a test, so bones must be at least 1 whenever there are
        // vertices.
        for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
            m[k] = w[0] * matrices[k];
        for (int b = 1; b < bones; ++b) {
            const float* bone = matrices + b * SKIN_MATRIX_FLOATS;
            for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
                m[k] += w[b] * bone[k];
        }
        WriteSkinned(rest[v], m, out[v]);
    }
}

namespace {

#ifdef ORV_SKIN_AVX2

// Two bones' matrices (24 floats) fill three 256-bit registers: the first bone's floats 0..7,
// then its floats 8..11 with the second's 0..3, then the second's 4..11. Three sums collect
// them, each weighted by its own bone's weight, and are folded into one matrix at the end.
__attribute__((target("avx2,fma"))) void BlendAvx2(const CVertex* rest, const float* weights,
                                                   const float* matrices, int bones, int count,
                                                   CVertex* out)
{
    const __m256 zero = _mm256_setzero_ps();
    for (int v = 0; v < count; ++v) {
        const float* w = weights + size_t(v) * size_t(bones);
        __m256 first = zero;  // even bones' floats 0..7
        __m256 middle = zero; // even bones' floats 8..11, odd bones' 0..3
        __m256 last = zero;   // odd bones' floats 4..11
        int b = 0;
        for (; b + 1 < bones; b += 2) {
            const float* pair = matrices + b * SKIN_MATRIX_FLOATS;
            const __m256 even = _mm256_broadcast_ss(w + b);
            const __m256 odd = _mm256_broadcast_ss(w + b + 1);
            first = _mm256_fmadd_ps(even, _mm256_loadu_ps(pair), first);
            // Mask 0xF0 takes the upper four lanes from odd, so one register carries the even
            // bone's last four floats and the odd bone's first four, each with its own weight.
            middle = _mm256_fmadd_ps(_mm256_blend_ps(even, odd, 0xF0), _mm256_loadu_ps(pair + 8),
                                     middle);
            last = _mm256_fmadd_ps(odd, _mm256_loadu_ps(pair + 16), last);
        }
        if (b < bones) {
            // The last bone alone; its upper half reads the padding with weight 0.
            const float* bone = matrices + b * SKIN_MATRIX_FLOATS;
            const __m256 even = _mm256_broadcast_ss(w + b);
            first = _mm256_fmadd_ps(even, _mm256_loadu_ps(bone), first);
            // With 3 bones the matrices fill floats 0 to 35 and this load reads 32 to 39, which is
            // why the array needs SKIN_MATRIX_PADDING floats after its end.
            middle = _mm256_fmadd_ps(_mm256_blend_ps(even, zero, 0xF0), _mm256_loadu_ps(bone + 8),
                                     middle);
        }
        alignas(16) float m[SKIN_MATRIX_FLOATS];
        // Adds the even and odd sums for floats 0 to 3; the next two stores do the same for 4 to 7
        // and 8 to 11.
        _mm_store_ps(m, _mm_add_ps(_mm256_castps256_ps128(first), _mm256_extractf128_ps(middle, 1)));
        _mm_store_ps(m + 4, _mm_add_ps(_mm256_extractf128_ps(first, 1), _mm256_castps256_ps128(last)));
        _mm_store_ps(m + 8, _mm_add_ps(_mm256_castps256_ps128(middle), _mm256_extractf128_ps(last, 1)));
        WriteSkinned(rest[v], m, out[v]);
    }
}

#endif

BlendFunction ChooseBlend()
{
#ifdef ORV_SKIN_AVX2
    // FMA is a separate processor feature from AVX2, so both are tested.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return BlendAvx2;
#endif
    return BlendAffineSkinPortable;
}

} // namespace

void BlendAffineSkin(const CVertex* rest, const float* weights, const float* matrices, int bones,
                     int count, CVertex* out)
{
    // Initialised once, even with several threads calling. Fused multiply-adds round once, so the
    // two loops may differ in the last bits.
    static const BlendFunction blend = ChooseBlend();
    blend(rest, weights, matrices, bones, count, out);
}

} // namespace OrvaneEngine
