/*
 * Checks the vertex size in bytes that D3DXGetFVFVertexSize derives from a flexible vertex format
 * code. A single test walks a table of codes and expected sizes, where each size is the sum of the
 * position, the optional elements and the texture coordinate sets. The table goes from whole
 * vertex layouts to single elements and then to the limits of the texture fields.
 */
#include "platform/d3dx8/d3dx8.h"

#include <gtest/gtest.h>

namespace {

struct FvfCase {
    const char* name;
    DWORD fvf;
    // Expected bytes, added up by hand. XYZB5 with normal, point size, two colours and eight
    // four-float sets is 32 + 12 + 4 + 4 + 4 + 8 * 16 = 184.
    UINT size;
};

// Each set owns two bits from bit 16 upward. The four-float code is binary 10, so eight of them in
// a row read 0xAAAA; the one-float code is binary 11 and gives 0xFFFF. The codes do not grow with
// the float count, so a size can't be read off them directly.
const DWORD kAllSetsFourFloats = 0xAAAA0000u; // TEXCOORDSIZE4 for sets 0..7
const DWORD kAllSetsOneFloat = 0xFFFF0000u;   // TEXCOORDSIZE1 for sets 0..7
// Ties the literals to the SDK macros at compile time, so a wrong bit stops the build instead of
// skewing the table.
static_assert(kAllSetsFourFloats == (D3DFVF_TEXCOORDSIZE4(0) | D3DFVF_TEXCOORDSIZE4(1) |
                                     D3DFVF_TEXCOORDSIZE4(2) | D3DFVF_TEXCOORDSIZE4(3) |
                                     D3DFVF_TEXCOORDSIZE4(4) | D3DFVF_TEXCOORDSIZE4(5) |
                                     D3DFVF_TEXCOORDSIZE4(6) | D3DFVF_TEXCOORDSIZE4(7)));
static_assert(kAllSetsOneFloat == (D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE1(1) |
                                   D3DFVF_TEXCOORDSIZE1(2) | D3DFVF_TEXCOORDSIZE1(3) |
                                   D3DFVF_TEXCOORDSIZE1(4) | D3DFVF_TEXCOORDSIZE1(5) |
                                   D3DFVF_TEXCOORDSIZE1(6) | D3DFVF_TEXCOORDSIZE1(7)));

const FvfCase kFormats[] = {
    // The formats the engine and the plug-in draw.
    {"mesh vertex", 0x252, 44},
    {"sky vertex", 0x102, 20},
    {"particle vertex", 0x42, 16},
    {"screen quad", D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
    {"textured quad", D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24},
    {"lit textured", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
    {"screen textured", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
    {"screen specular", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 32},
    // Every position kind.
    {"no position", 0, 0},
    {"XYZ", D3DFVF_XYZ, 12},
    {"XYZRHW", D3DFVF_XYZRHW, 16},
    {"XYZB1", D3DFVF_XYZB1, 16},
    {"XYZB2", D3DFVF_XYZB2, 20},
    {"XYZB3", D3DFVF_XYZB3, 24},
    {"XYZB4", D3DFVF_XYZB4, 28},
    {"XYZB5", D3DFVF_XYZB5, 32},
    {"last beta as UBYTE4 keeps the size", D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4, 28},
    // Each optional element.
    {"normal", D3DFVF_XYZ | D3DFVF_NORMAL, 24},
    {"point size", D3DFVF_XYZ | D3DFVF_PSIZE, 16},
    {"specular", D3DFVF_XYZ | D3DFVF_SPECULAR, 16},
    {"blend weights and normal", D3DFVF_XYZB3 | D3DFVF_NORMAL, 36},
    // Texture sets and their sizes.
    {"one set of one float", D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16},
    {"one set of two floats", D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE2(0), 20},
    {"one set of three floats", D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24},
    {"one set of four floats", D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE4(0), 28},
    {"second set sized", D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(1), 24},
    {"size bits of an absent set are ignored", D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE4(4), 36},
    {"eight sets", D3DFVF_XYZ | D3DFVF_TEX8, 76},
    {"eighth set sized", D3DFVF_XYZ | D3DFVF_TEX8 | D3DFVF_TEXCOORDSIZE4(7), 84},
    {"eight sets of one float", D3DFVF_XYZ | D3DFVF_TEX8 | kAllSetsOneFloat, 44},
    {"everything", D3DFVF_XYZB5 | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                       D3DFVF_TEX8 | kAllSetsFourFloats, 184},
    {"texture count above eight counts eight", D3DFVF_XYZ | 0xF00u, 76},
};

TEST(GetFVFVertexSize, AddsTheSizeOfEveryElement)
{
    // A set with no size bits counts as two floats, so eight plain sets after XYZ give 12 + 8 * 8
    // = 76. Size bits matter only for sets within the texture count: with three sets, bits for set
    // 4 leave the size at 12 + 3 * 8 = 36.
    for (const FvfCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        // The code is printed in hex on failure, which makes its bit fields readable.
        EXPECT_EQ(c.size, D3DXGetFVFVertexSize(c.fvf)) << std::hex << c.fvf;
    }
}

} // namespace
