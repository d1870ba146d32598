// kesto: the LightWave file library. Reads LWO2 object files and LWS scene files (LightWave 6 and
// later) into trees of plain heap records, builds flat triangle lists from one object layer, computes
// texture coordinates for the LightWave image-map projections and turns a camera zoom factor into
// fields of view.
//
// The library never opens a file: before a load the host installs a load callback that hands over the
// whole file as a memory buffer (mode KESTO_LOAD_OPEN) and takes it back afterwards
// (KESTO_LOAD_CLOSE). Reader state is module-global: one load at a time, not reentrant.
//
// Record conventions: records are zero-filled heap blocks; every string is a NUL-terminated heap copy
// owned by its record; lists are doubly linked (next, prev first), appended at the tail unless noted,
// with the element count beside the head; a 4-character code keeps its first character in the most
// significant byte ('IMAP' is 0x494D4150). Records are freed only by the library's release functions.
//
// Where the exports are defined: the two callback setters in KestoLoad.cpp; KESTO_LoadMesh in
// LwoReader.cpp; KESTO_LwoRelease in LwoRelease.cpp; KESTO_XMeshBuild and KESTO_XMeshRelease in
// XMesh.cpp; KESTO_UVProjection and KESTO_CameraZoomToFov in UVProjection.cpp; the scene side
// (KESTO_LoadScene, KESTO_LwsRelease, KESTO_Resolve*) in Lws*.cpp.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KESTO_API __attribute__((visibility("default")))

// ---------------------------------------------------------------------------------------------
// Constants

#define KESTO_ID4(a, b, c, d) \
    ((uint32_t)(uint8_t)(a) << 24 | (uint32_t)(uint8_t)(b) << 16 | (uint32_t)(uint8_t)(c) << 8 | (uint32_t)(uint8_t)(d))

// Load callback modes.
#define KESTO_LOAD_OPEN 2
#define KESTO_LOAD_CLOSE 4

// KESTO_TEXTURE.projection
#define KESTO_PROJECTION_PLANAR 0
#define KESTO_PROJECTION_CYLINDRICAL 1
#define KESTO_PROJECTION_SPHERICAL 2
#define KESTO_PROJECTION_CUBIC 3
#define KESTO_PROJECTION_FRONT 4
#define KESTO_PROJECTION_UV 5

// KESTO_TEXTURE.axis
#define KESTO_AXIS_X 0
#define KESTO_AXIS_Y 1
#define KESTO_AXIS_Z 2

// KESTO_SURFACE.sidedness
#define KESTO_SIDE_FRONT 1
#define KESTO_SIDE_DOUBLE 3

// KESTO_KEY.shape
#define KESTO_SHAPE_TCB 0
#define KESTO_SHAPE_HERMITE 1
#define KESTO_SHAPE_BEZIER 2
#define KESTO_SHAPE_LINEAR 3
#define KESTO_SHAPE_STEPPED 4
#define KESTO_SHAPE_BEZIER2D 5

// Item types of a scene item id (bits 28-31).
#define KESTO_ITEM_OBJECT 1
#define KESTO_ITEM_LIGHT 2
#define KESTO_ITEM_CAMERA 3
#define KESTO_ITEM_BONE 4

// Surface defaults (a SURF chunk before its sub-chunks, and a surface made for a tag without one).
#define KESTO_DEFAULT_COLOR 0.78431f
#define KESTO_DEFAULT_DIFFUSE 1.0f
#define KESTO_DEFAULT_GLOSSINESS 0.4f

// ---------------------------------------------------------------------------------------------
// Shared value types

typedef struct KESTO_VECTOR {
    float x, y, z;
} KESTO_VECTOR;

typedef struct KESTO_ENVELOPE KESTO_ENVELOPE;

// A value/envelope pair: envelope is null when the quantity is constant, and then value holds it.
typedef struct KESTO_VALUE {
    float value;
    KESTO_ENVELOPE* envelope;
} KESTO_VALUE;

