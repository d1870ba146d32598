/*
 * Builds the demo's meshes by formula and returns each as a CLwoWriter. The Make functions follow
 * one path: surfaces with their image clips, then a layer, its vertex maps, the points with their
 * map values, and last the polygons. The numbers returned by one step are the arguments of the
 * next, which fixes this order. The helpers supply the shared shapes: steps, quads between rows of
 * points, double pyramids and a subdivided icosahedron. Polygons are wound clockwise as seen from
 * outside, and much of the care over index order serves that rule.
 */
#include "demo/generator/Models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace OrvaneDemo {

namespace {

constexpr float kPi = 3.14159265f;

SLwoTexture UvTexture(int clip, const std::string& map)
{
    SLwoTexture texture;
    texture.clip = clip;
    texture.projection = 5;
    // The link to the vertex map is by name: the same name has to be passed to AddVertexMap with
    // "TXUV" later, when the layer is built.
    texture.uvMap = map;
    return texture;
}

// An eight-sided step from y0 to y1, its top closed; corners at odd multiples of 22.5 degrees.
void AddStep(CLwoWriter& object, float radius, float y0, float y1, int side, int top)
{
    std::vector<int> bottom, upper;
    for (int k = 0; k < 8; ++k) {
        // The half step turns flat sides, not corners, towards the axes. 'radius' reaches the
        // corners; the middle of a side is nearer, at 0.924 times that, so 2.96 for a radius of
        // 3.2.
        const float a = (k + 0.5f) * kPi / 4.0f;
        bottom.push_back(object.AddPoint({radius * std::cos(a), y0, radius * std::sin(a)}));
        upper.push_back(object.AddPoint({radius * std::cos(a), y1, radius * std::sin(a)}));
    }
    for (int k = 0; k < 8; ++k) {
        // The last side wraps round to corner 0 and shares its points. No polygon closes the
        // bottom, since a step stands on the floor or on the step below.
        const int next = (k + 1) % 8;
        object.AddPolygon({bottom[k], upper[k], upper[next], bottom[next]}, side);
    }
    // Clockwise seen from above: angles falling.
    object.AddPolygon(
        {upper[7], upper[6], upper[5], upper[4], upper[3], upper[2], upper[1], upper[0]}, top);
}

// The quads between consecutive rows of points, all rows as long: {row[k], next[k],
// next[k + 1], row[k + 1]}, or with 'across' {row[k], row[k + 1], next[k + 1], next[k]}, the
// other way round.
void AddQuadRows(CLwoWriter& object, const std::vector<std::vector<int>>& rows, bool across,
                 int surface)
{
    // Written as r + 1 < size so that an empty list gives no quads; size() - 1 would wrap round in
    // unsigned arithmetic. A row of n points gives n - 1 quads, so a closed ring must repeat its
    // first column at the end.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        const std::vector<int>& row = rows[r];
        const std::vector<int>& next = rows[r + 1];
        for (std::size_t k = 0; k + 1 < row.size(); ++k) {
            // Which order faces outward depends on how the rows run. The floor's rows advance
            // along +z and the pillar's upwards, and both need the plain order. The serpent's
            // rings run round the z axis and would face inward with it, so they need 'across'.
            if (across)
                object.AddPolygon({row[k], row[k + 1], next[k + 1], next[k]}, surface);
            else
                object.AddPolygon({row[k], next[k], next[k + 1], row[k + 1]}, surface);
        }
    }
}

// A double pyramid round the layer's origin: a ring of corners at y = 0 and two apexes.
void AddDoublePyramid(CLwoWriter& object, float radius, float halfHeight, int corners, int surface)
{
    const int top = object.AddPoint({0.0f, halfHeight, 0.0f});
    const int bottom = object.AddPoint({0.0f, -halfHeight, 0.0f});
    std::vector<int> ring;
    for (int k = 0; k < corners; ++k) {
        const float a = 2.0f * kPi * float(k) / float(corners);
        ring.push_back(object.AddPoint({radius * std::cos(a), 0.0f, radius * std::sin(a)}));
    }
    for (int k = 0; k < corners; ++k) {
        // The ring is shared by both halves and closed by the modulo. The two triangles take its
        // corners in opposite order, because the lower half mirrors the upper: six corners give 8
        // points and 12 triangles.
        const int next = (k + 1) % corners;
        object.AddPolygon({top, ring[next], ring[k]}, surface);
        object.AddPolygon({bottom, ring[k], ring[next]}, surface);
    }
}

