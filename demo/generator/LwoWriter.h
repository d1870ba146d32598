#pragma once

#include "demo/generator/Image.h"
#include "demo/generator/Vector.h"

#include <string>
#include <vector>

namespace OrvaneDemo {

// An image-map texture layer of a surface.
struct SLwoTexture {
    int clip = 0;          // a clip index of AddClip
    int projection = 5;    // 0 planar, 1 cylindrical, 2 spherical, 3 cubic, 4 front, 5 UV
    int axis = 1;          // 0 X, 1 Y, 2 Z (projections 0 to 3)
    std::string uvMap;     // the TXUV map (projection 5)
    SVector center;
    SVector size{1.0f, 1.0f, 1.0f};
    float widthRepeat = 1.0f;
    float heightRepeat = 1.0f;
};

// The surface settings the engine uses. Levels are 0..1.
struct SLwoSurface {
    std::string name;
    SColor color{0.78f, 0.78f, 0.78f};
    float diffuse = 1.0f;
    float luminosity = 0.0f;
    float specular = 0.0f;
    float glossiness = 0.4f;
    float additiveTransparency = 0.0f;
    float smoothingAngle = 0.0f;  // radians; 0 is flat shading
    bool doubleSided = false;
    bool hasColorTexture = false;
    SLwoTexture colorTexture;
    bool hasReflectionTexture = false;
    SLwoTexture reflectionTexture;
    std::string vertexColorMap;  // an "RGB " map; empty: none
};

// Builds a LightWave object file (LWO2): layers of points and polygons with their vertex maps,
// surfaces and image clips, written as one FORM. Points and polygons go to the layer added
// last; polygons list their points clockwise as seen from their front, as LightWave does.
class CLwoWriter {
public:
    void AddLayer(int number, const std::string& name, int parent = -1);
    // The point's index in the current layer.
    int AddPoint(const SVector& point);
    void AddPolygon(const std::vector<int>& points, int surface);
    // A vertex map of the current layer ("TXUV" 2 values, "RGB " 3, "MORF" 3 offsets,
    // "WGHT" 1); the map's index for SetValue.
    int AddVertexMap(const char* type, const std::string& name, int dimension);
    void SetValue(int map, int point, const std::vector<float>& values);
    // A still image, named as the object's author wrote it; its clip index (from 1).
    int AddClip(const std::string& fileName);
    // The surface's index for AddPolygon.
    int AddSurface(const SLwoSurface& surface);

    int GetPointCount() const;
    const SVector& GetPoint(int index) const;

    // The whole file.
    std::string Bytes() const;

private:
    struct SVertexMap {
        std::string type;
        std::string name;
        int dimension = 0;
        std::vector<std::pair<int, std::vector<float>>> entries;
    };
    struct SPolygon {
        std::vector<int> points;
        int surface = 0;
    };
    struct SLayer {
        int number = 0;
        std::string name;
        int parent = -1;
        std::vector<SVector> points;
        std::vector<SPolygon> polygons;
        std::vector<SVertexMap> maps;
    };

    SLayer& Current();

    std::vector<SLayer> m_Layers;
    std::vector<SLwoSurface> m_Surfaces;
    std::vector<std::string> m_Clips;
};

} // namespace OrvaneDemo
