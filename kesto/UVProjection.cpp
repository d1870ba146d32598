// KESTO_UVProjection: texture coordinates of one triangle under the LightWave image-map
// projections (planar, cylindrical, spherical, cubic, front), and KESTO_CameraZoomToFov.
#include "kesto/UVProjection.h"

#include <cmath>

namespace {

// Maps points to texture coordinates by taking each point relative to the texture centre and
// applying the formula of the texture's projection. The planar, cylindrical and spherical formulas
// need one point only, and KestoFinishTriangle must then run on the three corners. Cubic and front
// run for a whole triangle inside KESTO_UVProjection. The batched corner steps repeat the
// arithmetic of the single ones, so a change to one must be made in the other too. No state is
// kept between calls; results go straight to the caller's arrays.
constexpr float PI = 3.14159265358979323846f;
constexpr float TWO_PI = 2.0f * PI;
constexpr uint32_t ID_IMAP = KESTO_ID4('I', 'M', 'A', 'P');

struct Offset {
    float x, y, z;
};

// The centre lands on (0.5, 0.5) and one full size spans one unit, with v running against its
// axis: with size 2, offsets of 0.5 give u = 0.75 and v = 0.25. The size components used must not
// be 0, since they divide.
void Planar(int axis, const Offset& d, const KESTO_VECTOR& s, float* uv)
{
    switch (axis) {
    case KESTO_AXIS_X:
        uv[0] = d.z / s.z + 0.5f;
        uv[1] = 0.5f - d.y / s.y;
        break;
    case KESTO_AXIS_Y:
        uv[0] = d.x / s.x + 0.5f;
        uv[1] = 0.5f - d.z / s.z;
        break;
    default:
        uv[0] = d.x / s.x + 0.5f;
        uv[1] = 0.5f - d.y / s.y;
        break;
    }
}

// Any axis other than X and Y projects about Z, as the planar projection does.
void CylindricalCorner(int axis, const Offset& d, const KESTO_VECTOR& s, float* uv)
{
    switch (axis) {
    case KESTO_AXIS_X:
        // The angle divided by a full turn lies in -0.5 to 0.5, and the width repeat is not
        // applied yet: KestoCylindricalTriangle shifts negative values across the seam first, then
        // multiplies.
        uv[0] = std::atan2(d.z, -d.y) / TWO_PI;
        uv[1] = 0.5f - d.x / s.x;
        break;
    case KESTO_AXIS_Y:
        uv[0] = std::atan2(-d.x, d.z) / TWO_PI;
        uv[1] = 0.5f - d.y / s.y;
        break;
    default:
        uv[0] = std::atan2(-d.x, -d.y) / TWO_PI;
        uv[1] = 0.5f - d.z / s.z;
        break;
    }
}

// Heading runs from -PI/2 up to 3 PI/2 around the y axis, with the jump at z = 0, x > 0. For x =
// -1, z = -1 the quotient is 1, so heading is PI - PI/4 = 3 PI/4.
void HeadingPitch(float x, float y, float z, float& heading, float& pitch)
{
    // On the y axis both quotients would divide by zero, so heading is fixed at 0 and pitch comes
    // from the sign of y; the centre itself gets 0 for both.
    if (x == 0 && z == 0) {
        heading = 0;
        pitch = y > 0 ? PI / 2 : (y < 0 ? -PI / 2 : 0.0f);
        return;
    }
    if (z == 0)
        heading = x > 0 ? -PI / 2 : PI / 2;
    else if (z > 0)
        heading = -std::atan(x / z);
    else
        heading = PI - std::atan(x / z);
    pitch = std::atan(y / std::sqrt(x * x + z * z));
}

// Any axis other than X and Y projects about Z.
void SphericalCorner(const KESTO_TEXTURE* t, const Offset& d, float* uv)
{
    float x, y, z;
    // Turns the offset so that the projection axis becomes y, which HeadingPitch takes as the
    // pole. SphericalCorners holds the same table.
    switch (t->axis) {
    case KESTO_AXIS_X: x = d.z; y = d.x; z = -d.y; break;
    case KESTO_AXIS_Y: x = -d.x; y = d.y; z = d.z; break;
    default: x = -d.x; y = d.z; z = -d.y; break;
    }
    float heading, pitch;
    HeadingPitch(x, y, z, heading, pitch);
    // With the heading range above, u runs from 1.25 down to 0.25: the 3 PI/4 example gives 0.625.
    // v is 0 at the +y pole and 1 at the opposite one.
    uv[0] = 1.0f - heading / TWO_PI;
    uv[1] = 0.5f - pitch / PI;
    // The whole part is dropped before scaling: u = 1.25 with a repeat of 2 becomes 0.25 * 2 =
    // 0.5. At a repeat of 1 the value stays unreduced, so u may exceed 1 here.
    if (t->widthRepeat != 1.0f)
        uv[0] = KestoFrac(uv[0]) * t->widthRepeat;
    if (t->heightRepeat != 1.0f)
        uv[1] = KestoFrac(uv[1]) * t->heightRepeat;
}

// The face normal, not the single point, picks the plane, so a point shared by two triangles can
// get different coordinates in each. That is why cubic has no corner step.
void Cubic(const KESTO_VECTOR* const p[3], const Offset* d, const KESTO_VECTOR& s, float* uv[3])
{
    KESTO_VECTOR e1 = {p[1]->x - p[0]->x, p[1]->y - p[0]->y, p[1]->z - p[0]->z};
    KESTO_VECTOR e2 = {p[2]->x - p[0]->x, p[2]->y - p[0]->y, p[2]->z - p[0]->z};
    // Absolute components of the edges' cross product; only their order matters, so no normalising
    // is needed. Edges (1, 0, 0) and (0, 0, 1) give 0, 1, 0 and select the Y case.
    float nx = std::fabs(e1.y * e2.z - e1.z * e2.y);
    float ny = std::fabs(e1.z * e2.x - e1.x * e2.z);
    float nz = std::fabs(e1.x * e2.y - e1.y * e2.x);
    for (int k = 0; k < 3; ++k) {
        if (nx > ny && nx > nz) {
            Planar(KESTO_AXIS_X, d[k], s, uv[k]);
        } else if (ny > nx && ny > nz) {
            // Not the planar Y formula: here u follows z and v follows x, the other way round.
            uv[k][0] = d[k].z / s.z + 0.5f;
            uv[k][1] = 0.5f - d[k].x / s.x;
        } else {
            // Also taken on a tie for the largest component and for a triangle without area, where
            // all three are 0.
            Planar(KESTO_AXIS_Z, d[k], s, uv[k]);
        }
    }
}

Offset OffsetFromCenter(const KESTO_TEXTURE* texture, const KESTO_VECTOR& p)
{
    const KESTO_VECTOR& c = texture->tmap.center;
    return {p.x - c.x, p.y - c.y, p.z - c.z};
}

} // namespace

