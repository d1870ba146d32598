// Direct3D 8 as the engine, the player and the plug-ins use it: enums, constants, structures,
// HRESULTs and the interfaces, implemented over OpenGL 3.3 core. Values, layouts and method
// orders are the documented Direct3D 8 ones.
#pragma once

#include "platform/d3d8/d3d8types.h"
#include "platform/win32/win32.h"

// 120 is the version the engine was written against; Direct3DCreate8 also accepts 220.
#define D3D_SDK_VERSION 120

// The largest positive 32-bit signed value. As an enumerator it makes an enum need 32 bits, which
// the structure sizes asserted below depend on. It is not meant to be passed as a state or an
// option.
#define D3D8_FORCE_DWORD 0x7FFFFFFF

// ---- Render states ----------------------------------------------------------------------
enum D3DRENDERSTATETYPE {
    // Takes a D3DZBUFFERTYPE rather than a plain BOOL: 2 selects w-buffering, so code that tests
    // for nonzero loses that case.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_LINEPATTERN = 10,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    // Source and destination factors come from D3DBLEND and matter only while
    // D3DRS_ALPHABLENDENABLE is on.
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    // Shares D3DCMPFUNC with the alpha and stencil tests, so one mapping can serve the three.
    D3DRS_ZFUNC = 23,
    // An integer from 0 to 255 compared with alpha on that scale: 128 stands for about 0.5. It is
    // not a float's bits.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_ZVISIBLE = 30,
    D3DRS_FOGCOLOR = 34,
    // Fog worked out per pixel; D3DRS_FOGVERTEXMODE is the per-vertex counterpart. Both take a
    // D3DFOGMODE.
    D3DRS_FOGTABLEMODE = 35,
    // A float passed as its bit pattern in the DWORD: 1.0f travels as 0x3F800000. A numeric
    // conversion would send 1, which reads back as a tiny fraction. The fog end and density work
    // the same way.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_EDGEANTIALIAS = 40,
    // A small integer from 0 to 16, not a float; a higher value brings coplanar geometry in front.
    D3DRS_ZBIAS = 47,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    // Applied to both sides before the stencil comparison: with mask 0x0F, reference 0x12 and
    // stored 0x32 both become 2 and compare equal. Writes go through D3DRS_STENCILWRITEMASK
    // instead.
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    // A packed D3DCOLOR that texture stages read through D3DTA_TFACTOR.
    D3DRS_TEXTUREFACTOR = 60,
    // One state per texture coordinate set, numbered without gaps, so set n is at 128 + n. The
    // value is a mask of D3DWRAP_* bits.
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP1 = 129,
    D3DRS_WRAP2 = 130,
    D3DRS_WRAP3 = 131,
    D3DRS_WRAP4 = 132,
    D3DRS_WRAP5 = 133,
    D3DRS_WRAP6 = 134,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    // This and the next three states take a D3DMATERIALCOLORSOURCE, choosing between the material
    // and a vertex colour while lighting is on.
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    // A mask with one bit per plane, not a BOOL: planes 0 and 2 together are 0x5.
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_SOFTWAREVERTEXPROCESSING = 153,
    // Point sizes and the scale factors below are floats passed as their bits, like the fog
    // distances.
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    // A, B and C scale a point by sqrt(1 / (A + B*d + C*d*d)) at distance d. With A and B 0 and C
    // 1, a point at distance 4 gets a factor of 1/4.
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_PATCHSEGMENTS = 164,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    // A mask of D3DCOLORWRITEENABLE_* bits: 0xF writes the four channels, and 0x7 leaves the
    // target's alpha as it was.
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONORDER = 172,
    D3DRS_NORMALORDER = 173,
    // Far above D3DRS_SLOT_COUNT, so it must not be used to index the state slots.
    D3DRS_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Number of render-state slots the device keeps (every D3DRS_* value is below it).
#define D3DRS_SLOT_COUNT 256

// Added to a coordinate set's index to get its render state: set 3 gives 131, which is
// D3DRS_WRAP3.
#define D3DRENDERSTATE_WRAPBIAS 128u
#define D3DWRAP_U 0x1u
#define D3DWRAP_V 0x2u
#define D3DWRAP_W 0x4u
// The same bits as D3DWRAP_U, _V and _W under numbered names, plus a fourth; the two sets can be
// mixed.
#define D3DWRAPCOORD_0 0x1u
#define D3DWRAPCOORD_1 0x2u
#define D3DWRAPCOORD_2 0x4u
#define D3DWRAPCOORD_3 0x8u

#define D3DCOLORWRITEENABLE_RED 0x1u
#define D3DCOLORWRITEENABLE_GREEN 0x2u
#define D3DCOLORWRITEENABLE_BLUE 0x4u
#define D3DCOLORWRITEENABLE_ALPHA 0x8u

// Plane n is bit 1 << n, so plane 5 is 0x20. The index passed to SetClipPlane is the plain n, not
// this bit.
#define D3DCLIPPLANE0 0x01u
#define D3DCLIPPLANE1 0x02u
#define D3DCLIPPLANE2 0x04u
#define D3DCLIPPLANE3 0x08u
#define D3DCLIPPLANE4 0x10u
#define D3DCLIPPLANE5 0x20u
// Equals the number of bits in the DWORD mask; names are given here for the first six.
#define D3DMAXUSERCLIPPLANES 32

// ---- Texture stage states ---------------------------------------------------------------
enum D3DTEXTURESTAGESTATETYPE {
    // Takes a D3DTEXTUREOP. D3DTOP_DISABLE here ends the cascade: this stage and the later ones
    // have no effect, whatever their other states say.
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // The four matrix entries, and the luminance scale and offset further down, are floats passed
    // as bits.
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    // Two fields in one value: the low 16 bits pick a coordinate set and the high bits a
    // D3DTSS_TCI_* source. 0x00020001 is camera-space position with set 1, so the value has to be
    // masked before it is used as an index.
    D3DTSS_TEXCOORDINDEX = 11,
    // The three address modes are not contiguous: U and V are 13 and 14, but W is 25, so W cannot
    // be reached as U + 2.
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_BORDERCOLOR = 15,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    // A float passed as its bits, unlike D3DTSS_MAXMIPLEVEL below, which is an integer.
    D3DTSS_MIPMAPLODBIAS = 19,
    // The largest level that may be used, counted from 0 for the full size; despite the name,
    // raising it makes the texture coarser.
    D3DTSS_MAXMIPLEVEL = 20,
    D3DTSS_MAXANISOTROPY = 21,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    // Takes a D3DTEXTURETRANSFORMFLAGS count, optionally OR-ed with the projection flag.
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_ADDRESSW = 25,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    // Where the stage's result goes: D3DTA_CURRENT or D3DTA_TEMP. A result put in the latter must
    // be read by a later stage to have an effect.
    D3DTSS_RESULTARG = 28,
    D3DTSS_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Texture stages and state slots per stage the device keeps.
#define D3D8_MAX_TEXTURE_STAGES 8
// The highest named state is 28, so 32 slots leave room; the numbers missing from the enum are
// slots without a name.
#define D3DTSS_SLOT_COUNT 32

enum D3DTEXTUREOP {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    // Doubles the product and then clamps: 0.5 * 0.75 gives 0.75, and 0.8 * 0.8 gives 1.
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    // Adds the arguments and subtracts 0.5, so 0.5 in one argument leaves the other unchanged; 0.5
    // + 0.7 gives 0.7.
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9,
    D3DTOP_SUBTRACT = 10,
    // a + b - a*b, which cannot pass 1 for inputs in range: 0.5 and 0.5 give 0.75.
    D3DTOP_ADDSMOOTH = 11,
    // The blend operations compute arg1 * a + arg2 * (1 - a) and differ in where a comes from:
    // vertex diffuse, this stage's texture, the texture factor or the previous result.
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDFACTORALPHA = 14,
    // For a first argument already multiplied by its alpha: arg1 + arg2 * (1 - a). Using the plain
    // texture blend there would apply alpha twice and darken edges.
    D3DTOP_BLENDTEXTUREALPHAPM = 15,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_PREMODULATE = 17,
    // This operation and the next three use the colour and alpha of arg1 separately, so they make
    // sense only as colour operations. Here the result is arg1's colour plus arg1's alpha times
    // arg2's colour.
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18,
    D3DTOP_MODULATECOLOR_ADDALPHA = 19,
    D3DTOP_MODULATEINVALPHA_ADDCOLOR = 20,
    D3DTOP_MODULATEINVCOLOR_ADDALPHA = 21,
    D3DTOP_BUMPENVMAP = 22,
    D3DTOP_BUMPENVMAPLUMINANCE = 23,
    // Reads the colour channels as signed vectors, 0.5 standing for zero, and copies the scalar
    // result to each channel.
    D3DTOP_DOTPRODUCT3 = 24,
    // This and D3DTOP_LERP take a third argument from the COLORARG0 or ALPHAARG0 state: arg0 +
    // arg1 * arg2 here.
    D3DTOP_MULTIPLYADD = 25,
    // arg0 weighs the other two: arg0 * arg1 + (1 - arg0) * arg2. With 0.25, 1 and 0 the result is
    // 0.25.
    D3DTOP_LERP = 26,
    D3DTOP_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Texture arguments: a source in the low 4 bits, OR-ed with modifiers.
#define D3DTA_SELECTMASK 0x0000000Fu
#define D3DTA_DIFFUSE 0x00000000u
// The result of the previous stage; in the first stage there is none, and it reads as the diffuse
// colour.
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u
#define D3DTA_TFACTOR 0x00000003u
#define D3DTA_SPECULAR 0x00000004u
#define D3DTA_TEMP 0x00000005u
// Modifiers sit above the select mask. D3DTA_TEXTURE with this one is 0x12 and means 1 minus the
// texture value, so mask with 0xF before comparing sources.
#define D3DTA_COMPLEMENT 0x00000010u
#define D3DTA_ALPHAREPLICATE 0x00000020u

// Texture-coordinate generation, OR-ed into D3DTSS_TEXCOORDINDEX.
#define D3DTSS_TCI_PASSTHRU 0x00000000u
// The generated sources are numbers in the high word, not independent bits: 3 is the reflection
// vector, not normal and position together.
#define D3DTSS_TCI_CAMERASPACENORMAL 0x00010000u
#define D3DTSS_TCI_CAMERASPACEPOSITION 0x00020000u
#define D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR 0x00030000u

enum D3DTEXTURETRANSFORMFLAGS {
    D3DTTFF_DISABLE = 0,
    D3DTTFF_COUNT1 = 1,
    D3DTTFF_COUNT2 = 2,
    D3DTTFF_COUNT3 = 3,
    D3DTTFF_COUNT4 = 4,
    // A flag on top of a count: 3 | 256 = 259 transforms to three coordinates and divides by the
    // third. A switch on the raw value misses such combinations.
    D3DTTFF_PROJECTED = 256,
    D3DTTFF_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DTEXTUREFILTERTYPE {
    // As a mip filter this turns mipmapping off, and the base level is used.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
    D3DTEXF_FLATCUBIC = 4,
    D3DTEXF_GAUSSIANCUBIC = 5,
    D3DTEXF_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DTEXTUREADDRESS {
    // Modes start at 1, so a zeroed state slot is not a valid address mode.
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
    D3DTADDRESS_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- Pixel pipeline ---------------------------------------------------------------------
enum D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    // The colour factor is min(source alpha, 1 - destination alpha), while the alpha factor is 1.
    // Source alpha 0.7 over destination alpha 0.6 gives 0.4.
    D3DBLEND_SRCALPHASAT = 11,
    // Set as the source factor, this and the next value fix the destination factor too, overriding
    // D3DRS_DESTBLEND.
    D3DBLEND_BOTHSRCALPHA = 12,
    D3DBLEND_BOTHINVSRCALPHA = 13,
    D3DBLEND_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DBLENDOP {
    D3DBLENDOP_ADD = 1,
    // Source minus destination; the next operation swaps the two. With terms 0.75 and 0.5 this
    // gives 0.25, and the reversed form clamps to 0.
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
    D3DBLENDOP_FORCE_DWORD = D3D8_FORCE_DWORD
};

// The incoming value is on the left: D3DCMP_LESS passes when the new value is less than the stored
// or reference one. The order matches GL's GL_NEVER to GL_ALWAYS, but starts at 1.
enum D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DSTENCILOP {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    // Saturating steps stop at the ends of the range, and the plain INCR and DECR wrap: in 8 bits,
    // 255 stays 255 here and becomes 0 with D3DSTENCILOP_INCR.
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
    D3DSTENCILOP_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Names the winding that is removed, not the one that is kept: D3DCULL_CCW drops triangles that
// appear counter-clockwise on screen.
enum D3DCULL {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DFILLMODE {
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DSHADEMODE {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_PHONG = 3,
    D3DSHADE_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DZBUFFERTYPE {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_USEW = 2,
    D3DZB_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Linear fog keeps (end - d) / (end - start) of the colour: start 10, end 50 and d 20 keep 0.75.
// The exponential modes use the density instead of the two distances.
enum D3DFOGMODE {
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
    D3DFOG_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DMATERIALCOLORSOURCE {
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DMCS_FORCE_DWORD = D3D8_FORCE_DWORD
};

// The count is of weights stored in the vertex, one less than the matrices used, since the last
// weight is 1 minus the others: 0.5, 0.2 and 0.2 leave 0.1 for a fourth matrix.
enum D3DVERTEXBLENDFLAGS {
    D3DVBF_DISABLE = 0,
    D3DVBF_1WEIGHTS = 1,
    D3DVBF_2WEIGHTS = 2,
    D3DVBF_3WEIGHTS = 3,
    D3DVBF_TWEENING = 255,
    // One matrix with weight 1. It is numbered out of sequence because 0 already means blending
    // off.
    D3DVBF_0WEIGHTS = 256,
    D3DVBF_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DPATCHEDGESTYLE {
    D3DPATCHEDGE_DISCRETE = 0,
    D3DPATCHEDGE_CONTINUOUS = 1,
    D3DPATCHEDGE_FORCE_DWORD = D3D8_FORCE_DWORD
};

// The value is the degree of the curve, which is why 4 is absent between cubic and quintic.
enum D3DORDERTYPE {
    D3DORDER_LINEAR = 1,
    D3DORDER_QUADRATIC = 2,
    D3DORDER_CUBIC = 3,
    D3DORDER_QUINTIC = 5,
    D3DORDER_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- Transforms and primitives ----------------------------------------------------------
enum D3DTRANSFORMSTATETYPE {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    // Texture matrix n is at 16 + n, for the eight stages.
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_TEXTURE2 = 18,
    D3DTS_TEXTURE3 = 19,
    D3DTS_TEXTURE4 = 20,
    D3DTS_TEXTURE5 = 21,
    D3DTS_TEXTURE6 = 22,
    D3DTS_TEXTURE7 = 23,
    // World matrices start at 256, apart from the low numbers, so storage indexed directly by
    // state has to reach past 256.
    D3DTS_WORLD = 256,
    D3DTS_WORLD1 = 257,
    D3DTS_WORLD2 = 258,
    D3DTS_WORLD3 = 259,
    D3DTS_FORCE_DWORD = D3D8_FORCE_DWORD
};
// Matrix 3 gives 259, which is D3DTS_WORLD3. The cast is needed because C++ does not convert an
// integer to an enum on its own, and the inner parentheses keep an expression such as i + 1 whole.
#define D3DTS_WORLDMATRIX(index) ((D3DTRANSFORMSTATETYPE)((index) + 256))

// Draw calls count primitives, not vertices, and this type sets the conversion: 4 triangles take
// 12 vertices as a list but 6 as a strip or a fan; 4 lines take 8 as a list and 5 as a strip.
enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Agrees with D3D8_MAX_TEXTURE_STAGES, the eight wrap states and the eight texture transforms;
// these have to change together.
#define D3DDP_MAXTEXCOORD 8

// ---- Formats, pools, usage, locks -------------------------------------------------------
#define MAKEFOURCC(c0, c1, c2, c3)                                                       \
    ((DWORD)(BYTE)(c0) | ((DWORD)(BYTE)(c1) << 8) | ((DWORD)(BYTE)(c2) << 16) |           \
     ((DWORD)(BYTE)(c3) << 24))

// Channel names run from the high bits to the low ones, so on a little-endian machine the A8R8G8B8
// pixel 0x80FF4020 lies in memory as 20 40 FF 80. A value listed here need not be usable:
// Texture::Create refuses a format that FindFormat does not know.
enum D3DFORMAT {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_G16R16 = 34,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_W11V11U10 = 65,
    D3DFMT_A2W10V10U10 = 67,
    // The first character lands in the lowest byte, so the code reads in order in memory: this one
    // is 0x59565955. The BYTE casts in the macro keep a negative char from spreading into the
    // higher bytes.
    D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
    D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
    // Of the values from here to D3DFMT_D16, Texture::Create refuses those the format table marks
    // as depth; depth buffers are surfaces in this layer.
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    // Not a pixel format: it fills the Format field of a vertex buffer's description, as
    // VertexBuffer::Create does.
    D3DFMT_VERTEXDATA = 100,
    // Indices of 2 bytes, reaching vertex 65535; the 32-bit kind takes 4 bytes each.
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Texture::Create accepts a render target only in the default pool, and Texture::SetLOD takes
// effect only in the managed one.
enum D3DPOOL {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Usage values are single bits that can be OR-ed, so test them with &, as Texture::Create does; an
// equality test fails once a second flag is set.
#define D3DUSAGE_RENDERTARGET 0x00000001u
#define D3DUSAGE_DEPTHSTENCIL 0x00000002u
#define D3DUSAGE_WRITEONLY 0x00000008u
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010u
#define D3DUSAGE_DONOTCLIP 0x00000020u
#define D3DUSAGE_POINTS 0x00000040u
#define D3DUSAGE_RTPATCHES 0x00000080u
#define D3DUSAGE_NPATCHES 0x00000100u
#define D3DUSAGE_DYNAMIC 0x00000200u

#define D3DLOCK_READONLY 0x00000010u
#define D3DLOCK_NOSYSLOCK 0x00000800u
// A promise by the caller not to touch data that pending draws still read; it lets a buffer be
// filled piece by piece without waiting.
#define D3DLOCK_NOOVERWRITE 0x00001000u
// The caller gives up the old contents, so the part it does not rewrite is undefined afterwards.
#define D3DLOCK_DISCARD 0x00002000u
#define D3DLOCK_NO_DIRTY_UPDATE 0x00008000u

// The flags choose which buffers are cleared, and the colour, depth and stencil arguments of Clear
// count only for the chosen ones. Colour and depth together are 0x3.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

enum D3DRESOURCETYPE {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DMULTISAMPLE_TYPE {
    // The other values equal the sample count, so 1 is missing and "no multisampling" is 0, not 1.
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_5_SAMPLES = 5,
    D3DMULTISAMPLE_6_SAMPLES = 6,
    D3DMULTISAMPLE_7_SAMPLES = 7,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_9_SAMPLES = 9,
    D3DMULTISAMPLE_10_SAMPLES = 10,
    D3DMULTISAMPLE_11_SAMPLES = 11,
    D3DMULTISAMPLE_12_SAMPLES = 12,
    D3DMULTISAMPLE_13_SAMPLES = 13,
    D3DMULTISAMPLE_14_SAMPLES = 14,
    D3DMULTISAMPLE_15_SAMPLES = 15,
    D3DMULTISAMPLE_16_SAMPLES = 16,
    D3DMULTISAMPLE_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- Lights -----------------------------------------------------------------------------
enum D3DLIGHTTYPE {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    // Uses Direction alone: Position, Range and the attenuation factors do not affect it.
    D3DLIGHT_DIRECTIONAL = 3,
    D3DLIGHT_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- Device creation and presentation ---------------------------------------------------
enum D3DSWAPEFFECT {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_COPY_VSYNC = 4,
    D3DSWAPEFFECT_FORCE_DWORD = D3D8_FORCE_DWORD
};

enum D3DDEVTYPE {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = D3D8_FORCE_DWORD
};

// Behaviour bits to be OR-ed. The software, hardware and mixed vertex processing flags exclude one
// another, and Direct3D 8 expects exactly one of them.
#define D3DCREATE_FPU_PRESERVE 0x00000002u
#define D3DCREATE_MULTITHREADED 0x00000004u
#define D3DCREATE_PUREDEVICE 0x00000010u
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u
#define D3DCREATE_DISABLE_DRIVER_MANAGEMENT 0x00000100u

#define D3DADAPTER_DEFAULT 0u

#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001u
// Zero, so it cannot be found with a bit test; compare the whole value instead.
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
#define D3DPRESENT_INTERVAL_TWO 0x00000002u
// Intervals are bits, not counts: THREE is 4 and FOUR is 8. Using the value as a number of
// refreshes is right only for one and two.
#define D3DPRESENT_INTERVAL_THREE 0x00000004u
#define D3DPRESENT_INTERVAL_FOUR 0x00000008u
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u
#define D3DPRESENT_RATE_DEFAULT 0x00000000u
#define D3DPRESENT_RATE_UNLIMITED 0x7FFFFFFFu
#define D3DPRESENT_BACK_BUFFERS_MAX 3

enum D3DBACKBUFFER_TYPE {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- State blocks -----------------------------------------------------------------------
enum D3DSTATEBLOCKTYPE {
    D3DSBT_ALL = 1,
    D3DSBT_PIXELSTATE = 2,
    D3DSBT_VERTEXSTATE = 3,
    D3DSBT_FORCE_DWORD = D3D8_FORCE_DWORD
};

// ---- Private data -----------------------------------------------------------------------
// SetPrivateData flag: the data is an IUnknown* that the resource holds a reference on.
#define D3DSPD_IUNKNOWN 0x00000001u

// ---- Result codes -----------------------------------------------------------------------
#define _FACD3D 0x876
// Puts the failure bit and the facility above the code: 2156 is 0x86C, so D3DERR_INVALIDCALL is
// 0x8876086C. The set top bit makes the result negative, which FAILED tests for.
#define MAKE_D3DHRESULT(code) MAKE_HRESULT(1, _FACD3D, code)

// Plain S_OK, so Direct3D results mix freely with COM ones.
#define D3D_OK S_OK
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_D3DHRESULT(2073)
#define D3DERR_UNSUPPORTEDCOLORARG MAKE_D3DHRESULT(2074)
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_D3DHRESULT(2075)
#define D3DERR_UNSUPPORTEDALPHAARG MAKE_D3DHRESULT(2076)
#define D3DERR_TOOMANYOPERATIONS MAKE_D3DHRESULT(2077)
#define D3DERR_CONFLICTINGTEXTUREFILTER MAKE_D3DHRESULT(2078)
#define D3DERR_UNSUPPORTEDFACTORVALUE MAKE_D3DHRESULT(2079)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_D3DHRESULT(2081)
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_D3DHRESULT(2082)
#define D3DERR_CONFLICTINGTEXTUREPALETTE MAKE_D3DHRESULT(2086)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
// The device cannot be used or reset yet. Once it can be, TestCooperativeLevel reports
// D3DERR_DEVICENOTRESET, and the application then calls Reset.
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
// Numbered far from its neighbours because it shares DirectDraw's code: 380 is 0x17C, giving
// 0x8876017C.
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)
#define D3DERR_DRIVERINVALIDCALL MAKE_D3DHRESULT(2157)

// ---- Structures -------------------------------------------------------------------------
struct D3DLIGHT8 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    // Intensity is divided by A0 + A1*d + A2*d*d. With 1, 0 and 0.25, a light at distance 2 gives
    // half its strength. The three at zero would divide by zero, so a light with a position needs
    // at least one.
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta; // full inner cone angle, radians
    float Phi;   // full outer cone angle, radians
};

struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    // The exponent of the specular highlight: larger values make it smaller and sharper.
    float Power;
};

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    // Depth 0 to 1 is mapped onto MinZ to MaxZ: with 0.5 and 1, a depth of 0.5 becomes 0.75.
    float MinZ;
    float MaxZ;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    // In windowed mode, zero for the width or height asks for the size of the window's client
    // area.
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    // The one pointer-sized field here; it falls on a multiple of 8, so no padding comes before it
    // on a 64-bit build.
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

// VertexBuffer::Create fills this by position, without field names. Usage and FVF have the same
// type, so swapping them here would still compile and put each value in the wrong field.
struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which may exceed the rectangle's own width: row y starts at
    // pBits + y * Pitch. Locking 16 pixels of a 64-pixel, 4-byte surface still steps by 256.
    INT Pitch;
    void* pBits;
};

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[512];
    char Description[512];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

#define D3DENUM_NO_WHQL_LEVEL 0x00000002u

struct D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
};

struct D3DRASTER_STATUS {
    BOOL InVBlank;
    UINT ScanLine;
};

struct D3DGAMMARAMP {
    // Each channel maps an 8-bit level to a 16-bit output. An unchanged ramp holds i * 257, so
    // that 255 reaches 65535.
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

struct D3DCLIPSTATUS8 {
    DWORD ClipUnion;
    DWORD ClipIntersection;
};

// Declared only: this layer reports no device caps structure and no patches.
struct D3DCAPS8;
struct D3DRECTPATCH_INFO;
struct D3DTRIPATCH_INFO;

// One enum, three 16-byte colours, two 12-byte vectors and seven floats: 4 + 48 + 24 + 28 = 104.
// An enum of another size or a wider DWORD breaks the build here, not the data at run time.
static_assert(sizeof(D3DLIGHT8) == 104);
static_assert(sizeof(D3DMATERIAL8) == 68);
static_assert(sizeof(D3DVIEWPORT8) == 24);
static_assert(sizeof(D3DDISPLAYMODE) == 16);
static_assert(sizeof(D3DSURFACE_DESC) == 32);
static_assert(sizeof(D3DVERTEXBUFFER_DESC) == 24);
static_assert(sizeof(D3DINDEXBUFFER_DESC) == 20);
// Checked where pointers have 8 bytes: 24 bytes of fields, the window handle and 24 more make 56.
// On a 32-bit build the first condition is true, and the size is not tested.
static_assert(sizeof(void*) != 8 || sizeof(D3DPRESENT_PARAMETERS) == 56);
// Four bytes of padding follow Pitch, so that the pointer is aligned: 4 + 4 + 8.
static_assert(sizeof(void*) != 8 || sizeof(D3DLOCKED_RECT) == 16);

// ---- Interfaces -------------------------------------------------------------------------
// Interface identifiers for QueryInterface and IDirect3DSurface8::GetContainer. IID_IUnknown
// has its COM value; the others are this layer's own (nothing outside compares their bits).
extern const IID IID_IDirect3D8;
extern const IID IID_IDirect3DDevice8;
extern const IID IID_IDirect3DResource8;
extern const IID IID_IDirect3DBaseTexture8;
extern const IID IID_IDirect3DTexture8;
extern const IID IID_IDirect3DSurface8;
extern const IID IID_IDirect3DVertexBuffer8;
extern const IID IID_IDirect3DIndexBuffer8;

// The interfaces name one another in their parameters, so they are declared before the first is
// defined.
class IDirect3DDevice8;
class IDirect3DSurface8;
class IDirect3DTexture8;
class IDirect3DBaseTexture8;
class IDirect3DVertexBuffer8;
class IDirect3DIndexBuffer8;
// Declared only: this layer creates no cube or volume textures and no extra swap chains.
class IDirect3DCubeTexture8;
class IDirect3DVolumeTexture8;
class IDirect3DSwapChain8;

// Pure virtual throughout; method order fixes the vtable layout, so code built against this header
// must be rebuilt if a method is moved or inserted.
class IDirect3D8 : public IUnknown {
public:
    virtual HRESULT RegisterSoftwareDevice(void* initializeFunction) = 0;
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                         D3DADAPTER_IDENTIFIER8* identifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter) = 0;
    // Modes are numbered from 0 to one less than GetAdapterModeCount returns for the same adapter.
    virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE checkType, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType,
                                      D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType,
                                               D3DFORMAT surfaceFormat, BOOL windowed,
                                               D3DMULTISAMPLE_TYPE multiSampleType) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType,
                                           D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                 DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentParameters,
                                 IDirect3DDevice8** device) = 0;
};

class IDirect3DDevice8 : public IUnknown {
public:
    // Tells a lost device from one that is ready for Reset, so a render loop calls it before
    // trying to recover.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT ResourceManagerDiscardBytes(DWORD bytes) = 0;
    // Getters that return an interface add a reference, which the caller has to release, or the
    // object never goes away.
    virtual HRESULT GetDirect3D(IDirect3D8** direct3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    virtual HRESULT SetCursorProperties(UINT xHotSpot, UINT yHotSpot,
                                        IDirect3DSurface8* cursorBitmap) = 0;
    virtual void SetCursorPosition(UINT xScreenSpace, UINT yScreenSpace, DWORD flags) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* presentParameters,
                                              IDirect3DSwapChain8** swapChain) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* presentParameters) = 0;
    // Null rectangles stand for the whole surface and client area, and a null window for the one
    // chosen at creation.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect,
                            HWND destWindowOverride, const RGNDATA* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface8** surface) = 0;
    virtual HRESULT GetRasterStatus(D3DRASTER_STATUS* rasterStatus) = 0;
    virtual void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(D3DGAMMARAMP* ramp) = 0;
    // Texture::Create reads a level count of 0 as the full mip chain, not as an error.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                  D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                        DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DVolumeTexture8** volumeTexture) = 0;
    virtual HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture8** cubeTexture) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** vertexBuffer) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** indexBuffer) = 0;
    virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, BOOL lockable,
                                       IDirect3DSurface8** surface) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample,
                                              IDirect3DSurface8** surface) = 0;
    virtual HRESULT CreateImageSurface(UINT width, UINT height, D3DFORMAT format,
                                       IDirect3DSurface8** surface) = 0;
    // Works in pixels without scaling or format conversion, so both surfaces need the same format.
    // Null rectangles copy the whole surface.
    virtual HRESULT CopyRects(IDirect3DSurface8* sourceSurface, const RECT* sourceRects,
                              UINT rectCount, IDirect3DSurface8* destinationSurface,
                              const POINT* destPoints) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture8* sourceTexture,
                                  IDirect3DBaseTexture8* destinationTexture) = 0;
    virtual HRESULT GetFrontBuffer(IDirect3DSurface8* destSurface) = 0;
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget,
                                    IDirect3DSurface8* newZStencil) = 0;
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) = 0;
    // Drawing belongs between this call and EndScene, and pairs do not nest.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A count of 0 with null rectangles clears the whole viewport, not the whole target.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                          float z, DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL8* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    // Four floats a, b, c and d: points where a*x + b*y + c*z + d is at least 0 are kept. The
    // plane acts only while its bit is set in D3DRS_CLIPPLANEENABLE.
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    // From here to EndStateBlock, state calls are recorded and not applied; the token returned
    // there replays them through ApplyStateBlock.
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(DWORD* token) = 0;
    virtual HRESULT ApplyStateBlock(DWORD token) = 0;
    // Refreshes the values of the states already in the block from the device; it does not add
    // states to it.
    virtual HRESULT CaptureStateBlock(DWORD token) = 0;
    virtual HRESULT DeleteStateBlock(DWORD token) = 0;
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) = 0;
    virtual HRESULT SetClipStatus(const D3DCLIPSTATUS8* clipStatus) = 0;
    virtual HRESULT GetClipStatus(D3DCLIPSTATUS8* clipStatus) = 0;
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) = 0;
    // Null unbinds the stage.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                         DWORD value) = 0;
    virtual HRESULT ValidateDevice(DWORD* numPasses) = 0;
    virtual HRESULT GetInfo(DWORD devInfoId, void* devInfoStruct, DWORD devInfoStructSize) = 0;
    virtual HRESULT SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(UINT paletteNumber) = 0;
    virtual HRESULT GetCurrentTexturePalette(UINT* paletteNumber) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                                  UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, UINT minIndex,
                                         UINT numVertices, UINT startIndex,
                                         UINT primitiveCount) = 0;
    // Vertices come straight from the caller's memory, and stream 0 is left unset afterwards, so a
    // later DrawPrimitive needs SetStreamSource again.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                    const void* vertexStreamZeroData,
                                    UINT vertexStreamZeroStride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex,
                                           UINT numVertexIndices, UINT primitiveCount,
                                           const void* indexData, D3DFORMAT indexDataFormat,
                                           const void* vertexStreamZeroData,
                                           UINT vertexStreamZeroStride) = 0;
    virtual HRESULT ProcessVertices(UINT srcStartIndex, UINT destIndex, UINT vertexCount,
                                    IDirect3DVertexBuffer8* destBuffer, DWORD flags) = 0;
    virtual HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function,
                                       DWORD* handle, DWORD usage) = 0;
    // Takes either a handle from CreateVertexShader or a flexible vertex format code, so the value
    // must be told apart before it is used as a handle.
    virtual HRESULT SetVertexShader(DWORD handle) = 0;
    virtual HRESULT GetVertexShader(DWORD* handle) = 0;
    virtual HRESULT DeleteVertexShader(DWORD handle) = 0;
    // The count is in registers of four floats, not in bytes: a 4 x 4 matrix takes 4 registers, or
    // 64 bytes.
    virtual HRESULT SetVertexShaderConstant(DWORD registerIndex, const void* constantData,
                                            DWORD constantCount) = 0;
    virtual HRESULT GetVertexShaderConstant(DWORD registerIndex, void* constantData,
                                            DWORD constantCount) = 0;
    virtual HRESULT GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* sizeOfData) = 0;
    virtual HRESULT GetVertexShaderFunction(DWORD handle, void* data, DWORD* sizeOfData) = 0;
    virtual HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData,
                                    UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8** streamData,
                                    UINT* stride) = 0;
    // The base is part of the bound state and not a draw argument: with base 100, index 5 fetches
    // vertex 105. Changing it means calling this again.
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer8** indexData, UINT* baseVertexIndex) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) = 0;
    virtual HRESULT SetPixelShader(DWORD handle) = 0;
    virtual HRESULT GetPixelShader(DWORD* handle) = 0;
    virtual HRESULT DeletePixelShader(DWORD handle) = 0;
    virtual HRESULT SetPixelShaderConstant(DWORD registerIndex, const void* constantData,
                                           DWORD constantCount) = 0;
    virtual HRESULT GetPixelShaderConstant(DWORD registerIndex, void* constantData,
                                           DWORD constantCount) = 0;
    virtual HRESULT GetPixelShaderFunction(DWORD handle, void* data, DWORD* sizeOfData) = 0;
    virtual HRESULT DrawRectPatch(UINT handle, const float* numSegs,
                                  const D3DRECTPATCH_INFO* rectPatchInfo) = 0;
    virtual HRESULT DrawTriPatch(UINT handle, const float* numSegs,
                                 const D3DTRIPATCH_INFO* triPatchInfo) = 0;
    virtual HRESULT DeletePatch(UINT handle) = 0;
};

