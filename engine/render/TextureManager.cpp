/*
 * Loads JPEG and TGA images into textures and keeps them in one list, so that a second Load of a
 * name gets the same texture. Each texture carries its file name and the request that made it as
 * private data, and the look-ups read them from there. For a reload, BeginReload drops the
 * textures of changed files and marks the rest as carried over; a later Load then builds a marked
 * texture anew if its parameters or alpha name differ. The list holds one reference on each
 * texture, and the caller of Load gets another.
 */
#include "engine/render/TextureManager.h"

#include "engine/render/RenderDevice.h"
#include "platform/d3dx8/d3dx8.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <strings.h>

namespace OrvaneEngine {

// Holds one reference per entry, taken by AddTexture and dropped by Unload or UnloadTextures.
TFastArray<IDirect3DTexture8, 100> CTextureManager::m_TextureList;
// Plain pointers without a reference of their own, so an entry must leave here before the list's
// reference is dropped.
std::vector<IDirect3DTexture8*> CTextureManager::m_CarriedOver;

namespace {

// {DE0D2836-854E-48F6-9475-1B12CC36A23D}: the texture's file name.
const GUID kFileNameGuid = {0xDE0D2836, 0x854E, 0x48F6,
                            {0x94, 0x75, 0x1B, 0x12, 0xCC, 0x36, 0xA2, 0x3D}};

// {5B6C0F3E-2A47-4D1B-9E83-6F0C1D2A7B94}: what the texture was asked for with (SRequest).
const GUID kRequestGuid = {0x5B6C0F3E, 0x2A47, 0x4D1B,
                           {0x9E, 0x83, 0x6F, 0x0C, 0x1D, 0x2A, 0x7B, 0x94}};

// The parameters and the alpha image name ("" for none) of the Load that made a texture; stored
// up to the alpha name's terminating zero.
struct SRequest {
    unsigned int filter = 0;
    unsigned int quality = 0;
    unsigned int mipmaps = 0;
    unsigned int mipmapFilter = 0;
    char alphaName[CTextureManager::NAME_BUFFER_SIZE] = {};
};
// The bytes before the alpha name: 16 for four 4-byte fields. With the alpha name "a.tga" the
// record is 16 + 5 + 1 = 22 bytes, with none 17.
constexpr DWORD kRequestHead = offsetof(SRequest, alphaName);

// File names as the demo's files are compared: letter case ignored, '/' and '\' alike.
char FoldedNameChar(char c)
{
    // The cast keeps characters above 127 from reaching tolower as negative values, for which it
    // is undefined.
    return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Compares folded characters, so "Maps\Wall.TGA" and "maps/wall.tga" are one file. As a difference
// is tested first, a zero in x means that both names end here.
bool SameFile(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const char x = FoldedNameChar(*a);
        const char y = FoldedNameChar(*b);
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

void StoreRequest(IDirect3DTexture8* texture, const char* alphaName, const CTextureParam& param)
{
    SRequest request;
    request.filter = param.m_Filter;
    request.quality = param.m_Quality;
    request.mipmaps = param.m_Mipmaps;
    request.mipmapFilter = param.m_MipmapFilter;
    const std::size_t length = alphaName ? std::strlen(alphaName) : 0;
    if (length >= sizeof(request.alphaName))
        return;  // without a request the texture is not carried over a reload
    if (alphaName)
        std::memcpy(request.alphaName, alphaName, length + 1);
    texture->SetPrivateData(kRequestGuid, &request, DWORD(kRequestHead + length + 1), 0);
}

bool ReadRequest(IDirect3DTexture8* texture, SRequest& request)
{
    DWORD size = sizeof(request);
    // A valid record has at least the zero after the head. The last byte is checked so that
    // alphaName can be used as a C string.
    if (FAILED(texture->GetPrivateData(kRequestGuid, &request, &size)) || size <= kRequestHead)
        return false;
    return reinterpret_cast<const char*>(&request)[size - 1] == '\0';
}

using ImageLoader = void* (*)(const char* name, int* width, int* height, int alpha);

// The extension of the file name: from the last dot after the last path separator, or "".
const char* FileExtension(const char* name)
{
    // Looking only behind the last separator keeps out a dot in a folder name: "maps.old/wall" has
    // no extension.
    const char* fileName = name;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\')
            fileName = c + 1;
    }
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr ? dot : "";
}

// Null for other extensions. Load then gives up on the image itself, but only goes without alpha
// if it is the alpha image.
ImageLoader LoaderFor(const char* name)
{
    const char* extension = FileExtension(name);
    if (strcasecmp(extension, ".jpg") == 0)
        return CTextureManager::LoadJPG;
    if (strcasecmp(extension, ".tga") == 0)
        return CTextureManager::LoadTGA;
    return nullptr;
}

// A decoded image and its size, freed when it goes.
template <typename Pixel>
struct DecodedImage {
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    // The loader's memory must come from new[] with this Pixel type, as it is freed here with
    // delete[].
    ~DecodedImage() { delete[] pixels; }

    bool Load(ImageLoader loader, const char* name, int alpha)
    {
        pixels = static_cast<Pixel*>(loader(name, &width, &height, alpha));
        return pixels != nullptr && width > 0 && height > 0;
    }

    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
};

D3DFORMAT TextureFormat(bool withAlpha, const CTextureParam& param)
{
    if (withAlpha)
        return D3DFMT_A8R8G8B8;
    // Without alpha only quality 1 gets 32 bits a pixel; other values get 16.
    return param.m_Quality == 1 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
}

// Copies the image into the top level and, when asked, builds the lower levels from it.
void FillTexture(IDirect3DTexture8* texture, const DecodedImage<DWORD>& image,
                 const CTextureParam& param)
{
    IDirect3DSurface8* top = nullptr;
    texture->GetSurfaceLevel(0, &top);
    if (top != nullptr) {
        // Describes the pixels in memory, which take 4 bytes each either way; as X8R8G8B8 their
        // top byte is not read as alpha.
        D3DFORMAT source = CTextureManager::TextureGotAlphaChannel(texture) ? D3DFMT_A8R8G8B8
                                                                           : D3DFMT_X8R8G8B8;
        RECT area = {0, 0, image.width, image.height};
        D3DXLoadSurfaceFromMemory(top, nullptr, nullptr, image.pixels, source,
                                  UINT(image.width) * 4, nullptr, &area, param.m_Filter, 0);
        top->Release();
    }
    // Needs the top level filled, as D3DX_DEFAULT makes level 0 the source.
    if (param.m_Mipmaps > 1)
        D3DXFilterTexture(texture, nullptr, D3DX_DEFAULT, param.m_MipmapFilter);
}

} // namespace

IDirect3DTexture8* CTextureManager::Load(const char* name, const char* alphaName,
                                         CTextureParam* param)
{
    if (name == nullptr)
        return nullptr;
    // A cached texture is returned whatever alphaName and param say, unless it is carried over:
    // then KeepCarriedOver compares the requests and, if they differ, unloads it, and the code
    // below builds a new one. As param is tested only later, a null param still finds a cached
    // texture.
    if (IDirect3DTexture8* cached = GetTexture(name)) {
        if (KeepCarriedOver(cached, alphaName, param)) {
            cached->AddRef();
            return cached;
        }
    }
    ImageLoader loader = LoaderFor(name);
    if (loader == nullptr || param == nullptr)
        return nullptr;
    DecodedImage<DWORD> image;
    if (!image.Load(loader, name, 0))
        return nullptr;

    DecodedImage<unsigned char> alpha;
    ImageLoader alphaLoader = alphaName != nullptr ? LoaderFor(alphaName) : nullptr;
    // An alpha image that cannot be loaded is no error: the texture is made without alpha.
    bool withAlpha = alphaLoader != nullptr && alpha.Load(alphaLoader, alphaName, 1);
    if (withAlpha)
        Combine(image.pixels, image.width, image.height, alpha.pixels, alpha.width, alpha.height);

    // For 0, D3DXCreateTexture would make the full chain of levels, so 0 is turned into 1.
    UINT levels = param->m_Mipmaps == 0 ? 1 : param->m_Mipmaps;
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(D3DXCreateTexture(CRenderDevice::GetDirect3DDevice(), UINT(image.width),
                                 UINT(image.height), levels, 0, TextureFormat(withAlpha, *param),
                                 D3DPOOL_MANAGED, &texture)) ||
        texture == nullptr)
        return nullptr;
    FillTexture(texture, image, *param);