bool KestoProjectsByCorner(const KESTO_TEXTURE* texture)
{
    return texture && texture->kind == ID_IMAP &&
           (texture->projection == KESTO_PROJECTION_PLANAR || texture->projection == KESTO_PROJECTION_CYLINDRICAL ||
            texture->projection == KESTO_PROJECTION_SPHERICAL);
}

// Texture must be non-null and pass KestoProjectsByCorner: the kind is not checked here, and any
// projection other than planar or cylindrical is treated as spherical.
void KestoProjectCorner(const KESTO_TEXTURE* texture, const KESTO_VECTOR& position, float* uv)
{
    const Offset d = OffsetFromCenter(texture, position);
    switch (texture->projection) {
    case KESTO_PROJECTION_PLANAR: Planar(texture->axis, d, texture->tmap.size, uv); break;
    case KESTO_PROJECTION_CYLINDRICAL: CylindricalCorner(texture->axis, d, texture->tmap.size, uv); break;
    default: SphericalCorner(texture, d, uv); break;
    }
}

namespace {

// Points taken together by the batched corner steps.
constexpr int BATCH = 64;

// The cylindrical corner step of up to BATCH points: the arguments first, then the arc tangents.
void CylindricalCorners(const KESTO_TEXTURE* t, const KESTO_VECTOR* positions, int count, float* uv)
{
    const KESTO_VECTOR& s = t->tmap.size;
    // Fixed stack arrays, so count must not exceed BATCH; KestoProjectCorners cuts the list to
    // fit.
    float ay[BATCH], ax[BATCH], angle[BATCH];
    for (int k = 0; k < count; ++k) {
        const Offset d = OffsetFromCenter(t, positions[k]);
        // Must stay in step with the cases of CylindricalCorner, or a mesh build and
        // KESTO_UVProjection would disagree. v needs no arc tangent and is final here.
        switch (t->axis) {
        case KESTO_AXIS_X: ay[k] = d.z; ax[k] = -d.y; uv[2 * k + 1] = 0.5f - d.x / s.x; break;
        case KESTO_AXIS_Y: ay[k] = -d.x; ax[k] = d.z; uv[2 * k + 1] = 0.5f - d.y / s.y; break;
        default: ay[k] = -d.x; ax[k] = -d.y; uv[2 * k + 1] = 0.5f - d.z / s.z; break;
        }
    }
    for (int k = 0; k < count; ++k)
        angle[k] = std::atan2(ay[k], ax[k]);
    for (int k = 0; k < count; ++k)
        uv[2 * k] = angle[k] / TWO_PI;
}

// The spherical corner step of up to BATCH points, as SphericalCorner: the quotients whose arc
// tangents are taken first, then the arc tangents, then heading and pitch from them.
void SphericalCorners(const KESTO_TEXTURE* t, const KESTO_VECTOR* positions, int count, float* uv)
{
    float headingArg[BATCH], pitchArg[BATCH], headingAtan[BATCH], pitchAtan[BATCH];
    float px[BATCH], py[BATCH], pz[BATCH];
    for (int k = 0; k < count; ++k) {
        const Offset d = OffsetFromCenter(t, positions[k]);
        float x, y, z;
        switch (t->axis) {
        case KESTO_AXIS_X: x = d.z; y = d.x; z = -d.y; break;
        case KESTO_AXIS_Y: x = -d.x; y = d.y; z = d.z; break;
        default: x = -d.x; y = d.z; z = -d.y; break;
        }
        px[k] = x;
        py[k] = y;
        pz[k] = z;
        // The arguments of the points where no arc tangent is taken are never used.
        headingArg[k] = z != 0 ? x / z : 0.0f;
        pitchArg[k] = x == 0 && z == 0 ? 0.0f : y / std::sqrt(x * x + z * z);
    }
    // Taken for every point without a branch; the loop below ignores the results that do not
    // apply.
    for (int k = 0; k < count; ++k) {
        headingAtan[k] = std::atan(headingArg[k]);
        pitchAtan[k] = std::atan(pitchArg[k]);
    }
    for (int k = 0; k < count; ++k) {
        const float x = px[k], y = py[k], z = pz[k];
        float heading, pitch;
        // Same case split as HeadingPitch, picking from the arc tangents already taken.
        if (x == 0 && z == 0) {
            heading = 0;
            pitch = y > 0 ? PI / 2 : (y < 0 ? -PI / 2 : 0.0f);
        } else {
            if (z == 0)
                heading = x > 0 ? -PI / 2 : PI / 2;
            else if (z > 0)
                heading = -headingAtan[k];
            else
                heading = PI - headingAtan[k];
            pitch = pitchAtan[k];
        }
        float* out = uv + 2 * k;
        out[0] = 1.0f - heading / TWO_PI;
        out[1] = 0.5f - pitch / PI;
        if (t->widthRepeat != 1.0f)
            out[0] = KestoFrac(out[0]) * t->widthRepeat;
        if (t->heightRepeat != 1.0f)
            out[1] = KestoFrac(out[1]) * t->heightRepeat;
    }
}

} // namespace