// A triangle wound clockwise as seen from outside a body round the origin.
void AddOutwardTriangle(CLwoWriter& object, int a, int b, int c, int surface)
{
    const SVector pa = object.GetPoint(a), pb = object.GetPoint(b), pc = object.GetPoint(c);
    // The sum of the corners points from the origin towards the triangle's middle, which is
    // outward for a body round the origin. If the normal points the other way, swapping two
    // corners reverses the winding. For a body that doesn't enclose the origin the test would say
    // nothing.
    const SVector normal = Cross(pb - pa, pc - pa);
    if (Dot(normal, pa + pb + pc) < 0.0f)
        std::swap(b, c);
    object.AddPolygon({a, b, c}, surface);
}

// The corners and faces of an icosahedron with each face divided in four 'levels' times, its
// points on the unit sphere. The first twelve points are the icosahedron's corners.
void MakeIcosphere(int levels, std::vector<SVector>& points, std::vector<std::array<int, 3>>& faces)
{
    const std::array<SVector, 12> corners = SpikeDirections();
    points.assign(corners.begin(), corners.end());
    faces.clear();
    // Tries the 220 sets of three corners and keeps those whose corners are mutual neighbours,
    // which gives the 20 faces. As a < b < c, a face is found once, but its corners are in index
    // order and not in a winding order; callers pass the faces through AddOutwardTriangle for
    // that.
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b)
            for (int c = b + 1; c < 12; ++c) {
                // The next larger distance between two corners is about 1.70, so the limit has
                // plenty of room above the edge length.
                const float edge = 1.06f;  // the icosahedron's edge on the unit sphere is 1.0515
                if (Length(points[a] - points[b]) < edge && Length(points[b] - points[c]) < edge &&
                    Length(points[a] - points[c]) < edge)
                    faces.push_back({a, b, c});
            }
    for (int level = 0; level < levels; ++level) {
        // Remembers the point made for an edge, so that the two faces beside it share one middle.
        // Without it the sphere would fall apart into separate triangles and the point count would
        // grow much faster.
        std::map<std::pair<int, int>, int> middles;
        const auto middle = [&](int a, int b) {
            // Ordered, so that edge (a, b) and edge (b, a) find the same entry. The pair holds
            // references to the parameters a and b, which must stay unchanged until the map has
            // copied them.
            const auto key = std::minmax(a, b);
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            // Normalizing lifts the middle of the edge onto the sphere; the middle of an
            // icosahedron edge lies at only 0.85 from the centre.
            points.push_back(Normalize(points[a] + points[b]));
            middles[key] = int(points.size()) - 1;
            return int(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> divided;
        // Three corner triangles and one in the middle replace each face. They go to a second list
        // because 'faces' is being walked. Faces grow 20, 80, 320, 1280 and points 12, 42, 162,
        // 642.
        for (const auto& [a, b, c] : faces) {
            const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            divided.push_back({a, ab, ca});
            divided.push_back({b, bc, ab});
            divided.push_back({c, ca, bc});
            divided.push_back({ab, bc, ca});
        }
        faces = divided;
    }
}

} // namespace

CLwoWriter MakeFloor()
{
    constexpr int kCells = 24;
    // 120 metres over 24 cells: 5 metres a cell. The tile has the same size, so the stone image
    // repeats once per cell.
    constexpr float kCell = 2.0f * kFloorHalf / kCells;
    constexpr float kTile = 5.0f;

    CLwoWriter object;
    SLwoSurface ground;
    ground.name = "Ground";
    ground.color = {0.8f, 0.74f, 0.68f};
    ground.diffuse = 0.9f;
    // No highlight: the ground is the largest surface of the scene and the cheapest to draw
    // without one.
    ground.specular = 0.0f;
    ground.glossiness = 0.0f;
    ground.smoothingAngle = 0.5f;
    ground.hasColorTexture = true;
    ground.colorTexture = UvTexture(object.AddClip("Images/stone.tga"), "ground");
    ground.vertexColorMap = "glow";
    const int surface = object.AddSurface(ground);

    object.AddLayer(0, "ground");
    const int uv = object.AddVertexMap("TXUV", "ground", 2);
    const int glow = object.AddVertexMap("RGB ", "glow", 3);
    std::vector<std::vector<int>> rows;
    // Both loops include the end: 25 x 25 points enclose 24 x 24 cells.
    for (int j = 0; j <= kCells; ++j) {
        std::vector<int> row;
        for (int i = 0; i <= kCells; ++i) {
            const SVector p{-kFloorHalf + i * kCell, 0.0f, -kFloorHalf + j * kCell};
            const int point = object.AddPoint(p);
            object.SetValue(uv, point, {p.x / kTile, p.z / kTile});
            // 0 in the middle, 1 from the middle of an edge outwards. The corners lie 1.41 times
            // as far out and are held at 1, or they would go on darkening. The colour below runs
            // from (1, 0.85, 0.7) to (0.4, 0.3, 0.45).
            const float t = std::min(1.0f, std::sqrt(p.x * p.x + p.z * p.z) / kFloorHalf);
            object.SetValue(glow, point, {1.0f - 0.6f * t, 0.85f - 0.55f * t, 0.7f - 0.25f * t});
            row.push_back(point);
        }
        rows.push_back(row);
    }
    AddQuadRows(object, rows, false, surface);
    return object;
}