// IFLT, PFLT and envelope CHAN plug-ins.
typedef struct KESTO_PLUGIN {
    struct KESTO_PLUGIN* next;
    struct KESTO_PLUGIN* prev;
    char* name;             // server name
    int flags;              // U2
    unsigned char* data;    // heap copy of the remaining sub-chunk bytes, null when none
    int dataSize;           // bytes in data
} KESTO_PLUGIN;

typedef struct KESTO_KEY {
    struct KESTO_KEY* next;
    struct KESTO_KEY* prev;
    float value;
    float time;             // seconds
    int shape;              // KESTO_SHAPE_*
    float tension, continuity, bias;
    float param[4];
} KESTO_KEY;

// ENVL chunk of an object file, or an envelope block of a scene file.
struct KESTO_ENVELOPE {
    KESTO_ENVELOPE* next;
    KESTO_ENVELOPE* prev;
    int index;              // ENVL index (objects only)
    int type;               // ENVL TYPE word (objects only)
    char* name;             // ENVL NAME (objects only)
    int keyCount;
    KESTO_KEY* keys;        // objects: sorted by time; scenes: file order
    int preBehavior;
    int postBehavior;
    int pluginCount;
    KESTO_PLUGIN* plugins;  // ENVL CHAN (objects only)
};

// ---------------------------------------------------------------------------------------------
// Object file records

typedef struct KESTO_SURFACE KESTO_SURFACE;
typedef struct KESTO_VMAP KESTO_VMAP;

typedef struct KESTO_VMAPREF {
    KESTO_VMAP* vmap;
    int index;              // entry number within that map
} KESTO_VMAPREF;

struct KESTO_VMAP {
    KESTO_VMAP* next;
    KESTO_VMAP* prev;
    char* name;
    uint32_t type;          // TXUV, WGHT, MORF, RGBA, "RGB ", or any other
    int dimension;          // values per entry
    int count;              // entries
    int isVmad;             // 1 for VMAD, 0 for VMAP
    int* points;            // point index per entry (not offset by pointBase)
    int* polygons;          // polygon index per entry (VMAD only, else null)
    float** values;         // one row of dimension floats per entry; null when dimension is 0
};

typedef struct KESTO_POINT {
    KESTO_VECTOR position;
    int polygonCount;
    int* polygons;          // polygon index per corner using the point, ascending
    int vmapCount;
    KESTO_VMAPREF* vmaps;   // continuous maps only
} KESTO_POINT;

typedef struct KESTO_POLYVERT {
    int point;              // index into the layer's points (pointBase already added)
    KESTO_VECTOR normal;    // smoothed vertex normal
    int vmadCount;
    KESTO_VMAPREF* vmads;   // discontinuous maps only
} KESTO_POLYVERT;

typedef struct KESTO_POLYGON {
    KESTO_SURFACE* surface; // after loading: the surface record (never null)
    int part;               // PART tag index (0 when untagged)
    int smoothingGroup;     // SMGP tag index (0 when untagged)
    int flags;              // high 6 bits of the POLS count word, in place (value & 0xFC00)
    uint32_t type;          // POLS type (FACE, PTCH, ...)
    KESTO_VECTOR normal;    // unit face normal (zero for fewer than three corners)
    int vertexCount;        // low 10 bits of the count word
    KESTO_POLYVERT* vertices; // first of vertexCount records in the layer's corner pool
} KESTO_POLYGON;

typedef struct KESTO_LAYER {
    struct KESTO_LAYER* next;
    struct KESTO_LAYER* prev;
    char* name;
    int number;             // LAYR number (U2): the number the engine asks for
    int parent;             // LAYR parent (I2), -1 when the chunk has none
    int flags;              // LAYR flags (U2)
    KESTO_VECTOR pivot;
    KESTO_VECTOR bboxMin, bboxMax; // BBOX, or computed from the points when all six are 0
    int pointCount;
    int pointBase;          // point count before the most recent PNTS chunk
    KESTO_POINT* points;
    int polygonCount;
    int polygonBase;        // polygon count before the most recent POLS chunk
    int polyVertCount;      // corner records in the pool
    int polyVertBase;       // corner count before the most recent POLS chunk
    KESTO_POLYGON* polygons;
    int vmapCount;
    KESTO_VMAP* vmaps;      // VMAP and VMAD chunks of this layer, file order
    KESTO_POLYVERT* polyVerts; // the corner pool itself, polygon order
} KESTO_LAYER;

