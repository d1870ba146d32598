// A program built outside the project's build: it sees only the repository root on its include
// path and links liborvcore.so from bin/, as a demo maker's own tool would.
#include "engine/orvcore.h"

#include <cstdio>
#include <cstring>

using namespace OrvaneEngine;

int main()
{
    CEnvelope* envelope = new CEnvelope();
    CEnvelopeKey* key = new CEnvelopeKey();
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
    properties.GetProperty("COLOR")->SetChannelEnvelope(0, envelope);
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

    bool ok = red == 2.0f && std::strcmp(read, "abc") == 0 && point.z == 3.0f;
    std::printf("%s\n", ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