CLwoWriter MakeTower()
{
    CLwoWriter object;
    const int stone = object.AddClip("Images/stone.tga");
    const int metal = object.AddClip("Images/metal.jpg");

    SLwoSurface plinth;
    plinth.name = "Plinth";
    plinth.color = {0.85f, 0.78f, 0.7f};
    plinth.diffuse = 0.85f;
    plinth.hasColorTexture = true;
    plinth.colorTexture.clip = stone;
    plinth.colorTexture.projection = 1;  // cylindrical about Y
    plinth.colorTexture.axis = 1;
    plinth.colorTexture.size = {6.4f, 2.4f, 6.4f};
    plinth.colorTexture.widthRepeat = 4.0f;
    // A copy, so the top takes over the clip, colour and diffuse set above; just the name,
    // projection and size differ. Settings meant for both surfaces belong before this line.
    SLwoSurface plinthTop = plinth;
    plinthTop.name = "PlinthTop";
    plinthTop.colorTexture.projection = 0;  // planar, seen from above
    plinthTop.colorTexture.size = {5.0f, 1.0f, 5.0f};

    SLwoSurface steel;
    steel.name = "Metal";
    steel.color = {0.6f, 0.66f, 0.78f};
    steel.diffuse = 0.8f;
    steel.specular = 0.7f;
    steel.glossiness = 0.6f;
    steel.smoothingAngle = 1.0f;
    steel.hasColorTexture = true;
    steel.colorTexture = UvTexture(metal, "pillar");
    SLwoSurface cap;
    cap.name = "Cap";
    cap.color = {0.3f, 0.32f, 0.4f};
    cap.specular = 0.4f;

    SLwoSurface crystal;
    crystal.name = "Crystal";
    crystal.color = {0.2f, 0.7f, 1.0f};
    crystal.diffuse = 0.2f;
    crystal.luminosity = 0.45f;
    crystal.additiveTransparency = 0.5f;
    SLwoSurface core;
    core.name = "Core";
    core.color = {0.15f, 0.4f, 0.7f};
    core.diffuse = 0.5f;
    core.luminosity = 0.5f;

    const int plinthSide = object.AddSurface(plinth);
    const int plinthCover = object.AddSurface(plinthTop);
    const int pillarSide = object.AddSurface(steel);
    const int pillarCap = object.AddSurface(cap);
    const int crystalSkin = object.AddSurface(crystal);
    const int crystalCore = object.AddSurface(core);

    object.AddLayer(0, "plinth");
    AddStep(object, 3.2f, 0.0f, 0.6f, plinthSide, plinthCover);
    // The upper step starts at the height where the lower one ends, 0.6, and its top is where the
    // pillar begins.
    AddStep(object, 2.4f, 0.6f, kPlinthTop, plinthSide, plinthCover);

    // Layer numbers start at 0 here, so the parent 0 is the plinth.
    object.AddLayer(1, "pillar", 0);
    constexpr int kSides = 8, kSegments = 6;
    const int uv = object.AddVertexMap("TXUV", "pillar", 2);
    std::vector<std::vector<int>> rings;
    for (int s = 0; s <= kSegments; ++s) {
        const float t = float(s) / kSegments;
        const float y = kPlinthTop + t * (kPillarTop - kPlinthTop);
        // Tapers from 0.9 at the foot to 0.603 at the top, over seven rings between heights 1.2
        // and 8.5.
        const float radius = kPillarRadius * (1.0f - 0.33f * t);
        std::vector<int> ring;
        // One column more than sides: the seam gets its own points for the image's wrap.
        for (int k = 0; k <= kSides; ++k) {
            const float a = 2.0f * kPi * float(k) / kSides;
            const int point = object.AddPoint({radius * std::cos(a), y, radius * std::sin(a)});
            // The image goes twice round the pillar and three times up it. The extra column has u
            // = 2 where column 0 has u = 0, although both lie in the same place.
            object.SetValue(uv, point, {float(k) / kSides * 2.0f, t * 3.0f});
            ring.push_back(point);
        }
        rings.push_back(ring);
    }
    AddQuadRows(object, rings, false, pillarSide);
    std::vector<int> top;
    // Starts at kSides - 1 to leave out the repeated seam column, and counts down so that the cap
    // is clockwise seen from above.
    for (int k = kSides - 1; k >= 0; --k)
        top.push_back(rings[kSegments][k]);
    object.AddPolygon(top, pillarCap);

    object.AddLayer(2, "crystal", 1);
    // Both bodies are centred on y = 0, unlike the pillar, whose points carry their height;
    // placing the crystal is up to whoever uses the layer. The core lies wholly inside the partly
    // transparent skin.
    AddDoublePyramid(object, 1.1f, kCrystalHalfHeight, 6, crystalSkin);
    AddDoublePyramid(object, 0.45f, 0.8f, 6, crystalCore);
    return object;
}