typedef struct KESTO_TMAP {
    KESTO_VECTOR size;      // default 1, 1, 1
    int sizeEnvelope;
    KESTO_VECTOR center;
    int centerEnvelope;
    KESTO_VECTOR rotation;  // heading, pitch, bank
    int rotationEnvelope;
    KESTO_VECTOR falloff;
    int falloffEnvelope;
    char* referenceObject;  // OREF
    int coordinateSystem;   // CSYS
} KESTO_TMAP;

// One BLOK of kind IMAP, PROC or GRAD.
typedef struct KESTO_TEXTURE {
    struct KESTO_TEXTURE* next;
    struct KESTO_TEXTURE* prev;
    char* ordinal;          // sort key
    uint32_t kind;          // IMAP, PROC or GRAD
    uint32_t channel;       // header CHAN
    float opacity;          // default 1.0
    int opacityEnvelope;
    short opacityType;
    short enabled;          // default 1
    short negative;
    short displacementAxis; // header AXIS
    union {
        int image;          // IMAP: IMAG clip index
        int procAxis;       // PROC: AXIS
    };
    int projection;         // KESTO_PROJECTION_*
    char* uvMapName;        // IMAP VMAP: name of the TXUV map, null when none
    int axis;               // KESTO_AXIS_*
    int widthWrap, heightWrap;
    float widthRepeat;
    int widthRepeatEnvelope;
    float heightRepeat;
    int heightRepeatEnvelope;
    float antialiasStrength;
    int antialiasFlags;
    int pixelBlending;
    float sticky;
    int stickyEnvelope;
    float amplitude;
    int amplitudeEnvelope;
    KESTO_TMAP tmap;
} KESTO_TEXTURE;

// SHDR block.
typedef struct KESTO_SHADER {
    struct KESTO_SHADER* next;
    struct KESTO_SHADER* prev;
    char* ordinal;
    char* name;             // server name (FUNC)
    int enabled;            // ENAB
    unsigned char* data;    // heap copy of the FUNC bytes after the name, null when none
    int dataSize;
} KESTO_SHADER;

struct KESTO_SURFACE {
    KESTO_SURFACE* next;
    KESTO_SURFACE* prev;
    char* name;             // after loading: "<object base name>.<SURF name>"
    char* source;
    float color[3];
    int colorEnvelope;
    KESTO_TEXTURE* colorTextures;
    float luminosity;
    int luminosityEnvelope;
    KESTO_TEXTURE* luminosityTextures;
    float diffuse;
    int diffuseEnvelope;
    KESTO_TEXTURE* diffuseTextures;
    float specular;
    int specularEnvelope;
    KESTO_TEXTURE* specularTextures;
    float glossiness;
    int glossinessEnvelope;
    KESTO_TEXTURE* glossinessTextures;
    float reflection;
    int reflectionEnvelope;
    KESTO_TEXTURE* reflectionTextures;
    int reflectionOptions;
    int reflectionImage;
    float reflectionSeamAngle;
    float transparency;
    int transparencyEnvelope;
    KESTO_TEXTURE* transparencyTextures;
    int transparencyOptions;
    int refractionImage;
    float refractionIndex;
    int refractionIndexEnvelope;
    KESTO_TEXTURE* refractionIndexTextures;
    float translucency;
    int translucencyEnvelope;
    KESTO_TEXTURE* translucencyTextures;
    float bump;
    int bumpEnvelope;
    KESTO_TEXTURE* bumpTextures;
    float maxSmoothingAngle; // radians
    int sidedness;          // KESTO_SIDE_*
    float alphaValue;
    int alphaMode;
    float colorHighlights;
    int colorHighlightsEnvelope;
    float colorFilter;
    int colorFilterEnvelope;
    float additiveTransparency;
    int additiveTransparencyEnvelope;
    float diffuseSharpness;
    int diffuseSharpnessEnvelope;
    float glow;
    int glowEnvelope;
    short lineEnabled;
    short lineFlags;
    float lineSize;
    int lineSizeEnvelope;
    int shaderCount;
    KESTO_SHADER* shaders;  // sorted by ordinal
    uint32_t vertexColorType;
    float vertexColorIntensity;
    int vertexColorIntensityEnvelope;
    char* vertexColorMap;   // null when none
};

