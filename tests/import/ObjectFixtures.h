// LWO2 objects for the import tests, made with the LightWave test writer.
#pragma once

#include "tests/support/LwoWriter.h"

#include <string>
#include <vector>

namespace ImportTest {

// A BLOK image-map layer of a channel (COLR, TRAN, REFL ...) showing clip 'clip'; projection 5
// takes the coordinates from the TXUV map uvMap.
KestoTest::LwoBytes ImageBlock(const char* channel, unsigned clip, unsigned projection = 5,
                               const std::string& uvMap = "uv");
// A CLIP chunk body: a still image of that file name.
KestoTest::LwoBytes StillClip(unsigned index, const std::string& file);

// Surface sub-chunks.
KestoTest::LwoBytes Color(float r, float g, float b);
KestoTest::LwoBytes Value(const char* id, float value); // DIFF, SPEC, LUMI, GLOS, ADTR ...
KestoTest::LwoBytes Side(unsigned sidedness);
KestoTest::LwoBytes Smoothing(float radians);
KestoTest::LwoBytes VertexColors(const char* type, const std::string& map);

// One layer (number 0) of the triangles, each on its own three points (triangle i on points
// 3i, 3i+1, 3i+2 at x = the point number, y = 0, 1, 0 and z = the surface's index), tagged with
// surfaces[i]; tags lists the surface names; 'surfaces' are the SURF chunks (name, sub-chunks)
// and 'extra' goes after the polygon tags (vertex maps, clips).
struct TriangleObject {
    std::vector<std::string> tags;
    std::vector<unsigned> triangleTags;
    std::vector<std::pair<std::string, KestoTest::LwoBytes>> surfaces;
    KestoTest::LwoBytes extra;

    std::string Bytes() const;
};

} // namespace ImportTest
