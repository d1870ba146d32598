/*
 * Loads a LightWave object and turns one layer at a time into a mesh. Import keeps the parsed
 * object in m_Object; Convert gives the scene the materials it lacks, has the library build a
 * triangle list and copies that list into vertex and index buffers, one surface after another.
 * During the copy, slotCorner records which triangle corner each vertex came from, and the morph
 * maps are filled through it. The scene, mesh and texture parameter of the current conversion are
 * kept in members for the helper methods, so Convert must set them first.
 */
#include "engine/import/ImportLWO.h"

#include "engine/import/ImportFileLoader.h"
#include "engine/import/ImportPath.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialGroup.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/MorphMap.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace OrvaneEngine {

namespace {

constexpr uint32_t kImageMap = KESTO_ID4('I', 'M', 'A', 'P');
constexpr UINT kTriangleBytes = 3 * CVertex::SIZE;

// Shared by every importer object, because the callback's arguments leave no room for a per-object
// pointer.
void* g_ObjectBuffer = nullptr;

int LoadObjectFile(const char* name, int mode, void** data, uint32_t* size)
{
    return CImportFileLoader::Serve(name, mode, data, size, &g_ObjectBuffer);
}

// Clamps to 0..255 and rounds to the nearest step: 0.5 gives floor(127.5 + 0.5) = 128. NaN fails
// both comparisons and gives 0.
DWORD PackChannel(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value > 0.0f)
        return DWORD(std::floor(value * 255.0f + 0.5f));
    return 0;
}

// Alpha goes into the top byte, then red, green and blue: (1, 0.5, 0) with alpha 1 becomes
// 0xFFFF8000.
DWORD PackColor(const float* color)
{
    return PackChannel(color[3]) << 24 | PackChannel(color[0]) << 16 | PackChannel(color[1]) << 8 |
           PackChannel(color[2]);
}

void WriteVertex(const KESTO_XVERTEX& corner, CVertex& vertex)
{
    vertex.m_Position = {corner.position.x, corner.position.y, corner.position.z};
    vertex.m_Normal = {corner.normal.x, corner.normal.y, corner.normal.z};
    vertex.m_Diffuse = PackColor(corner.color);
    vertex.m_U = corner.uv[0];
    // LightWave counts V upward from the bottom of the image, Direct3D downward from the top.
    vertex.m_V = 1.0f - corner.uv[1];
    vertex.m_U2 = 0.0f;
    vertex.m_V2 = 0.0f;
}

int CountTriangles(const KESTO_XMESH* triangles, const KESTO_SURFACE* surface)
{
    int count = 0;
    for (int t = 0; t < triangles->triangleCount; ++t)
        count += triangles->triangles[t].surface == surface;
    return count;
}

} // namespace

CImportLWO::CImportLWO()
    : m_Object(nullptr), m_Scene(nullptr), m_Mesh(nullptr), m_TextureParam(nullptr)
{
}

CImportLWO::~CImportLWO()
{
    Close();
}

bool CImportLWO::Import(const char* fileName)
{
    Close();
    KESTO_SetLoadMeshCallback(LoadObjectFile);
    if (KESTO_LoadMesh(fileName, &m_Object))
        return m_Object != nullptr;
    Close();
    return false;
}

void CImportLWO::Close()
{
    KESTO_LwoRelease(m_Object);
    m_Object = nullptr;
    // The list points at clips of the object just released; a stale entry could silence the report
    // for a new clip at the same address.
    m_ReportedClips.Clear();
    m_Scene = nullptr;
    // The caller of Convert holds the mesh's reference, so the pointer is dropped without a
    // Release.
    m_Mesh = nullptr;
    m_TextureParam = nullptr;
}

