// The skin's per-vertex loop, in its vector form (where the processor has one) and its plain
// form, against the blend worked out in double precision, for bone counts that fill the vector
// registers evenly and unevenly.
#include "engine/scene/SkinBlend.h"
#include "tests/scene/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OrvaneEngine;
using namespace OrvaneTest;

namespace {

using BlendFunction = void (*)(const CVertex*, const float*, const float*, int, int, CVertex*);

// One run of the test: a blend function and the number of bones it is given. The name and the bone
// count together form the test's name.
struct BlendCase {
    const char* name;
    BlendFunction blend;
    int bones;
};
std::ostream& operator<<(std::ostream& out, const BlendCase& c)
{
    return out << c.name << c.bones;
}

class SkinBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(SkinBlend, MatchesTheBlendOfMatricesWorkedOutInDoublePrecision)
{
    const BlendCase& c = GetParam();
    const int vertices = 7;
    std::vector<CVertex> rest;
    // Positions, normals, colours and texture coordinates vary with v, so mixed-up vertices show.
    // Vertex 2 lies at (1, -1, 1) with colour 0xFF000002.
    for (int v = 0; v < vertices; ++v)
        rest.push_back(MakeVertex(0.5f * v, 1.0f - v, 0.25f * v * v, 0.6f, -0.8f, 0.1f * v,
                                  0xFF000000u + v, 0.1f * v, 0.2f * v));
    std::vector<float> weights(size_t(vertices) * c.bones);
    // Weights are stored vertex by vertex, one per bone, and are not normalised. With three bones,
    // vertex 1 gets 0.11, 0.21 and 0, a sum of 0.32. With one bone, vertices 0, 3 and 6 have no
    // weight at all and must blend to zero.
    for (int v = 0; v < vertices; ++v)
        for (int b = 0; b < c.bones; ++b)
            weights[size_t(v) * c.bones + b] = (b + v) % 3 == 0 ? 0.0f : 0.1f * (b + 1) + 0.01f * v;
    // The padding is added once, after the last bone's matrix, not between matrices.
    std::vector<float> matrices(size_t(c.bones) * SKIN_MATRIX_FLOATS + SKIN_MATRIX_PADDING, 0.0f);
    for (int b = 0; b < c.bones; ++b)
        for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
            matrices[size_t(b) * SKIN_MATRIX_FLOATS + k] = std::sin(float(b * 13 + k)) * 2.0f;

    std::vector<CVertex> out(vertices);
    c.blend(rest.data(), weights.data(), matrices.data(), c.bones, vertices, out.data());

    for (int v = 0; v < vertices; ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        // Sums the weighted matrices first and transforms once. This equals blending the
        // separately transformed points, because each transform is affine. Rounding to float
        // happens only in the final result.
        double m[SKIN_MATRIX_FLOATS] = {};
        for (int b = 0; b < c.bones; ++b)
            for (int k = 0; k < SKIN_MATRIX_FLOATS; ++k)
                m[k] += double(weights[size_t(v) * c.bones + b]) *
                        matrices[size_t(b) * SKIN_MATRIX_FLOATS + k];
        const D3DVECTOR p = rest[v].m_Position;
        const D3DVECTOR n = rest[v].m_Normal;
        // Starting from the rest vertex means everything except position and normal is expected to
        // come through unchanged.
        CVertex expected = rest[v];
        // Row-vector layout: m[0] to m[8] hold the three axis rows and m[9] to m[11] the
        // translation. The translation is weighted too, so weights that sum to 0.32 also scale it
        // down.
        expected.m_Position = D3DVECTOR{float(p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9]),
                                        float(p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10]),
                                        float(p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11])};
        // Normals take no translation and are not brought back to unit length.
        expected.m_Normal = D3DVECTOR{float(n.x * m[0] + n.y * m[3] + n.z * m[6]),
                                      float(n.x * m[1] + n.y * m[4] + n.z * m[7]),
                                      float(n.x * m[2] + n.y * m[5] + n.z * m[8])};
        ExpectVertexNear(expected, out[v], 1e-4f);
    }
}

std::vector<BlendCase> Cases()
{
    std::vector<BlendCase> cases;
    // Each bone count runs through both functions, which gives twelve cases.
    for (int bones : {1, 2, 3, 4, 5, 20}) {
        cases.push_back({"Chosen", BlendAffineSkin, bones});
        cases.push_back({"Portable", BlendAffineSkinPortable, bones});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, SkinBlend, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             // Test names must be unique within the suite, so the count is
                             // appended, as in "Portable20".
                             return std::string(info.param.name) + std::to_string(info.param.bones);
                         });

} // namespace