    SetTextureFileName(texture, name);
    // Stores alphaName even if that image failed to load, so UnloadTexturesOf still finds this
    // texture when the alpha file changes.
    StoreRequest(texture, alphaName, *param);
    // The reference from creation goes to the caller; AddTexture takes a second one for the list.
    AddTexture(texture);
    return texture;
}

IDirect3DTexture8* CTextureManager::Load(const char* name, CTextureParam* param)
{
    return Load(name, nullptr, param);
}

// Ignores letter case but, unlike SameFile, not the kind of slash. No reference is added for the
// caller.
IDirect3DTexture8* CTextureManager::GetTexture(const char* name)
{
    if (name == nullptr)
        return nullptr;
    char stored[NAME_BUFFER_SIZE];
    for (IDirect3DTexture8* texture : m_TextureList) {
        if (ReadTextureFileName(texture, stored) && strcasecmp(stored, name) == 0)
            return texture;
    }
    return nullptr;
}

IDirect3DTexture8* CTextureManager::GetTexture(int index)
{
    return m_TextureList.Get(index);
}

int CTextureManager::GetTextureCount()
{
    return m_TextureList.GetCount();
}

char* CTextureManager::GetTextureFileName(IDirect3DTexture8* texture, char* name)
{
    // Contains is asked before the texture is touched, so a pointer that is not on the list is
    // never dereferenced.
    if (texture == nullptr || name == nullptr || !m_TextureList.Contains(texture))
        return nullptr;
    return ReadTextureFileName(texture, name) ? name : nullptr;
}

// The stored name into a NAME_BUFFER_SIZE buffer; false when there is none, it does not fit, or
// it lacks its terminating zero.
bool CTextureManager::ReadTextureFileName(IDirect3DTexture8* texture, char* name)
{
    // Goes in as the buffer's size and comes back as the number of bytes stored.
    DWORD size = NAME_BUFFER_SIZE;
    if (FAILED(texture->GetPrivateData(kFileNameGuid, name, &size)) || size == 0)
        return false;
    return name[size - 1] == '\0';
}

bool CTextureManager::SetTextureFileName(IDirect3DTexture8* texture, const char* name)
{
    if (texture == nullptr || name == nullptr)
        return false;
    // Stores the terminating zero too, which ReadTextureFileName insists on.
    texture->SetPrivateData(kFileNameGuid, name, DWORD(std::strlen(name) + 1), 0);
    return true;
}

void CTextureManager::AddTexture(IDirect3DTexture8* texture)
{
    if (texture == nullptr)
        return;
    texture->AddRef();
    m_TextureList.Add(texture);
}

void CTextureManager::UnloadTextures()
{
    m_CarriedOver.clear();
    for (IDirect3DTexture8* texture : m_TextureList)
        texture->Release();
    // A fresh list, so that the capacity is the first one again.
    std::destroy_at(&m_TextureList);
    std::construct_at(&m_TextureList);
}

void CTextureManager::BeginReload(const std::vector<std::string>& changedFiles)
{
    // Comes before the snapshot, so textures of changed files are off the list and the next Load
    // reads their files afresh.
    UnloadTexturesOf(changedFiles);
    m_CarriedOver.assign(m_TextureList.begin(), m_TextureList.end());
}

void CTextureManager::EndReload(bool built)
{
    if (built) {
        for (IDirect3DTexture8* texture : m_CarriedOver) {
            const int index = m_TextureList.IndexOf(texture);
            if (index >= 0)
                Unload(index);
        }
    }
    m_CarriedOver.clear();
}

int CTextureManager::UnloadTexturesOf(const std::vector<std::string>& files)
{
    int unloaded = 0;
    char name[NAME_BUFFER_SIZE];
    SRequest request;
    // Runs from the last index down, so the entries still to visit lie below the one being
    // removed.
    for (int i = m_TextureList.GetCount() - 1; i >= 0; --i) {
        IDirect3DTexture8* texture = m_TextureList.Get(i);
        const bool named = ReadTextureFileName(texture, name);
        const bool asked = ReadRequest(texture, request) && request.alphaName[0] != '\0';
        for (const std::string& file : files) {
            if ((named && SameFile(name, file.c_str())) ||
                (asked && SameFile(request.alphaName, file.c_str()))) {
                Unload(i);
                ++unloaded;
                // After Unload the texture may be gone and index i may belong to another entry, so
                // a second match must not be acted on.
                break;
            }
        }
    }
    return unloaded;
}

char* CTextureManager::GetTextureAlphaFileName(IDirect3DTexture8* texture, char* name)
{
    SRequest request;
    if (texture == nullptr || name == nullptr || !m_TextureList.Contains(texture) ||
        !ReadRequest(texture, request) || request.alphaName[0] == '\0')
        return nullptr;
    // Fits a buffer of NAME_BUFFER_SIZE, the size of alphaName, whose terminating zero ReadRequest
    // has checked.
    std::memcpy(name, request.alphaName, std::strlen(request.alphaName) + 1);
    return name;
}

bool CTextureManager::KeepCarriedOver(IDirect3DTexture8* texture, const char* alphaName,
                                      const CTextureParam* param)
{
    const auto carried = std::find(m_CarriedOver.begin(), m_CarriedOver.end(), texture);
    if (carried == m_CarriedOver.end())
        return true;
    // The mark goes at the first request, so a further Load in the same reload gets the texture
    // without another comparison.
    m_CarriedOver.erase(carried);
    if (param == nullptr)
        return true;  // a look-up that could not make one
    SRequest request;
    // A missing record counts as different. A null alphaName equals the empty name stored for a
    // texture without one.
    const bool same = ReadRequest(texture, request) && request.filter == param->m_Filter &&
                      request.quality == param->m_Quality &&
                      request.mipmaps == param->m_Mipmaps &&
                      request.mipmapFilter == param->m_MipmapFilter &&
                      SameFile(request.alphaName, alphaName ? alphaName : "");
    if (!same)
        Unload(m_TextureList.IndexOf(texture));
    return same;
}

// Drops the list's reference on the index-th texture and takes it off the list.
void CTextureManager::Unload(int index)
{
    IDirect3DTexture8* texture = m_TextureList.Get(index);
    if (texture == nullptr)
        return;
    // Taken off both lists before Release, which may destroy the texture.
    m_TextureList.RemoveAt(index);
    m_CarriedOver.erase(std::remove(m_CarriedOver.begin(), m_CarriedOver.end(), texture),
                        m_CarriedOver.end());
    texture->Release();
}

// Goes by the format the top level really has, not by the request; null or a failed query counts
// as no alpha.
bool CTextureManager::TextureGotAlphaChannel(IDirect3DTexture8* texture)
{
    D3DSURFACE_DESC desc = {};
    if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)))
        return false;
    switch (desc.Format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
        return true;
    default:
        return false;
    }
}

} // namespace OrvaneEngine
