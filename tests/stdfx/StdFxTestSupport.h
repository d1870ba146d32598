// Helpers of the standard plug-in's tests: std.fx loaded from bin/ by its exports, a small
// effect player on a headless device that registers the plug-in's prototypes as the player
// does, image files written for the texture loaders, and pixel checks.
#pragma once

#include "engine/orvcore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StdFxTest {

using namespace OrvaneEngine;

// ---- The plug-in ------------------------------------------------------------------------

// The exports of bin/std.fx. The library is loaded once, at the first use, and stays loaded
// until the process ends (objects it made may live until then).
struct SPlugin {
    HMODULE module = nullptr;
    void (*pluginDummy)() = nullptr;
    int (*getPluginCount)() = nullptr;
    const char* (*getPluginDesc)(int) = nullptr;
    CEffect* (*createPlugin)(CEffectPlayer*, int) = nullptr;
    int (*getResourceManagerCount)() = nullptr;
    const char* (*getResourceManagerDesc)(int) = nullptr;
    CResourceManager* (*createResourceManager)(CEffectPlayer*, int) = nullptr;
};
const SPlugin& Plugin();
std::string PluginPath();

// ---- Owning pointers for reference-counted engine objects -------------------------------

struct SRelease {
    void operator()(CBase* object) const { object->Release(); }
};
template <class T>
using Ref = std::unique_ptr<T, SRelease>;

ULONG RefCount(IUnknown* object);

// ---- The effect player ------------------------------------------------------------------

// Registers one prototype per kind that the plug-in creates, in index order, and keeps the
// resources given to it. Lookups as the player makes them: names ignoring case, the first
// resource with the id.
class CTestPlayer : public CEffectPlayer {
public:
    LRESULT MessageHandler(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    CEffect* FindEffect(const char* name) override;
    CResourceManager* FindResourceManager(const char* name) override;
    CResource* GetResource(int id) override;
    CSoundDevice* GetSoundDevice() override { return nullptr; }
    CSound* GetMusic() override { return nullptr; }

    void RegisterPlugin(const SPlugin& plugin);
    // Takes over the reference; null is ignored.
    void AddResource(CResource* resource);
    // Releases the resource and forgets it.
    void RemoveResource(CResource* resource);
    // Releases the resources, then the prototypes.
    void ReleaseAll();

protected:
    ~CTestPlayer() override;

private:
    std::vector<CEffect*> m_Effects;
    std::vector<CResourceManager*> m_Managers;
    std::vector<CResource*> m_Resources;
};

// ---- Image files ------------------------------------------------------------------------

// A picture of 0xRRGGBB pixels, rows from the top.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};
// width x height of one colour.
SPicture FlatPicture(int width, int height, std::uint32_t rgb);
// Four quadrants: top left, top right, bottom left, bottom right.
SPicture QuadrantPicture(int size, std::uint32_t topLeft, std::uint32_t topRight,
                         std::uint32_t bottomLeft, std::uint32_t bottomRight);

// A run-length-encoded 24-bit TGA file with its origin at the top left.
std::string TgaBytes(const SPicture& picture);
// A baseline JPEG file of the picture; grey keeps the green channel as one grey component.
std::string JpegBytes(const SPicture& picture, int quality, bool grey = false);

// ---- Colours ----------------------------------------------------------------------------

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Whether the red, green and blue bytes of a pixel are each within tolerance of the
// expected 0xRRGGBB.
::testing::AssertionResult NearRgb(D3DCOLOR actual, std::uint32_t expected, int tolerance = 3);

// ---- The fixture ------------------------------------------------------------------------

struct SDeviceSize {
    int width = 640;
    int height = 480;
};

// A headless device with an A8R8G8B8 back buffer and a D24S8 depth buffer, created by the
// test player, which has registered the plug-in's prototypes. At the end every resource,
// effect and texture is released and the device must hold no reference of theirs.
class StdFxFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(SDeviceSize{})); }
    void TearDown() override;

    void Open(SDeviceSize size);

    // A clone of the prototype of that name, owned by the fixture (released at the end).
    CEffect* NewEffect(const char* name);
    // Sets "name=value" pairs on a clone of the manager, creates the resource and hands it to
    // the player. The resource (borrowed) or null.
    CResource* AddResource(const char* manager, int id,
                           const std::vector<std::pair<std::string, std::string>>& properties = {});
    // An image resource of a TGA file written to the temporary directory.
    CResource* AddImage(int id, const std::string& fileName, const SPicture& picture,
                        const std::vector<std::pair<std::string, std::string>>& properties = {
                            {"quality", "1"}});
    void SetProperties(CPropertyContainer& object,
                       const std::vector<std::pair<std::string, std::string>>& properties);

    void ClearTarget(std::uint32_t rgb);
    // Every pixel of the current render target (D3DCOLOR, rows from the top).
    std::vector<D3DCOLOR> Target();
    D3DCOLOR Pixel(int x, int y);
    // Writes the render target to $ORV_TEST_IMAGES/stdfx_<name>.png when that is set.
    void Save(const std::string& name);

    // The device's public reference count.
    ULONG DeviceRefCount();

    CTestPlayer* m_Player = nullptr;
    IDirect3DDevice8* m_Device = nullptr;
    IDirect3DSurface8* m_BackBuffer = nullptr;  // held by the fixture
    IDirect3DSurface8* m_DepthBuffer = nullptr;
    SDeviceSize m_Size;
    OrvaneTest::TempDir m_Dir;

private:
    std::vector<CEffect*> m_Effects;
};

// The pixels of a surface (32-bit formats), rows from the top.
std::vector<D3DCOLOR> ReadSurface(IDirect3DSurface8* surface);
std::vector<D3DCOLOR> ReadTextureLevel(IDirect3DTexture8* texture, UINT level);

// An envelope through (time, value) keys of one interpolation, constant before and after.
constexpr int kLinear = 3;
constexpr int kStepped = 4;
Ref<CEnvelope> MakeEnvelope(const std::vector<std::pair<float, float>>& keys,
                            int interpolation);

} // namespace StdFxTest