std::array<SVector, 12> SpikeDirections()
{
    const float phi = (1.0f + std::sqrt(5.0f)) / 2.0f;
    // The corners of three golden rectangles at right angles to each other, which together form an
    // icosahedron. Normalizing divides by 1.902: {0, 1, phi} becomes (0, 0.526, 0.851).
    std::array<SVector, 12> directions = {{
        {0, 1, phi}, {0, -1, phi}, {0, 1, -phi}, {0, -1, -phi},
        {1, phi, 0}, {-1, phi, 0}, {1, -phi, 0}, {-1, -phi, 0},
        {phi, 0, 1}, {-phi, 0, 1}, {phi, 0, -1}, {-phi, 0, -1},
    }};
    for (SVector& direction : directions)
        direction = Normalize(direction);
    return directions;
}

CLwoWriter MakeBlob()
{
    CLwoWriter object;
    SLwoSurface skin;
    skin.name = "Blob";
    skin.color = {1.0f, 0.28f, 0.08f};
    skin.diffuse = 0.9f;
    skin.specular = 0.8f;
    skin.glossiness = 0.5f;
    skin.smoothingAngle = 1.5f;
    const int surface = object.AddSurface(skin);

    object.AddLayer(0, "blob");
    const int spikes = object.AddVertexMap("MORF", "spikes", 3);
    const int squash = object.AddVertexMap("MORF", "squash", 3);
    // The spikes stand on the icosahedron's corners, which are points of the sphere.
    std::vector<SVector> normals;
    std::vector<std::array<int, 3>> faces;
    // Three divisions: 642 points and 1280 faces. The points lie on the unit sphere, so each one
    // is also its own normal.
    MakeIcosphere(3, normals, faces);
    const std::array<SVector, 12> directions = SpikeDirections();
    for (const SVector& normal : normals) {
        const SVector p = normal * kBlobRadius;
        const int point = object.AddPoint(p);
        float spike = 0.0f;
        // The nearest direction decides. The high power keeps a spike narrow: 1 on the corner
        // itself, 0.44 at 15 degrees from it, 0.08 where the cosine is 0.9. Directions facing away
        // count as 0.
        for (const SVector& direction : directions)
            spike = std::max(spike, std::pow(std::max(0.0f, Dot(normal, direction)), 24.0f));
        // Points that would move by about a millimetre or less get no entry in the map. On a
        // corner the offset is the full 1.1, which puts the tip 2.9 from the centre.
        if (spike > 0.001f) {
            const SVector offset = normal * (kSpikeLength * spike);
            object.SetValue(spikes, point, {offset.x, offset.y, offset.z});
        }
        // An offset from the resting point, not a position: the pole sinks from 1.8 to 0.99 and
        // the equator widens from 1.8 to 2.25.
        object.SetValue(squash, point, {0.25f * p.x, -0.45f * p.y, 0.25f * p.z});
    }
    // The face indices are used directly as point indices, so the points have to be added in the
    // order of 'normals', with no others before them.
    for (const auto& [a, b, c] : faces)
        AddOutwardTriangle(object, a, b, c, surface);
    return object;
}