void KestoProjectCorners(const KESTO_TEXTURE* texture, const KESTO_VECTOR* positions, int count, float* uv)
{
    for (int first = 0; first < count; first += BATCH) {
        // The last batch takes the remainder: 150 points go as 64, 64 and 22. A count of 0 or less
        // does nothing.
        const int n = count - first < BATCH ? count - first : BATCH;
        switch (texture->projection) {
        case KESTO_PROJECTION_CYLINDRICAL: CylindricalCorners(texture, positions + first, n, uv + 2 * first); break;
        case KESTO_PROJECTION_SPHERICAL: SphericalCorners(texture, positions + first, n, uv + 2 * first); break;
        // Planar has no arc tangents to group, so its points go one by one.
        default:
            for (int k = first; k < first + n; ++k)
                KestoProjectCorner(texture, positions[k], uv + 2 * k);
            break;
        }
    }
}

extern "C" KESTO_API void KESTO_UVProjection(const KESTO_TEXTURE* texture, const KESTO_VECTOR* p0,
                                             const KESTO_VECTOR* p1, const KESTO_VECTOR* p2,
                                             float* uv0, float* uv1, float* uv2)
{
    // A single null pointer is enough to leave all the outputs untouched.
    if (!texture || texture->kind != ID_IMAP || !p0 || !p1 || !p2 || !uv0 || !uv1 || !uv2)
        return;
    const KESTO_VECTOR* const p[3] = {p0, p1, p2};
    float* uv[3] = {uv0, uv1, uv2};
    if (KestoProjectsByCorner(texture)) {
        for (int k = 0; k < 3; ++k)
            KestoProjectCorner(texture, *p[k], uv[k]);
        // Works in place and must run once per set of corner values: a second pass would multiply
        // the cylindrical repeat again or flip the sign of the spherical v back.
        KestoFinishTriangle(texture, uv);
        return;
    }
    const KESTO_VECTOR& s = texture->tmap.size;
    Offset d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = OffsetFromCenter(texture, *p[k]);

    switch (texture->projection) {
    case KESTO_PROJECTION_CUBIC: Cubic(p, d, s, uv); break;
    // Takes the position as it is; the texture's centre, size and axis play no part.
    case KESTO_PROJECTION_FRONT:
        for (int k = 0; k < 3; ++k) {
            uv[k][0] = p[k]->x;
            uv[k][1] = p[k]->y;
        }
        break;
    // A UV-mapped texture ends here with its outputs unchanged; SetMappedUV reads those
    // coordinates from the vertex map instead.
    default: break;
    }
}

extern "C" KESTO_API void KESTO_CameraZoomToFov(const KESTO_CAMERA* camera, float zoom,
                                                float* horizontal, float* vertical)
{
    if (!camera)
        return;
    // Doubles the half angle and converts it to degrees in one factor: at zoom 1 the vertical half
    // angle is PI/4, which gives 90.
    constexpr double DEGREES_PER_HALF_RADIAN = 114.59155902616465; // 360 / pi
    // The casts come before the division, as integers would truncate: 640 by 480 must give 1.333,
    // not 1.
    double aspect = double(camera->frameWidth) / double(camera->frameHeight);
    if (horizontal)
        *horizontal = float(std::atan2(aspect, double(zoom)) * DEGREES_PER_HALF_RADIAN);
    if (vertical)
        *vertical = float(std::atan2(1.0, double(zoom)) * DEGREES_PER_HALF_RADIAN);
}