// CLIP chunk. What aux and data hold depends on kind.
typedef struct KESTO_CLIP {
    struct KESTO_CLIP* next;
    struct KESTO_CLIP* prev;
    int index;
    uint32_t kind;          // STIL, ISEQ, ANIM, XREF or STCC
    char* name;             // STIL, ANIM, STCC: file name in drive-slash form; ISEQ prefix; XREF name
    union {
        char* text;         // ANIM server name; ISEQ suffix
        int value;          // XREF index; STCC low value
    } aux;
    union {
        unsigned char* bytes; // ANIM remaining bytes (heap copy, dataSize bytes)
        int value;          // ISEQ digit count; STCC high value
    } data;
    int dataSize;           // bytes in data.bytes (ANIM only)
    int seqFlags, seqOffset, seqReserved, seqStart;
    float startTime, duration, frameRate;
    float contrast;         // default 1.0
    int contrastEnvelope;
    float brightness;       // default 1.0
    int brightnessEnvelope;
    float saturation;       // default 1.0
    int saturationEnvelope;
    float hue;
    int hueEnvelope;
    float gamma;            // default 1.0
    int gammaEnvelope;
    int negative;
    int imageFilterCount;
    KESTO_PLUGIN* imageFilters;
    int pixelFilterCount;
    KESTO_PLUGIN* pixelFilters;
} KESTO_CLIP;

typedef struct KESTO_LWO {
    char* fileName;
    int layerCount;         // at least 1 after a successful load
    KESTO_LAYER* layers;    // file order
    int envelopeCount;
    KESTO_ENVELOPE* envelopes;
    int clipCount;
    KESTO_CLIP* clips;
    int surfaceCount;
    KESTO_SURFACE* surfaces; // SURF chunks in file order, then default surfaces
    int tagCount;
    int tagBase;            // tag count before the most recent TAGS chunk
    char** tags;
} KESTO_LWO;

// ---------------------------------------------------------------------------------------------
// Scene file records

typedef struct KESTO_MOTION {
    int channelCount;
    KESTO_ENVELOPE* channels; // 0..8: X, Y, Z, heading, pitch, bank, scale X, Y, Z (file order)
    KESTO_VECTOR pivotPosition;
    float pivotRotation[3]; // heading, pitch, bank
} KESTO_MOTION;

typedef struct KESTO_MORPH {
    KESTO_VALUE amount;     // MorphAmount
    int target;             // MorphTarget: 1-based position in the scene's object list
    int surface;            // MorphSurface
    int multiTarget;        // MTSEMorphing
} KESTO_MORPH;

typedef struct KESTO_MIXCHANNEL {
    struct KESTO_MIXCHANNEL* next;
    struct KESTO_MIXCHANNEL* prev;
    char* name;             // morph-map name
    float value;
    KESTO_ENVELOPE* envelope;
} KESTO_MIXCHANNEL;

typedef struct KESTO_MORPHMIXER {
    int channelCount;
    KESTO_MIXCHANNEL* channels;
} KESTO_MORPHMIXER;