CLwoWriter MakeSerpent()
{
    constexpr int kRings = 32, kSides = 12;
    CLwoWriter object;
    SLwoSurface scales;
    scales.name = "Scales";
    scales.color = {0.3f, 0.95f, 0.35f};
    scales.diffuse = 0.95f;
    scales.specular = 0.5f;
    scales.glossiness = 0.5f;
    scales.smoothingAngle = 1.2f;
    scales.hasColorTexture = true;
    scales.colorTexture = UvTexture(object.AddClip("Images/scales.tga"), "skin");
    scales.vertexColorMap = "bands";
    const int surface = object.AddSurface(scales);

    object.AddLayer(0, "serpent");
    const int uv = object.AddVertexMap("TXUV", "skin", 2);
    const int bands = object.AddVertexMap("RGB ", "bands", 3);
    const SColor base{0.2f, 1.0f, 0.4f}, middle{1.0f, 0.9f, 0.2f}, tip{1.0f, 0.3f, 0.25f};
    std::vector<std::vector<int>> rings;
    // 32 sections over 8 metres are 0.25 metres each, so a bone of 2 metres spans eight of them
    // and the tube can bend smoothly.
    for (int i = 0; i <= kRings; ++i) {
        const float t = float(i) / kRings;
        const float z = t * kSerpentLength;
        const float radius = kSerpentRadius * (1.0f - 0.55f * t);
        // Two blends joined at the middle of the body: t = 0.25 is halfway from base to middle, t
        // = 0.75 halfway from middle to tip.
        SColor color = t < 0.5f ? Mix(base, middle, t * 2.0f) : Mix(middle, tip, t * 2.0f - 1.0f);
        // Darkens rings 0, 4, 8 and so on to 45 percent; the colour between rings is blended,
        // which makes soft bands.
        if (i % 4 == 0)
            color = {color.r * 0.45f, color.g * 0.45f, color.b * 0.45f};
        std::vector<int> ring;
        for (int k = 0; k <= kSides; ++k) {
            const float a = 2.0f * kPi * float(k) / kSides;
            const int point = object.AddPoint({radius * std::cos(a), radius * std::sin(a), z});
            object.SetValue(uv, point, {float(k) / kSides * 2.0f, t * 6.0f});
            object.SetValue(bands, point, {color.r, color.g, color.b});
            ring.push_back(point);
        }
        rings.push_back(ring);
    }
    const int point = object.AddPoint({0.0f, 0.0f, kSerpentTip});
    // Continues the rings' v: they reach 6 over 8 metres, and the tip's further 0.4 metres add
    // 0.3.
    object.SetValue(uv, point, {0.5f, 6.3f});
    object.SetValue(bands, point, {tip.r, tip.g, tip.b});
    AddQuadRows(object, rings, true, surface);
    // Closes the end with a fan of 12 triangles from the last ring to the tip; k + 1 reaches the
    // repeated seam column, so no modulo is needed.
    for (int k = 0; k < kSides; ++k)
        object.AddPolygon({point, rings[kRings][k], rings[kRings][k + 1]}, surface);
    return object;
}

CLwoWriter MakeOrb()
{
    CLwoWriter object;
    SLwoSurface chrome;
    chrome.name = "Chrome";
    chrome.color = {0.8f, 0.82f, 0.9f};
    chrome.diffuse = 0.6f;
    chrome.specular = 1.0f;
    chrome.glossiness = 0.8f;
    chrome.smoothingAngle = 1.5f;
    chrome.hasReflectionTexture = true;
    chrome.reflectionTexture.clip = object.AddClip("Images/chrome.jpg");
    chrome.reflectionTexture.projection = 2;
    const int surface = object.AddSurface(chrome);
    object.AddLayer(0, "orb");
    std::vector<SVector> points;
    std::vector<std::array<int, 3>> faces;
    // One division: 42 points and 80 faces. The points are added in this order because the faces
    // index them directly.
    MakeIcosphere(1, points, faces);
    for (const SVector& point : points)
        object.AddPoint(point * kOrbRadius);
    for (const auto& [a, b, c] : faces)
        AddOutwardTriangle(object, a, b, c, surface);
    return object;
}

} // namespace OrvaneDemo