class IDirect3DResource8 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD sizeOfData,
                                   DWORD flags) = 0;
    // sizeOfData goes both ways: the buffer's size on entry, the data's size on return. A caller
    // can ask for the size first and then allocate.
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* sizeOfData) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    virtual DWORD SetPriority(DWORD priorityNew) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DBaseTexture8 : public IDirect3DResource8 {
public:
    // Returns the old value rather than an HRESULT, so a clamped or ignored request is noticed
    // only by calling GetLOD.
    virtual DWORD SetLOD(DWORD lodNew) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surfaceLevel) = 0;
    // Levels lock independently, and each successful lock needs an UnlockRect for the same level.
    // A null rectangle locks the whole level.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* dirtyRect) = 0;
};

// A surface is not a resource in Direct3D 8: it has private data and a container instead.
class IDirect3DSurface8 : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD sizeOfData,
                                   DWORD flags) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* sizeOfData) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    // Asks for the owner by interface: the texture for a mip level, or the device for a surface
    // that stands alone.
    virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DVertexBuffer8 : public IDirect3DResource8 {
public:
    // Offset and size are in bytes, and 0 for both locks the whole buffer. The pointer in data is
    // valid until Unlock.
    virtual HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DIndexBuffer8 : public IDirect3DResource8 {
public:
    virtual HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    // Same name as the vertex buffer's method but with another structure, one without FVF, so the
    // two cannot share a base declaration.
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// Plain pointer aliases: they hold no reference, so AddRef and Release remain the caller's job.
typedef IDirect3D8* LPDIRECT3D8;
typedef IDirect3DDevice8* LPDIRECT3DDEVICE8;
typedef IDirect3DResource8* LPDIRECT3DRESOURCE8;
typedef IDirect3DBaseTexture8* LPDIRECT3DBASETEXTURE8;
typedef IDirect3DTexture8* LPDIRECT3DTEXTURE8;
typedef IDirect3DSurface8* LPDIRECT3DSURFACE8;
typedef IDirect3DVertexBuffer8* LPDIRECT3DVERTEXBUFFER8;
typedef IDirect3DIndexBuffer8* LPDIRECT3DINDEXBUFFER8;

// The Direct3D object; null unless sdkVersion is 120 or 220.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
