#include "platform/fmod/WavDecoder.h"

#include "platform/riff/RiffWalker.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace OrvaneFmod {

namespace {

constexpr int kReadFrames = 1024;
constexpr int kMaxChannels = 64;
constexpr int kMaxRate = 768000;
// Longer than any file held in memory plays. libsndfile reports SF_COUNT_MAX frames for a stream
// of unknown length (a FLAC file that leaves its sample count 0), and lengths in milliseconds and
// bytes are computed from the frames.
constexpr sf_count_t kMaxFrames = sf_count_t(1) << 40;

CMemoryFile& FileOf(void* user) { return *static_cast<CMemoryFile*>(user); }

sf_count_t Length(void* user) { return sf_count_t(FileOf(user).Size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) { return FileOf(user).Seek(offset, whence); }
sf_count_t Read(void* dest, sf_count_t count, void* user)
{
    return count <= 0 ? 0 : sf_count_t(FileOf(user).Read(dest, size_t(count)));
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return sf_count_t(FileOf(user).Tell()); }

int BytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 1;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 2;
    }
}

// Of the formats libsndfile reads, those whose integer reads use the peak scale: samples stored
// as floats or doubles (and encodings it decodes through floats). PCM, u-law and A-law convert
// to integers directly.
bool IsFloatingPoint(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return false;
    default:
        return true;
    }
}

bool IsRiff(const CMemoryFile& file)
{
    static const char* const kMagics[] = {"RIFF", "RIFX", "RF64", "BW64"};
    return file.ByteCount() >= 4 && std::any_of(std::begin(kMagics), std::end(kMagics), [&](const char* magic) {
        return std::memcmp(file.Bytes(), magic, 4) == 0;
    });
}

} // namespace

// A WAV file is read as the walk rebuilds it, its samples in place.
std::unique_ptr<CWavDecoder> CWavDecoder::Open(CMemoryFile file, std::string& error)
{
    if (IsRiff(file)) {
        OrvaneRiff::SWaveLayout layout;
        if (!OrvaneRiff::CRiffWalker::Walk(file.Bytes(), file.ByteCount(), layout, error))
            return nullptr;
        file.Rebuild(OrvaneRiff::CRiffWalker::RebuildHeader(file.Bytes(), layout), layout.dataBegin,
                     layout.dataSize, OrvaneRiff::CRiffWalker::RebuiltPadding(layout));
    }
    std::unique_ptr<CWavDecoder> decoder(new CWavDecoder(std::move(file)));
    if (!decoder->Start())
        return nullptr;
    return decoder;
}

CWavDecoder::~CWavDecoder()
{
    if (m_Sound)
        sf_close(m_Sound);
}

bool CWavDecoder::Start()
{
    SF_VIRTUAL_IO io = {Length, OrvaneFmod::Seek, OrvaneFmod::Read, Write, Tell};
    SF_INFO info = {};
    m_Sound = sf_open_virtual(&io, SFM_READ, &info, &m_File);
    if (!m_Sound)
        return false;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG)
        return false;
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 ||
        info.samplerate > kMaxRate || info.frames <= 0 || info.frames > kMaxFrames)
        return false;
    // Samples stored as floating point are scaled by their peak when read as integers; finding
    // it reads the whole file, which integer formats do not need.
    if (IsFloatingPoint(info.format))
        sf_command(m_Sound, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    m_Rate = info.samplerate;
    m_Channels = info.channels;
    m_Length = info.frames;
    std::int64_t bytes = info.frames * info.channels * BytesPerSample(info.format);
    m_ByteLength = unsigned(std::min<std::int64_t>(bytes, 0x7FFFFFFF));
    m_Interleaved.resize(size_t(kReadFrames) * size_t(m_Channels));
    return true;
}

int CWavDecoder::Read(short* stereo, int frames)
{
    int total = 0;
    while (total < frames) {
        int chunk = std::min(frames - total, kReadFrames);
        int got = int(sf_readf_short(m_Sound, m_Interleaved.data(), chunk));
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            const short* in = &m_Interleaved[size_t(i) * size_t(m_Channels)];
            short* out = stereo + 2 * (total + i);
            out[0] = in[0];
            out[1] = m_Channels > 1 ? in[1] : in[0];
        }
        total += got;
        if (got < chunk)
            break;
    }
    return total;
}

bool CWavDecoder::Seek(std::int64_t frame)
{
    return sf_seek(m_Sound, frame, SEEK_SET) == frame;
}

} // namespace OrvaneFmod
