/*
 * Loads the effect plug-in as a module and plays its host for the tests. The module is loaded once
 * per process, while each fixture makes a new player that asks it for effects and resource
 * managers and keeps them as prototypes. Tests clone a prototype, set its properties as text,
 * render it and read the current target back as pixels. Pictures are written as image files first,
 * so they pass through the plug-in's own loading. TearDown releases everything in a fixed order
 * and then checks the device's reference count for leftovers.
 */
#include "tests/stdfx/StdFxTestSupport.h"

#include "tests/support/HeadlessDeviceTest.h"

#include "tests/support/PngImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <strings.h>

namespace StdFxTest {

// ---- The plug-in ------------------------------------------------------------------------

std::string PluginPath()
{
    return std::string(ORV_BIN_DIR) + "/std.fx";
}

namespace {

// Takes the pointer type from the field it fills, so an export is cast to the signature that
// SPlugin declares for it.
template <class Function>
void Bind(HMODULE module, const char* name, Function& function)
{
    function = OrvProcCast<Function>(GetProcAddress(module, name));
}

SPlugin LoadPlugin()
{
    SPlugin plugin;
    plugin.module = LoadLibraryA(PluginPath().c_str());
    // A failed load returns with the module null and no functions bound. Open checks for this
    // before it calls through any of the pointers, and reports the path and the loader's error.
    if (!plugin.module)
        return plugin;
    Bind(plugin.module, "OrvanePluginDummy", plugin.pluginDummy);
    Bind(plugin.module, "GetPluginCount", plugin.getPluginCount);
    Bind(plugin.module, "GetPluginDesc", plugin.getPluginDesc);
    Bind(plugin.module, "CreatePlugin", plugin.createPlugin);
    Bind(plugin.module, "GetResourceManagerCount", plugin.getResourceManagerCount);
    Bind(plugin.module, "GetResourceManagerDesc", plugin.getResourceManagerDesc);
    Bind(plugin.module, "CreateResourceManager", plugin.createResourceManager);
    return plugin;
}

} // namespace

const SPlugin& Plugin()
{
    // Loaded on first use and kept for the rest of the process. Nothing here unloads it, so the
    // code behind the plug-in's objects stays in place from test to test.
    static const SPlugin plugin = LoadPlugin();
    return plugin;
}

ULONG RefCount(IUnknown* object)
{
    // Release returns the count that remains, so raising it to n + 1 and dropping it again yields
    // n and leaves the object as it was.
    object->AddRef();
    return object->Release();
}

// ---- The effect player ------------------------------------------------------------------

CTestPlayer::~CTestPlayer()
{
    // After an explicit ReleaseAll the lists are empty and this does nothing.
    ReleaseAll();
}

CEffect* CTestPlayer::FindEffect(const char* name)
{
    // Names match without regard to case, and the first registered wins. The result is the
    // player's own prototype: clone it before changing properties, and do not release it.
    for (CEffect* effect : m_Effects)
        if (strcasecmp(effect->GetName(), name) == 0)
            return effect;
    return nullptr;
}

CResourceManager* CTestPlayer::FindResourceManager(const char* name)
{
    for (CResourceManager* manager : m_Managers)
        if (strcasecmp(manager->GetName(), name) == 0)
            return manager;
    return nullptr;
}

CResource* CTestPlayer::GetResource(int id)
{
    // With duplicate ids the resource added first is found, so a later one under the same id stays
    // hidden until the first is removed.
    for (CResource* resource : m_Resources)
        if (resource->GetId() == id)
            return resource;
    return nullptr;
}

void CTestPlayer::RegisterPlugin(const SPlugin& plugin)
{
    // The plug-in gets this player as its host and may return null for an index, which is skipped.
    // A second call without ReleaseAll in between would add a second set behind the first.
    for (int index = 0; index < plugin.getPluginCount(); ++index)
        if (CEffect* effect = plugin.createPlugin(this, index))
            m_Effects.push_back(effect);
    for (int index = 0; index < plugin.getResourceManagerCount(); ++index)
        if (CResourceManager* manager = plugin.createResourceManager(this, index))
            m_Managers.push_back(manager);
}

void CTestPlayer::AddResource(CResource* resource)
{
    // Takes over the caller's reference without adding one. Null is ignored, so the result of a
    // failed creation can be passed straight in.
    if (resource)
        m_Resources.push_back(resource);
}

void CTestPlayer::RemoveResource(CResource* resource)
{
    for (auto it = m_Resources.begin(); it != m_Resources.end(); ++it) {
        if (*it == resource) {
            // The entry leaves the list before the release, so the list does not hold a dead
            // pointer while the resource is being destroyed. The erase invalidates the iterator,
            // hence the immediate return. A resource that is not in the list is left untouched.
            m_Resources.erase(it);
            resource->Release();
            return;
        }
    }
}

void CTestPlayer::ReleaseAll()
{
    // Resources go first, while the effects and managers still exist. Each list is cleared after
    // its releases, so a repeated call releases nothing twice.
    for (CResource* resource : m_Resources)
        resource->Release();
    m_Resources.clear();
    for (CEffect* effect : m_Effects)
        effect->Release();
    m_Effects.clear();
    for (CResourceManager* manager : m_Managers)
        manager->Release();
    m_Managers.clear();
}

// ---- Image files ------------------------------------------------------------------------

SPicture FlatPicture(int width, int height, std::uint32_t rgb)
{
    // The width is widened before the multiplication, so a large picture does not overflow int.
    return SPicture{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, rgb)};
}

