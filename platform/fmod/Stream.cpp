#include "platform/fmod/Stream.h"

#include "platform/fmod/MemoryFile.h"
#include "platform/fmod/Mp3Decoder.h"
#include "platform/fmod/WavDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OrvaneFmod {

namespace {

// The whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const char* name, std::vector<unsigned char>& bytes)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Whether the bytes start like a container libsndfile reads (WAV, AIFF, FLAC, Ogg, AU, CAF).
bool HasContainerHeader(const CMemoryFile& file)
{
    static const char* const kMagics[] = {"RIFF", "RIFX", "RF64", "BW64", "FORM", "fLaC", "OggS", ".snd", "caff"};
    if (file.ByteCount() < 4)
        return false;
    for (const char* magic : kMagics) {
        if (std::memcmp(file.Bytes(), magic, 4) == 0)
            return true;
    }
    return false;
}

// Containers go to libsndfile, everything else to mpg123: mpg123 resynchronises on anything and
// would take a WAV's samples for MPEG frames. A refused WAV file is named with the reason.
std::unique_ptr<CStreamDecoder> OpenDecoder(CMemoryFile file, const char* name)
{
    if (!HasContainerHeader(file))
        return CMp3Decoder::Open(std::move(file));
    std::string error;
    std::unique_ptr<CStreamDecoder> decoder = CWavDecoder::Open(std::move(file), error);
    if (!error.empty()) {
        std::string what = name ? "\"" + std::string(name) + "\"" : std::string("the stream from memory");
        std::fprintf(stderr, "fmod: %s is no WAV file to play: %s\n", what.c_str(), error.c_str());
    }
    return decoder;
}

} // namespace

// A file's bytes are read whole and kept by the stream; from memory it borrows the caller's.
std::unique_ptr<CStream> CStream::Open(const char* nameOrData, unsigned int mode, int memlength, int& error)
{
    if (!nameOrData) {
        error = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (mode & FSOUND_LOADMEMORY) {
        if (memlength <= 0) {
            error = FMOD_ERR_FILE_NOTFOUND;
            return nullptr;
        }
    } else if (!ReadWholeFile(nameOrData, bytes)) {
        error = FMOD_ERR_FILE_NOTFOUND;
        return nullptr;
    }
    const bool fromMemory = (mode & FSOUND_LOADMEMORY) != 0;
    CMemoryFile file = fromMemory ? CMemoryFile(reinterpret_cast<const unsigned char*>(nameOrData), std::size_t(memlength))
                                  : CMemoryFile(std::move(bytes));
    std::unique_ptr<CStreamDecoder> decoder = OpenDecoder(std::move(file), fromMemory ? nullptr : nameOrData);
    if (!decoder) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    bool loops = (mode & (FSOUND_LOOP_NORMAL | FSOUND_LOOP_BIDI)) && !(mode & FSOUND_LOOP_OFF);
    return std::unique_ptr<CStream>(new CStream(std::move(decoder), loops));
}

CStream::CStream(std::unique_ptr<CStreamDecoder> decoder, bool loops)
    : m_Decoder(std::move(decoder)), m_Loops(loops)
{
}

int CStream::LengthMs() const
{
    return int(std::min<std::int64_t>(m_Decoder->LengthFrames() * 1000 / Rate(), 0x7FFFFFFF));
}

int CStream::TimeMs() const
{
    // While converting rates one frame is held ahead of the one being played.
    std::int64_t played = std::max<std::int64_t>(m_Position - (m_Primed ? 1 : 0), 0);
    return std::min(int(std::min<std::int64_t>(played * 1000 / Rate(), 0x7FFFFFFF)), LengthMs());
}

bool CStream::SetTimeMs(int ms)
{
    if (ms < 0 || ms > LengthMs())
        return false;
    // Rounded up, so that the time read back is exactly `ms`.
    std::int64_t frame = (std::int64_t(ms) * Rate() + 999) / 1000;
    frame = std::min(frame, m_Decoder->LengthFrames());
    if (!m_Decoder->Seek(frame))
        return false;
    DropBuffered(frame);
    return true;
}

void CStream::Rewind()
{
    m_Decoder->Seek(0);
    DropBuffered(0);
}

void CStream::DropBuffered(std::int64_t position)
{
    m_BufferCount = 0;
    m_BufferPos = 0;
    m_Position = position;
    m_Primed = false;
    m_Phase = 0.0;
}

bool CStream::Refill()
{
    m_BufferPos = 0;
    m_BufferCount = m_Decoder->Read(m_Buffer, kBufferFrames);
    if (m_BufferCount > 0)
        return true;
    if (!m_Loops || !m_Decoder->Seek(0))
        return false;
    m_Position = 0;
    m_BufferCount = m_Decoder->Read(m_Buffer, kBufferFrames);
    return m_BufferCount > 0; // nothing even from the start: the stream has ended for good
}

bool CStream::PullFrame(short* frame)
{
    if (m_BufferPos == m_BufferCount && !Refill())
        return false;
    frame[0] = m_Buffer[2 * m_BufferPos];
    frame[1] = m_Buffer[2 * m_BufferPos + 1];
    ++m_BufferPos;
    ++m_Position;
    return true;
}

bool CStream::Mix(float* mix, int frames, float gain, int outRate, int frequency)
{
    // Straight copies while no conversion is under way (once one is, it goes on, so that the
    // frame it holds ahead is not lost).
    if (frequency == outRate && !m_Primed) {
        short frame[2];
        for (int i = 0; i < frames; ++i) {
            if (!PullFrame(frame))
                return false;
            mix[2 * i] += frame[0] * gain;
            mix[2 * i + 1] += frame[1] * gain;
        }
        return true;
    }

    if (!m_Primed) {
        if (!PullFrame(m_Current))
            return false;
        if (!PullFrame(m_Next))
            std::copy(m_Current, m_Current + 2, m_Next);
        m_Primed = true;
        m_Phase = 0.0;
    }
    double step = double(frequency) / outRate;
    for (int i = 0; i < frames; ++i) {
        float t = float(m_Phase);
        mix[2 * i] += (m_Current[0] + (m_Next[0] - m_Current[0]) * t) * gain;
        mix[2 * i + 1] += (m_Current[1] + (m_Next[1] - m_Current[1]) * t) * gain;
        m_Phase += step;
        while (m_Phase >= 1.0) {
            m_Phase -= 1.0;
            std::copy(m_Next, m_Next + 2, m_Current);
            if (!PullFrame(m_Next)) {
                m_Primed = false; // at the end the time is the whole length
                return false;
            }
        }
    }
    return true;
}

} // namespace OrvaneFmod