CMesh* CImportLWO::Convert(unsigned int layer, CScene* scene, CTextureParam* param)
{
    if (!param || !m_Object || !scene)
        return nullptr;
    m_Scene = scene;
    m_TextureParam = param;

    KESTO_LAYER* found = m_Object->layers;
    while (found && unsigned(found->number) != layer)
        found = found->next;
    // Checked before anything is created, so an unknown layer leaves the scene unchanged.
    if (!found)
        return nullptr;

    m_Mesh = new (std::nothrow) CMesh();
    if (!m_Mesh)
        return nullptr;
    m_Mesh->SetFileName(m_Object->fileName);

    // Materials must be in the scene before the geometry is filled, because FillGroup looks them
    // up by surface name. A name the scene already has keeps its material as it is, even if this
    // surface has other values.
    for (KESTO_SURFACE* surface = m_Object->surfaces; surface; surface = surface->next) {
        if (m_Scene->FindMaterial(surface->name))
            continue;
        CMaterial* material = ConvertSurface(surface);
        if (material) {
            m_Scene->AddMaterial(material);
            material->Release();
        }
    }

    KESTO_XMESH* triangles = KESTO_XMeshBuild(m_Object, found);
    if (triangles) {
        FillGeometry(triangles);
        KESTO_XMeshRelease(triangles);
    }
    return m_Mesh;
}

// Vertices are written surface by surface, so each surface's group indexes one run of them.
void CImportLWO::FillGeometry(KESTO_XMESH* triangles)
{
    // Summing over the surface list, instead of taking triangleCount, leaves out triangles whose
    // surface is not in that list; FillGroup would never write them.
    int total = 0;
    for (KESTO_SURFACE* surface = m_Object->surfaces; surface; surface = surface->next)
        total += CountTriangles(triangles, surface);
    if (total == 0)
        return;
    // The limit is 21845 triangles, which makes 65535 vertices and a highest index of 65534. The
    // cut follows surface order, so the last surfaces lose their triangles first.
    if (total > MAX_TRIANGLES) {
        std::fprintf(
            stderr,
            "LightWave import: object \"%s\": %d triangles in one layer, only the first %d "
            "are kept (16-bit indices)\n",
            m_Object->fileName ? m_Object->fileName : "", total, MAX_TRIANGLES);
        total = MAX_TRIANGLES;
    }
    const int vertexCount = 3 * total;
    if (!m_Mesh->Create(vertexCount))
        return;
    IDirect3DVertexBuffer8* buffer = m_Mesh->GetVertexBuffer();
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, UINT(total) * kTriangleBytes, &data, 0)) || !data)
        return;
    int* slotCorner = new (std::nothrow) int[vertexCount];
    if (!slotCorner) {
        // The vertex buffer is still locked at this point, so this exit has to unlock it.
        buffer->Unlock();
        return;
    }
    // The first free vertex slot, carried through all FillGroup calls; at the end it is the number
    // of vertices written.
    int next = 0;
    for (KESTO_SURFACE* surface = m_Object->surfaces; surface; surface = surface->next)
        FillGroup(triangles, surface, vertexCount, reinterpret_cast<CVertex*>(data), &next,
                  slotCorner);
    buffer->Unlock();
    // Passing next instead of vertexCount keeps the maps to slots that were filled: slotCorner is
    // uninitialized beyond them.
    AddMorphMaps(triangles, slotCorner, next);
    delete[] slotCorner;
}

void CImportLWO::FillGroup(KESTO_XMESH* triangles, KESTO_SURFACE* surface, int limit,
                           CVertex* vertices, int* next, int* slotCorner)
{
    int count = CountTriangles(triangles, surface);
    // Takes only the triangles that still fit: with limit 65535 and *next at 65520, a surface of
    // 12 triangles writes its first 5.
    if (count > (limit - *next) / 3)
        count = (limit - *next) / 3;
    if (count <= 0)
        return;

    CMaterialGroup* group = new (std::nothrow) CMaterialGroup();
    if (!group)
        return;
    // Stays null when the index buffer cannot be created or locked. The vertices are still written
    // then, keeping *next and slotCorner in step, but the group is not added to the mesh.
    WORD* indices = nullptr;
    if (group->Create(3 * count)) {
        group->SetMaterial(m_Scene->FindMaterial(surface->name));
        group->SetVertexBuffer(m_Mesh->GetVertexBuffer());
        BYTE* data = nullptr;
        if (SUCCEEDED(group->GetIndexBuffer()->Lock(0, UINT(count) * 6, &data, 0)))
            indices = reinterpret_cast<WORD*>(data);
    }

    int written = 0;
    for (int t = 0; t < triangles->triangleCount && written < count; ++t) {
        const KESTO_XTRIANGLE& triangle = triangles->triangles[t];
        if (triangle.surface != surface)
            continue;
        for (int k = 0; k < 3; ++k) {
            // Indices count from the start of the shared vertex buffer, not of the group: a group
            // starting at slot 300 has 300 as its first index.
            const int slot = *next + k;
            if (indices)
                indices[3 * written + k] = WORD(slot);
            WriteVertex(triangle.vertex[k], vertices[slot]);
            // Corners are numbered over the whole triangle list, other surfaces' triangles
            // included: t = 7, k = 2 gives 23.
            slotCorner[slot] = 3 * t + k;
        }
        *next += 3;
        ++written;
    }

    if (indices) {
        group->GetIndexBuffer()->Unlock();
        m_Mesh->AddMaterialGroup(group);
    }
    group->Release();
}

