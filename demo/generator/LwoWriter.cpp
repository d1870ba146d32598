/*
 * Collects layers, surfaces and clips in plain lists and turns them into LWO2 bytes only when
 * Bytes is called. Chunk bodies are built separately first, because the size stands before the
 * content. Indices handed out while collecting are positions in these lists, and Bytes writes the
 * lists in the same order, so the references in the file fit. Points, polygons and vertex maps go
 * to the newest layer, so a layer must be filled before the next one is added.
 */
#include "demo/generator/LwoWriter.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace OrvaneDemo {

namespace {

// Big-endian IFF bytes: the LWO2 primitive types, sub-chunks with 16-bit sizes, chunks with
// 32-bit sizes.
class CIffBytes {
public:
    CIffBytes& U1(unsigned value)
    {
        // Keeps the low byte only, so the wider writers can pass shifted values: U2 of 0x1234
        // writes 0x12, then 0x34.
        m_Bytes.push_back(char(value & 0xFF));
        return *this;
    }
    CIffBytes& U2(unsigned value) { return U1(value >> 8).U1(value); }
    CIffBytes& U4(std::uint32_t value) { return U2(value >> 16).U2(value & 0xFFFF); }
    CIffBytes& F4(float value)
    {
        std::uint32_t bits = 0;
        // Copies the float's bit pattern, which U4 then writes high byte first whatever the
        // machine's byte order.
        std::memcpy(&bits, &value, sizeof bits);
        return U4(bits);
    }
    CIffBytes& Id(const char* id)
    {
        // Takes exactly four characters, so short names need their padding, as in "RGB ".
        m_Bytes.append(id, 4);
        return *this;
    }
    // A point, polygon or envelope index: two bytes below 0xFF00, else 0xFF and three bytes.
    CIffBytes& Vx(std::uint32_t index)
    {
        // A first byte of 0xFF marks the long form: 65279 is written as FE FF, 65280 as FF 00 FF
        // 00. The index must fit in 24 bits.
        return index < 0xFF00 ? U2(index) : U4(0xFF000000u | index);
    }
    // A string with its NUL, padded to an even length.
    CIffBytes& S0(const std::string& text)
    {
        m_Bytes.append(text);
        m_Bytes.push_back('\0');
        // Text of even length becomes odd with its NUL and needs a second one: "ab" and "abc" both
        // take four bytes.
        if (text.size() % 2 == 0)
            m_Bytes.push_back('\0');
        return *this;
    }
    CIffBytes& Vec(const SVector& v) { return F4(v.x).F4(v.y).F4(v.z); }
    CIffBytes& Sub(const char* id, const CIffBytes& body)
    {
        // The size field has 16 bits; a longer body would be cut in the count and throw off every
        // reader after it.
        if (body.m_Bytes.size() > 0xFFFF)
            throw std::length_error("LWO2 sub-chunk too long");
        Id(id).U2(unsigned(body.m_Bytes.size()));
        m_Bytes += body.m_Bytes;
        return *this;
    }
    // Every chunk this writer makes has an even length, so none needs a pad byte.
    CIffBytes& Chunk(const char* id, const CIffBytes& body)
    {
        if (body.m_Bytes.size() % 2 != 0)
            throw std::logic_error("LWO2 chunk of odd length");
        Id(id).U4(std::uint32_t(body.m_Bytes.size()));
        m_Bytes += body.m_Bytes;
        return *this;
    }
    const std::string& Str() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

CIffBytes Level(float value)
{
    // The index 0 after the value means that no envelope drives it.
    return CIffBytes().F4(value).Vx(0);
}

CIffBytes TextureBlock(const char* channel, const SLwoTexture& texture)
{
    CIffBytes header;
    // The string is the ordinal that sorts the layers of a channel. A surface gets at most one
    // block per channel here, so they can share it.
    header.S0("\x80").Sub("CHAN", CIffBytes().Id(channel)).Sub("ENAB", CIffBytes().U2(1));
    CIffBytes tmap;
    tmap.Sub("CNTR", CIffBytes().Vec(texture.center).Vx(0))
        .Sub("SIZE", CIffBytes().Vec(texture.size).Vx(0))
        .Sub("ROTA", CIffBytes().Vec({}).Vx(0))
        .Sub("CSYS", CIffBytes().U2(0));
    // The header sub-chunk has to open the block. WRAP 1 repeats the image in both directions.
    CIffBytes block;
    block.Sub("IMAP", header)
        .Sub("TMAP", tmap)
        .Sub("PROJ", CIffBytes().U2(unsigned(texture.projection)))
        .Sub("AXIS", CIffBytes().U2(unsigned(texture.axis)))
        .Sub("IMAG", CIffBytes().Vx(std::uint32_t(texture.clip)))
        .Sub("WRAP", CIffBytes().U2(1).U2(1))
        .Sub("WRPW", Level(texture.widthRepeat))
        .Sub("WRPH", Level(texture.heightRepeat));
    if (!texture.uvMap.empty())
        block.Sub("VMAP", CIffBytes().S0(texture.uvMap));
    return block;
}

CIffBytes SurfaceChunk(const SLwoSurface& surface)
{
    CIffBytes body;
    body.S0(surface.name).S0("");
    // SIDE 3 shows both sides of a polygon, 1 only the front. Optional settings follow only when
    // in use.
    body.Sub("COLR", CIffBytes().F4(surface.color.r).F4(surface.color.g).F4(surface.color.b).Vx(0))
        .Sub("DIFF", Level(surface.diffuse))
        .Sub("LUMI", Level(surface.luminosity))
        .Sub("SPEC", Level(surface.specular))
        .Sub("GLOS", Level(surface.glossiness))
        .Sub("SMAN", CIffBytes().F4(surface.smoothingAngle))
        .Sub("SIDE", CIffBytes().U2(surface.doubleSided ? 3 : 1));
    if (surface.additiveTransparency > 0.0f)
        body.Sub("ADTR", Level(surface.additiveTransparency));
    if (!surface.vertexColorMap.empty())
        body.Sub("VCOL", CIffBytes().F4(1.0f).Vx(0).Id("RGB ").S0(surface.vertexColorMap));
    if (surface.hasColorTexture)
        body.Sub("BLOK", TextureBlock("COLR", surface.colorTexture));
    if (surface.hasReflectionTexture)
        body.Sub("BLOK", TextureBlock("REFL", surface.reflectionTexture));
    return body;
}

} // namespace

CLwoWriter::SLayer& CLwoWriter::Current()
{
    // Points added before any AddLayer land in an unnamed layer 0. The reference returned holds
    // only until the next AddLayer, which may move the layers.
    if (m_Layers.empty())
        AddLayer(0, "");
    return m_Layers.back();
}

void CLwoWriter::AddLayer(int number, const std::string& name, int parent)
{
    SLayer layer;
    layer.number = number;
    layer.name = name;
    layer.parent = parent;
    m_Layers.push_back(std::move(layer));
}

int CLwoWriter::AddPoint(const SVector& point)
{
    SLayer& layer = Current();
    layer.points.push_back(point);
    return int(layer.points.size()) - 1;
}

void CLwoWriter::AddPolygon(const std::vector<int>& points, int surface)
{
    Current().polygons.push_back({points, surface});
}

int CLwoWriter::AddVertexMap(const char* type, const std::string& name, int dimension)
{
    SLayer& layer = Current();
    layer.maps.push_back({type, name, dimension, {}});
    return int(layer.maps.size()) - 1;
}

void CLwoWriter::SetValue(int map, int point, const std::vector<float>& values)
{
    // Entries are appended, so setting a point twice writes it twice. The number of values must
    // equal the map's dimension.
    Current().maps[std::size_t(map)].entries.emplace_back(point, values);
}

int CLwoWriter::AddClip(const std::string& fileName)
{
    m_Clips.push_back(fileName);
    // The size after adding makes the first clip 1, matching the i + 1 that Bytes writes.
    return int(m_Clips.size());
}

int CLwoWriter::AddSurface(const SLwoSurface& surface)
{
    m_Surfaces.push_back(surface);
    return int(m_Surfaces.size()) - 1;
}

int CLwoWriter::GetPointCount() const
{
    return m_Layers.empty() ? 0 : int(m_Layers.back().points.size());
}

const SVector& CLwoWriter::GetPoint(int index) const
{
    // Being const, this cannot create a layer as Current does: a point must have been added
    // before.
    return m_Layers.back().points[std::size_t(index)];
}

std::string CLwoWriter::Bytes() const
{
    CIffBytes chunks;
    CIffBytes tags;
    // Polygons name surfaces by position in this tag list, so it must keep the order of
    // AddSurface.
    for (const SLwoSurface& surface : m_Surfaces)
        tags.S0(surface.name);
    chunks.Chunk("TAGS", tags);

    for (const SLayer& layer : m_Layers) {
        CIffBytes header;
        header.U2(unsigned(layer.number)).U2(0).Vec({}).S0(layer.name);
        // The parent is an optional last field; a layer without one leaves it out.
        if (layer.parent >= 0)
            header.U2(unsigned(layer.parent));
        chunks.Chunk("LAYR", header);

        CIffBytes points;
        for (const SVector& point : layer.points)
            points.Vec(point);
        chunks.Chunk("PNTS", points);

        // Vertex maps refer to the points chunk before them, so they follow their own layer's
        // points.
        for (const SVertexMap& map : layer.maps) {
            CIffBytes body;
            body.Id(map.type.c_str()).U2(unsigned(map.dimension)).S0(map.name);
            // Only points given a value are listed; the others are not in the map at all.
            for (const auto& [point, values] : map.entries) {
                body.Vx(std::uint32_t(point));
                for (float value : values)
                    body.F4(value);
            }
            chunks.Chunk("VMAP", body);
        }

        CIffBytes polygons;
        polygons.Id("FACE");
        CIffBytes polygonTags;
        polygonTags.Id("SURF");
        for (std::size_t i = 0; i < layer.polygons.size(); ++i) {
            const SPolygon& polygon = layer.polygons[i];
            polygons.U2(unsigned(polygon.points.size()));
            for (int point : polygon.points)
                polygons.Vx(std::uint32_t(point));
            // Polygon numbers start at 0 in each layer, and the tags apply to the polygon chunk
            // written just before them.
            polygonTags.Vx(std::uint32_t(i)).U2(unsigned(polygon.surface));
        }
        chunks.Chunk("POLS", polygons);
        chunks.Chunk("PTAG", polygonTags);
    }

    for (std::size_t i = 0; i < m_Clips.size(); ++i)
        chunks.Chunk("CLIP",
                     CIffBytes().U4(std::uint32_t(i + 1)).Sub("STIL", CIffBytes().S0(m_Clips[i])));
    for (const SLwoSurface& surface : m_Surfaces)
        chunks.Chunk("SURF", SurfaceChunk(surface));

    CIffBytes file;
    // The FORM size counts the four bytes of "LWO2" and all chunks, but not the FORM id or the
    // size field itself.
    file.Id("FORM").U4(std::uint32_t(chunks.Str().size() + 4)).Id("LWO2");
    return file.Str() + chunks.Str();
}

} // namespace OrvaneDemo