SPicture QuadrantPicture(int size, std::uint32_t topLeft, std::uint32_t topRight,
                         std::uint32_t bottomLeft, std::uint32_t bottomRight)
{
    SPicture picture{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Half of an odd size rounds down: for size 5 the left part has columns 0 and 1 and
            // the right part 2 to 4. The loops run row by row from the top, the layout that the
            // encoders index as y x width + x.
            const bool left = x < size / 2;
            const bool top = y < size / 2;
            picture.rgb.push_back(top ? (left ? topLeft : topRight)
                                      : (left ? bottomLeft : bottomRight));
        }
    return picture;
}

namespace {

void PutWord(std::string& bytes, int value)
{
    // Low byte first, as TGA stores its numbers: 640 is 0x0280 and gives 80 02. Values must fit 16
    // bits, since higher bits are dropped.
    bytes.push_back(char(value & 0xFF));
    bytes.push_back(char(value >> 8 & 0xFF));
}

void PutBgr(std::string& bytes, std::uint32_t rgb)
{
    // TGA stores blue first, so 0xFF8000 becomes 00 80 FF.
    bytes.push_back(char(rgb & 0xFF));
    bytes.push_back(char(rgb >> 8 & 0xFF));
    bytes.push_back(char(rgb >> 16 & 0xFF));
}

} // namespace

std::string TgaBytes(const SPicture& picture)
{
    // The pushes up to the first packet make up the fixed 18-byte TGA header, so none may be
    // dropped even where it is zero. The first zero words and byte describe the absent colour map,
    // the next two words the image origin.
    std::string bytes;
    bytes.push_back(0);   // no image id
    bytes.push_back(0);   // no colour map
    bytes.push_back(10);  // run-length-encoded true colour
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    bytes.push_back(0);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, picture.width);
    PutWord(bytes, picture.height);
    bytes.push_back(24);
    bytes.push_back(0x20);  // origin at the top left
    // Raw packets of at most 128 pixels, none crossing a row.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; x += 128) {
            // A row of 300 pixels gives packets of 128, 128 and 44. The header byte is the count
            // less one, here 127, 127 and 43; its top bit stays clear, which marks the packet as
            // raw.
            const int count = std::min(128, picture.width - x);
            bytes.push_back(char(count - 1));
            for (int i = 0; i < count; ++i)
                PutBgr(bytes, picture.rgb[std::size_t(y) * picture.width + x + i]);
        }
    }
    return bytes;
}