typedef struct KESTO_BONE {
    struct KESTO_BONE* next;
    struct KESTO_BONE* prev;
    char* name;             // BoneName
    char* uniqueName;       // "bone(%d).%s": bone number, owning object's unique name
    int showColor, showVisibility; // ShowBone second and first number
    int active;
    KESTO_VECTOR restPosition;
    float restDirection[3]; // heading, pitch, bank, degrees
    float restLength;
    float strength;
    int scaleStrength;
    KESTO_MOTION motion;
    int target, parent;     // item ids
    char* weightMapName;
    int weightMapOnly;
    int normalization;
    float jointComp, jointCompParent;
    float muscleFlex, muscleFlexParent;
    int limitedRange;
    float minRange, maxRange;
} KESTO_BONE;

// A mesh layer (LoadObjectLayer) or a null object (AddNullObject) of a scene.
typedef struct KESTO_OBJECT {
    struct KESTO_OBJECT* next;
    struct KESTO_OBJECT* prev;
    unsigned char isNull;   // 1 for AddNullObject
    char* path;             // object file path (drive-slash form), or the null object's name
    char* uniqueName;       // "mesh(%d)" or "helper(%d)"
    int layer;              // LoadObjectLayer layer number (1-based in the scene)
    int showColor, showVisibility; // ShowObject second and first number
    KESTO_MOTION motion;
    int target, parent;     // item ids, 0 = none
    int useBonesFrom;
    int boneCount;
    KESTO_BONE* bones;
    int boneFalloffType;
    float affectedByFog;
    int unaffectedByFog;
    int unseenByCamera;
    KESTO_MORPH* morph;     // null when none
    KESTO_MORPHMIXER* morphMixer; // null when none
} KESTO_OBJECT;

typedef struct KESTO_LIGHT {
    struct KESTO_LIGHT* next;
    struct KESTO_LIGHT* prev;
    char* name;             // LightName
    char* uniqueName;       // "light(%d)"
    int showColor, showVisibility;
    KESTO_MOTION motion;
    KESTO_VALUE color[3];   // r, g, b
    KESTO_VALUE intensity;
    int lightType;          // 0 distant, 1 point, 2 spot, others as read
    int shadowType;
    int target, parent;
    int falloffType;
    KESTO_VALUE range;
    KESTO_VALUE coneAngle;  // degrees, as written
    KESTO_VALUE edgeAngle;
} KESTO_LIGHT;

typedef struct KESTO_CAMERA {
    struct KESTO_CAMERA* next;
    struct KESTO_CAMERA* prev;
    char* name;             // CameraName
    char* uniqueName;       // "camera(%d)"
    int showColor, showVisibility;
    KESTO_MOTION motion;
    KESTO_VALUE zoomFactor;
    int target, parent;
    float resolutionMultiplier;
    int frameWidth, frameHeight; // FrameSize, truncated toward zero
    float pixelAspect;
} KESTO_CAMERA;

typedef struct KESTO_LWS {
    char* fileName;
    float firstFrame, lastFrame, frameStep;
    float previewFirstFrame, previewLastFrame, previewFrameStep;
    float currentFrame, framesPerSecond;
    int currentObject, currentLight, currentCamera;
    int fogType;            // 0 = no fog
    KESTO_VALUE fogMinAmount, fogMaxAmount;
    float fogColor[3];
    KESTO_VALUE fogMinDistance, fogMaxDistance;
    int backdropFog;
    KESTO_VALUE ambientColor[3]; // r, g, b
    KESTO_VALUE ambientIntensity;
    int cameraCount;
    KESTO_CAMERA* cameras;
    int lightCount;
    KESTO_LIGHT* lights;
    int objectCount;
    KESTO_OBJECT* objects;
} KESTO_LWS;

// ---------------------------------------------------------------------------------------------
// Triangle list records

typedef struct KESTO_XVERTEX {
    KESTO_VECTOR position;
    KESTO_VECTOR normal;
    float weight;           // default 0
    float color[4];         // r, g, b, a; default 1, 1, 1, 1
    float uv[2];            // default 0, 0
} KESTO_XVERTEX;

typedef struct KESTO_XTRIANGLE {
    KESTO_XVERTEX vertex[3];
    int point[3];           // layer point index of each corner
    KESTO_SURFACE* surface;
    KESTO_VECTOR normal;    // the source polygon's face normal
} KESTO_XTRIANGLE;