// Morph positions come in the triangle list's corner order; the maps hold them in the vertex
// buffer's order, which groups the corners by surface.
void CImportLWO::AddMorphMaps(KESTO_XMESH* triangles, const int* slotCorner, int vertexCount)
{
    for (KESTO_XMORPH* morph = triangles->morphs; morph; morph = morph->next) {
        CMorphMap* map = new (std::nothrow) CMorphMap();
        // Running out of memory ends the loop; maps added before stay in the mesh.
        if (!map)
            return;
        if (morph->positions && map->Create(vertexCount)) {
            map->SetName(morph->name);
            for (int slot = 0; slot < vertexCount; ++slot) {
                const int corner = slotCorner[slot];
                // A corner past the end of the morph's positions takes the unmorphed position.
                // Dividing undoes the corner number: with 20 positions, corner 23 reads triangle
                // 23 / 3 = 7, vertex 23 % 3 = 2.
                const KESTO_VECTOR& p =
                    corner < morph->vertexCount
                        ? morph->positions[corner]
                        : triangles->triangles[corner / 3].vertex[corner % 3].position;
                *map->GetVertex(slot) = D3DXVECTOR3(p.x, p.y, p.z);
            }
            m_Mesh->AddMorphMap(map);
        }
        map->Release();
    }
}

CMaterial* CImportLWO::ConvertSurface(KESTO_SURFACE* surface)
{
    CMaterial* material = new (std::nothrow) CMaterial();
    if (!material)
        return nullptr;
    material->SetName(surface->name);

    const float r = surface->color[0], g = surface->color[1], b = surface->color[2];
    const float d = surface->diffuse, s = surface->specular, l = surface->luminosity;
    // Each color is the surface color scaled by its strength, with the strength itself as alpha:
    // color (1, 0.5, 0) at diffuse 0.8 gives (0.8, 0.4, 0, 0.8).
    D3DXCOLOR diffuse(d * r, d * g, d * b, d);
    D3DXCOLOR specular(s * r, s * g, s * b, s);
    D3DXCOLOR emissive(l * r, l * g, l * b, l);
    D3DXCOLOR ambient(1.0f, 1.0f, 1.0f, 1.0f);
    material->SetDiffuseColor(&diffuse);
    material->SetSpecularColor(&specular);
    material->SetEmissiveColor(&emissive);
    material->SetAmbientColor(&ambient);

    // A sidedness of 0 is treated as front only; other values turn culling off, so both sides are
    // drawn.
    const bool oneSided = surface->sidedness == 0 || surface->sidedness == KESTO_SIDE_FRONT;
    material->SetCullOp(oneSided ? D3DCULL_CCW : D3DCULL_NONE);
    material->SetShading(surface->maxSmoothingAngle > 0.0f ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);

    // The amount serves only as a switch: with both factors at one, 0.1 and 1.0 blend alike.
    if (surface->additiveTransparency > 0.0f) {
        material->EnableBlend(1);
        material->SetBlendOp(D3DBLENDOP_ADD);
        material->SetSrcBlend(D3DBLEND_ONE);
        material->SetDstBlend(D3DBLEND_ONE);
    } else {
        material->EnableBlend(0);
    }

    if (surface->glossiness > 0.0f) {
        material->SetSpecularPower(surface->glossiness);
        material->EnableSpecularHighlight(1);
    } else {
        material->SetSpecularPower(0.0f);
    }

    // Placed after the additive block so that a transparency texture wins when a surface has both:
    // its alpha factors replace the ones set above.
    KESTO_TEXTURE* transparency = surface->transparencyTextures;
    if (transparency) {
        material->EnableBlend(1);
        material->SetBlendOp(D3DBLENDOP_ADD);
        material->SetSrcBlend(D3DBLEND_SRCALPHA);
        material->SetDstBlend(D3DBLEND_INVSRCALPHA);
    }

    // The transparency image gets no texture slot of its own; it is passed along and loaded
    // together with the color image.
    if (surface->colorTextures) {
        IDirect3DTexture8* texture = ConvertTexture(surface->colorTextures, transparency);
        if (texture) {
            material->SetTextureMap(texture);
            texture->Release();
        }
    }
    if (surface->reflectionTextures) {
        IDirect3DTexture8* texture = ConvertTexture(surface->reflectionTextures, nullptr);
        if (texture) {
            material->SetReflectionMap(texture);
            texture->Release();
        }
    }
    return material;
}