// Encodes in memory. With grey set, only the green byte of each pixel is stored, so the picture
// should have equal channels if its brightness is to be kept.
std::string JpegBytes(const SPicture& picture, int quality, bool grey)
{
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the compressor is created, because creation can
    // already report errors. The standard one ends the process on a fatal error, so no error
    // returns have to be handled here.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates this buffer and may replace it as the data grows. Pointer and size are
    // final only after jpeg_finish_compress; the bytes are then copied out and the buffer is freed
    // with free.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = JDIMENSION(picture.width);
    compressor.image_height = JDIMENSION(picture.height);
    compressor.input_components = grey ? 1 : 3;
    compressor.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set before this call, and the
    // quality after it, since the defaults would overwrite it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    std::vector<unsigned char> row;
    for (int y = 0; y < picture.height; ++y) {
        row.clear();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t rgb = picture.rgb[std::size_t(y) * picture.width + x];
            if (!grey)
                row.push_back((unsigned char)(rgb >> 16));
            row.push_back((unsigned char)(rgb >> 8));
            if (!grey)
                row.push_back((unsigned char)rgb);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// ---- Colours ----------------------------------------------------------------------------

::testing::AssertionResult NearRgb(D3DCOLOR actual, std::uint32_t expected, int tolerance)
{
    // Goes through blue, green and red and stops at the first one out of range; alpha is not
    // compared. For example 0x7F80FF is within 2 of 0x8080FF because red differs by 1.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int(actual >> shift & 0xFF);
        const int e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %06X is not within %d of %06X",
                          unsigned(actual & 0xFFFFFF), tolerance, unsigned(expected & 0xFFFFFF));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- Surfaces ---------------------------------------------------------------------------

std::vector<D3DCOLOR> ReadSurface(IDirect3DSurface8* surface)
{
    return OrvaneTest::HeadlessDeviceTest::ReadSurface(surface);
}

std::vector<D3DCOLOR> ReadTextureLevel(IDirect3DTexture8* texture, UINT level)
{
    // The level comes with a reference of its own, which is released once the pixels are copied. A
    // level that does not exist fails the test and returns an empty list, so check the size before
    // indexing.
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(level, &surface)) || !surface) {
        ADD_FAILURE() << "no level " << level;
        return {};
    }
    std::vector<D3DCOLOR> pixels = ReadSurface(surface);
    surface->Release();
    return pixels;
}

Ref<CEnvelope> MakeEnvelope(const std::vector<std::pair<float, float>>& keys, int interpolation)
{
    Ref<CEnvelope> envelope(new CEnvelope());
    envelope->SetPreBehavior(1);
    envelope->SetPostBehavior(1);
    // Pairs are (time, value), and one interpolation applies to all keys of the envelope.
    for (const auto& [time, value] : keys) {
        CEnvelopeKey* key = new CEnvelopeKey();
        key->SetTime(time);
        key->SetChannel(value);
        key->SetInterpolation(interpolation);
        envelope->AddKey(key);
    }
    return envelope;
}

// ---- The fixture ------------------------------------------------------------------------

void StdFxFixture::Open(SDeviceSize size)
{
    // Checked first because registering the plug-in calls through its function pointers. A fatal
    // failure leaves only this function, so SetUp code has to test for it before using the device.
    ASSERT_NE(Plugin().module, nullptr) << PluginPath() << ": " << OrvGetModuleError();
    m_Size = size;
    m_Player = new CTestPlayer();
    ASSERT_EQ(m_Player->Create(-1, size.width, size.height,
                               RENDERDEVICE_BACKBUFFER_A8R8G8B8 | RENDERDEVICE_DEPTH_D24S8, nullptr,
                               nullptr),
              1);
    m_Device = CRenderDevice::GetDirect3DDevice();
    ASSERT_NE(m_Device, nullptr);
    // Both calls add a reference that the fixture keeps until TearDown. This is what lets a test
    // bind another target and still find the original surfaces.
    m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &m_BackBuffer);
    m_Device->GetDepthStencilSurface(&m_DepthBuffer);
    m_Player->RegisterPlugin(Plugin());
}

void StdFxFixture::TearDown()
{
    // The clones go while the player and the resources they were used with still exist.
    for (CEffect* effect : m_Effects)
        effect->Release();
    m_Effects.clear();
    // Open can fail before it makes a player, and then there is nothing more to release.
    if (!m_Player)
        return;
    m_Player->ReleaseAll();
    CTextureManager::UnloadTextures();
    if (m_Device) {
        // A test may end with a screen still bound, and the device would keep that surface alive.
        // Binding the original surfaces drops it, and it has to happen before the fixture gives up
        // its own references to them.
        m_Device->SetRenderTarget(m_BackBuffer, m_DepthBuffer);
        if (m_BackBuffer)
            m_BackBuffer->Release();
        if (m_DepthBuffer)
            m_DepthBuffer->Release();
        // Textures and surfaces hold references on their device, so a count above 1 means that
        // something is still alive. The count has to be read before the player is released, while
        // the device is sure to exist.
        EXPECT_EQ(DeviceRefCount(), 1u) << "resources of the plug-in were left behind";
    }
    m_Player->Release();
    m_Player = nullptr;
    m_Device = nullptr;
}