typedef struct KESTO_XMORPH {
    struct KESTO_XMORPH* next;
    struct KESTO_XMORPH* prev;
    char* name;
    int vertexCount;        // 3 x triangleCount
    KESTO_VECTOR* positions; // corner k of triangle t at 3t + k
} KESTO_XMORPH;

typedef struct KESTO_XMESH {
    int triangleCount;
    KESTO_XTRIANGLE* triangles;
    int morphCount;
    KESTO_XMORPH* morphs;
} KESTO_XMESH;

// ---------------------------------------------------------------------------------------------
// Exports

// The host's load callback. Mode KESTO_LOAD_OPEN: set *data to a buffer holding the whole file and
// *size to its length, return true (nonzero low byte); false when the file cannot be had.
// Mode KESTO_LOAD_CLOSE: called once after a successful parse with the same name, data and size; the
// callback may free the buffer; its result is ignored. Only the low 8 bits of the result count.
typedef int (*KESTO_LOADCALLBACK)(const char* fileName, int mode, void** data, uint32_t* size);

// Store the callback used by KESTO_LoadMesh / KESTO_LoadScene; return the same callback as an
// integer (pointer-wide).
KESTO_API intptr_t KESTO_SetLoadMeshCallback(KESTO_LOADCALLBACK callback);
KESTO_API intptr_t KESTO_SetLoadSceneCallback(KESTO_LOADCALLBACK callback);

// 0 when no callback is set; the open call's (false) result when it fails, *out untouched; else
// parse, store the new record in *out, call the callback in mode KESTO_LOAD_CLOSE and return 1.
KESTO_API char KESTO_LoadMesh(const char* fileName, KESTO_LWO** out);
KESTO_API char KESTO_LoadScene(const char* fileName, KESTO_LWS** out);

// Free a record tree; null is ignored.
KESTO_API void KESTO_LwoRelease(KESTO_LWO* object);
KESTO_API void KESTO_LwsRelease(KESTO_LWS* scene);

// Flat triangle list of one layer; null when an argument is null or the layer yields no triangle.
// The result points at surfaces of object: release it before the object.
KESTO_API KESTO_XMESH* KESTO_XMeshBuild(KESTO_LWO* object, KESTO_LAYER* layer);
KESTO_API void KESTO_XMeshRelease(KESTO_XMESH* mesh);

// Texture coordinates (u, v) of one triangle's corners p0..p2 under an IMAP texture's projection
// (planar, cylindrical, spherical, cubic, front); does nothing for another kind or projection.
KESTO_API void KESTO_UVProjection(const KESTO_TEXTURE* texture, const KESTO_VECTOR* p0,
                                  const KESTO_VECTOR* p1, const KESTO_VECTOR* p2, float* uv0,
                                  float* uv1, float* uv2);

// Fields of view in degrees: horizontal 2*atan2(frameWidth / frameHeight, zoom), vertical
// 2*atan2(1, zoom). A null camera leaves the outputs untouched.
KESTO_API void KESTO_CameraZoomToFov(const KESTO_CAMERA* camera, float zoom, float* horizontal,
                                     float* vertical);

// Scene item ids: bits 28-31 type (KESTO_ITEM_*), bits 16-27 bone number, bits 0-15 list index.
KESTO_API int KESTO_ResolveType(int id);      // (unsigned) id >> 28
KESTO_API int KESTO_ResolveIndex(int id);     // id & 0xFFFF
KESTO_API int KESTO_ResolveBoneIndex(int id); // (id >> 16) & 0xFFF for bones, else -1

// Unique name of the item an id names; null for a null scene, another type or a position past the
// end of its list. The two are identical.
KESTO_API const char* KESTO_ResolveParentUniqueName(const KESTO_LWS* scene, int id);
KESTO_API const char* KESTO_ResolveTargetUniqueName(const KESTO_LWS* scene, int id);

#ifdef __cplusplus
}
#endif
