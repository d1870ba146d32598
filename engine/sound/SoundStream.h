#pragma once

#include "engine/sound/Sound.h"
#include "platform/fmod/fmod.h"

namespace OrvaneEngine {

// What the MP3 and WAV sounds share: a stream the sound library decodes from the file's bytes,
// which the sound keeps for as long as the stream is open, played on a channel of its own.
class CSoundStream : public CSound {
public:
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    bool Load(const char* name) override;
    bool Play() override;
    bool Stop() override;
    bool Pause() override;
    float GetPosition() override;
    float SetPosition(float milliseconds) override;
    float GetSize() override;
    float GetVolume() override;
    float SetVolume(float volume) override;
    float SetSpeed(float speed) override;

protected:
    // openMode: the library's open mode. resetChannelOnLoad: whether a successful Load forgets
    // the channel the previous stream played on.
    CSoundStream(unsigned int openMode, bool resetChannelOnLoad);
    // Stops and closes the stream when its device is still the active one; frees the bytes.
    ~CSoundStream() override;

private:
    // The channel's frequency as the speed has it.
    void ApplySpeed(CSoundDeviceApi* api);
    // Stops and closes the stream in the library (a stream of an earlier session is only
    // forgotten) and frees its bytes.
    void Drop();

    FSOUND_STREAM* m_Stream;
    char* m_Bytes;
    int m_Channel; // the channel the stream was last started on, -1 before the first start
    int m_Frequency; // the channel's frequency when the stream was last started, 0 before
    float m_Speed;   // kept for the starts to come

    unsigned int m_OpenMode;
    bool m_ResetChannelOnLoad;
};

} // namespace OrvaneEngine