ULONG StdFxFixture::DeviceRefCount()
{
    return RefCount(m_Device);
}

CEffect* StdFxFixture::NewEffect(const char* name)
{
    // The prototype stays unchanged, so each new effect starts with the default properties. The
    // clone belongs to the fixture and must not be released by the test. An unknown name fails the
    // test and returns null.
    CEffect* prototype = m_Player->FindEffect(name);
    if (!prototype) {
        ADD_FAILURE() << "no effect " << name;
        return nullptr;
    }
    CEffect* effect = prototype->Clone();
    m_Effects.push_back(effect);
    return effect;
}

void StdFxFixture::SetProperties(CPropertyContainer& object,
                                 const std::vector<std::pair<std::string, std::string>>& properties)
{
    for (const auto& [name, value] : properties) {
        // A misspelt name is reported here; without this check the test would quietly run with the
        // default value. The remaining properties are still set after such a failure.
        EXPECT_NE(object.GetProperty(name.c_str()), nullptr) << "no property " << name;
        object.SetProperty(name.c_str(), value.c_str());
    }
}

CResource* StdFxFixture::AddResource(const char* manager, int id,
                                     const std::vector<std::pair<std::string, std::string>>& properties)
{
    CResourceManager* prototype = m_Player->FindResourceManager(manager);
    if (!prototype) {
        ADD_FAILURE() << "no resource manager " << manager;
        return nullptr;
    }
    // The manager clone lives only for this call and takes the properties, so they do not carry
    // over to the next resource. The resource itself passes to the player; a null result is
    // returned for the caller to check.
    Ref<CResourceManager> clone(prototype->Clone());
    SetProperties(*clone, properties);
    CResource* resource = clone->CreateResource(id);
    m_Player->AddResource(resource);
    return resource;
}

CResource* StdFxFixture::AddImage(int id, const std::string& fileName, const SPicture& picture,
                                  const std::vector<std::pair<std::string, std::string>>& properties)
{
    // The file has to be on disk before the resource manager opens it. The file name is added
    // last, so it overrides one in the caller's properties.
    m_Dir.WriteFile(fileName, TgaBytes(picture));
    auto all = properties;
    all.emplace_back("filename", (m_Dir / fileName).string());
    CResource* resource = AddResource("loadImage", id, all);
    EXPECT_NE(resource, nullptr) << fileName << " did not load";
    return resource;
}

void StdFxFixture::ClearTarget(std::uint32_t rgb)
{
    // Depth and stencil are reset too, to the farthest depth and 0, and the colour is made opaque:
    // 0x404040 is written as 0xFF404040. Direct3D limits a clear to the current viewport, so call
    // this before narrowing it.
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                    0xFF000000u | rgb, 1.0f, 0);
}

std::vector<D3DCOLOR> StdFxFixture::Target()
{
    // Reads whatever target is bound, which after a screen switch is the screen and not the back
    // buffer.
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    if (!target) {
        ADD_FAILURE() << "no render target";
        return {};
    }
    std::vector<D3DCOLOR> pixels = ReadSurface(target);
    target->Release();
    return pixels;
}

D3DCOLOR StdFxFixture::Pixel(int x, int y)
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    // Right and bottom are exclusive, so this is a single pixel, and the locked pointer then
    // points at it directly. Copying four bytes relies on a 32-bit format, which the back buffer
    // is created with.
    const RECT one{x, y, x + 1, y + 1};
    D3DLOCKED_RECT locked{};
    D3DCOLOR pixel = 0;
    if (SUCCEEDED(target->LockRect(&locked, &one, D3DLOCK_READONLY))) {
        std::memcpy(&pixel, locked.pBits, 4);
        target->UnlockRect();
    } else {
        ADD_FAILURE() << "LockRect failed at " << x << ", " << y;
    }
    target->Release();
    return pixel;
}

void StdFxFixture::Save(const std::string& name)
{
    IDirect3DSurface8* target = nullptr;
    m_Device->GetRenderTarget(&target);
    // The size is taken from the bound target because that can be a screen smaller than the back
    // buffer. Call Save before switching away from what should be in the picture.
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    std::vector<D3DCOLOR> pixels = ReadSurface(target);
    target->Release();
    EXPECT_TRUE(OrvaneTest::SaveTestImage(
        "stdfx_" + name, OrvaneTest::ImageFromArgb(int(desc.Width), int(desc.Height),
                                                   pixels.data(), true)));
}

} // namespace StdFxTest
