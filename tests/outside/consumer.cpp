// A program built outside the project's build: it sees only the repository root on its include
// path and links liborvcore.so from bin/, as a demo maker's own tool would.
#include "engine/orvcore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace OrvaneEngine;

// Uses one piece of each part of the engine in turn: an envelope driving a property, a stream over
// memory, the D3DX maths, and a headless device with a texture and a screenshot. Nothing stops at
// the first failure; the results are gathered and tested together at the end, which prints one
// line and returns 0 or 1 for the calling script.
int main()
{
    CEnvelope* envelope = new CEnvelope();
    CEnvelopeKey* key = new CEnvelopeKey();
    // The key is added first and filled in afterwards through the same pointer.
    envelope->AddKey(key);
    key->SetTime(0.0f);
    key->SetChannel(1.0f);
    key->SetInterpolation(3);
    key = new CEnvelopeKey();
    envelope->AddKey(key);
    key->SetTime(2.0f);
    key->SetChannel(3.0f);
    key->SetInterpolation(3);

    CPropertyContainer properties;
    properties.AddProperty("color", 4, "0,0,0,1", 2);
    // Added as color and found as COLOR: the lookup ignores case.
    properties.GetProperty("COLOR")->SetChannelEnvelope(0, envelope);
    // Gives up this function's reference; Eval below still needs the envelope, so the property has
    // to hold its own.
    envelope->Release();
    properties.Eval(1.0f);
    float red = 0.0f;
    properties.GetProperty("color")->GetChannel(0, &red, 0);

    char text[] = "abc";
    CBufferStream stream(text, 3, 0);
    char read[4] = {};
    stream.Read(read, 3);

    D3DXMATRIX matrix;
    D3DXMatrixTranslation(&matrix, 1.0f, 2.0f, 3.0f);
    D3DXVECTOR3 point(0.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&point, &point, &matrix);

    // A headless device, a texture from a 2x1 run-length TGA file, and a screenshot.
    std::string dir = std::getenv("ORV_CONSUMER_DIR") ? std::getenv("ORV_CONSUMER_DIR") : "/tmp";
    std::string image = dir + "/consumer.tga";
    std::string shot = dir + "/consumer.jpg";
    const unsigned char tga[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0,
                                 0x81, 0x00, 0x00, 0xFF};
    std::FILE* file = std::fopen(image.c_str(), "wb");
    std::fwrite(tga, 1, sizeof(tga), file);
    std::fclose(file);
    // Removes the picture of an earlier run, so that finding the file later proves this run wrote
    // it.
    std::remove(shot.c_str());

    CRenderDevice* device = new CRenderDevice();
    bool deviceOk = device->Create(-1, 64, 48, 2, "consumer", nullptr) == 1;
    CTextureParam param(D3DX_DEFAULT, 1, D3DX_DEFAULT, 1);
    IDirect3DTexture8* texture = deviceOk ? CTextureManager::Load(image.c_str(), &param) : nullptr;
    bool shotOk = false;
    if (deviceOk) {
        IDirect3DDevice8* d3d = CRenderDevice::GetDirect3DDevice();
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
        d3d->Present(nullptr, nullptr, nullptr, nullptr);
        shotOk = device->Screenshot(shot.c_str(), 90);
    }
    // Texture and manager let go of their textures before the device is released.
    if (texture)
        texture->Release();
    CTextureManager::UnloadTextures();
    device->Release();
    std::FILE* written = std::fopen(shot.c_str(), "rb");
    if (written)
        std::fclose(written);

    // Time 1 lies halfway between the keys, 1 at time 0 and 3 at time 2, so red is exactly 2.
    bool ok = deviceOk && texture && shotOk && written && red == 2.0f && std::strcmp(read, "abc") == 0 && point.z == 3.0f;
    std::printf("%s\n", ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