KESTO_CLIP* CImportLWO::FindClip(const KESTO_LWO* object, const KESTO_TEXTURE* texture)
{
    if (!object || !texture || texture->kind != kImageMap)
        return nullptr;
    for (KESTO_CLIP* clip = object->clips; clip; clip = clip->next) {
        if (clip->index == texture->image)
            return clip;
    }
    return nullptr;
}

IDirect3DTexture8* CImportLWO::ConvertTexture(KESTO_TEXTURE* texture, KESTO_TEXTURE* alpha)
{
    KESTO_CLIP* clip = FindClip(m_Object, texture);
    if (!clip || !clip->name)
        return nullptr;
    KESTO_CLIP* alphaClip = FindClip(m_Object, alpha);
    // A transparency layer without a named image clip gives null, and the color image is then
    // loaded alone.
    const char* alphaName = alphaClip ? alphaClip->name : nullptr;

    IDirect3DTexture8* result = alphaName
                                    ? CTextureManager::Load(clip->name, alphaName, m_TextureParam)
                                    : CTextureManager::Load(clip->name, m_TextureParam);
    if (result)
        return result;

    // The stored path failed, so the same base names are tried in the object file's own folder.
    char name[NAME_BUFFER_SIZE];
    char alphaBuffer[NAME_BUFFER_SIZE];
    const char* beside = MakeFileName(-1, clip->name, name, NAME_BUFFER_SIZE);
    const char* alphaBeside =
        alphaName ? MakeFileName(-1, alphaName, alphaBuffer, NAME_BUFFER_SIZE) : nullptr;
    // An image whose stored path already is the one beside the object gets no second try, and the
    // report then names one path.
    if (beside && std::strcmp(beside, clip->name) == 0)
        beside = nullptr;
    if (beside) {
        result = alphaBeside ? CTextureManager::Load(beside, alphaBeside, m_TextureParam)
                             : CTextureManager::Load(beside, m_TextureParam);
    }
    if (!result)
        ReportImage(clip, beside);
    return result;
}

void CImportLWO::ReportImage(KESTO_CLIP* clip, const char* beside)
{
    // The list lasts across Convert calls and is emptied by Close, so importing the object again
    // reports its images again.
    if (m_ReportedClips.Contains(clip))
        return;
    m_ReportedClips.Add(clip);
    const char* object = m_Object->fileName ? m_Object->fileName : "";
    if (beside)
        std::fprintf(stderr,
                     "LightWave import: object \"%s\": image \"%s\" not loaded (nor \"%s\")\n",
                     object, clip->name, beside);
    else
        std::fprintf(stderr, "LightWave import: object \"%s\": image \"%s\" not loaded\n", object,
                     clip->name);
}

char* CImportLWO::MakeFileName(int index, const char* name, char* buffer, int size)
{
    if (!name || !buffer)
        return nullptr;
    if (index != -1)
        return buffer;
    // The size must be positive before the cast to size_t below, where -1 would become a huge
    // buffer length.
    if (!m_Object || !m_Object->fileName || size <= 0)
        return nullptr;
    CImportPath::Beside(m_Object->fileName, name, buffer, std::size_t(size));
    return buffer;
}

} // namespace OrvaneEngine
