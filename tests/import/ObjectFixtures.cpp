/*
 * Builds LWO2 object files in memory, so that a test states just the tags, surfaces and maps it
 * cares about. The small builders return bytes that callers join with Raw or wrap in chunks.
 * TriangleObject::Bytes puts the chunks in file order and lets Lwo2File make the complete file of
 * them.
 */
#include "tests/import/ObjectFixtures.h"

namespace ImportTest {

using namespace KestoTest;

LwoBytes ImageBlock(const char* channel, unsigned clip, unsigned projection,
                    const std::string& uvMap)
{
    LwoBytes header;
    // The ordinal string must open the IMAP header, ahead of its CHAN sub-chunk.
    header.S0("\x80").Sub("CHAN", LwoBytes().ID(channel));
    LwoBytes block;
    block.Sub("IMAP", header)
        .Sub("PROJ", LwoBytes().U2(projection))
        .Sub("IMAG", LwoBytes().VX(clip))
        .Sub("VMAP", LwoBytes().S0(uvMap));
    return LwoBytes().Sub("BLOK", block);
}

LwoBytes StillClip(unsigned index, const std::string& file)
{
    return LwoBytes().U4(index).Sub("STIL", LwoBytes().S0(file));
}

LwoBytes Color(float r, float g, float b)
{
    // The trailing zero is the envelope index, meaning the value is not animated.
    return LwoBytes().Sub("COLR", LwoBytes().Vec(r, g, b).VX(0));
}

LwoBytes Value(const char* id, float value)
{
    return LwoBytes().Sub(id, LwoBytes().F4(value).VX(0));
}

LwoBytes Side(unsigned sidedness)
{
    return LwoBytes().Sub("SIDE", LwoBytes().U2(sidedness));
}

LwoBytes Smoothing(float radians)
{
    return LwoBytes().Sub("SMAN", LwoBytes().F4(radians));
}

LwoBytes VertexColors(const char* type, const std::string& map)
{
    return LwoBytes().Sub("VCOL", LwoBytes().F4(1.0f).VX(0).ID(type).S0(map));
}

std::string TriangleObject::Bytes() const
{
    LwoBytes tagBody;
    for (const std::string& tag : tags)
        tagBody.S0(tag);
    LwoBytes points;
    LwoBytes polygons;
    polygons.ID("FACE");
    LwoBytes polygonTags;
    polygonTags.ID("SURF");
    for (unsigned i = 0; i < triangleTags.size(); ++i) {
        const float z = float(triangleTags[i]);
        points.Vec(float(3 * i), 0, z).Vec(float(3 * i + 1), 1, z).Vec(float(3 * i + 2), 0, z);
        polygons.U2(3).VX(3 * i).VX(3 * i + 1).VX(3 * i + 2);
        polygonTags.VX(i).U2(triangleTags[i]);
    }
    LwoBytes chunks;
    // Points, polygons and polygon tags belong to the LAYR chunk before them, and vertex maps in
    // 'extra' to the points before them, so this order matters. A tag without an entry in
    // 'surfaces' simply gets no SURF chunk.
    chunks.Chunk("TAGS", tagBody).Chunk("LAYR", Layer(0, "main")).Chunk("PNTS", points);
    chunks.Chunk("POLS", polygons).Chunk("PTAG", polygonTags).Raw(extra.Str());
    for (const auto& [name, subChunks] : surfaces)
        chunks.Chunk("SURF", Surface(name, subChunks));
    return Lwo2File(chunks);
}

} // namespace ImportTest
