/*
 * Decodes an MP3 held in memory to 16-bit stereo with mpg123, which fetches its input through the
 * two callbacks from the decoder's own CMemoryFile. Open builds the object and runs Start, which
 * fixes the output format, scans the file for its length and goes to frame 0; Read and Seek rely
 * on that having succeeded.
 */
#include "platform/fmod/Mp3Decoder.h"

#include <mpg123.h>

#include <mutex>
#include <sys/types.h>

namespace OrvaneFmod {

namespace {

ssize_t ReadCallback(void* handle, void* buffer, size_t count)
{
    return ssize_t(static_cast<CMemoryFile*>(handle)->Read(buffer, count));
}

off_t SeekCallback(void* handle, off_t offset, int whence)
{
    return off_t(static_cast<CMemoryFile*>(handle)->Seek(offset, whence));
}

// Successive calls that make no progress before a read gives up (a damaged stream).
constexpr int kMaxIdleReads = 16;

} // namespace

std::unique_ptr<CMp3Decoder> CMp3Decoder::Open(CMemoryFile file)
{
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });

    std::unique_ptr<CMp3Decoder> decoder(new CMp3Decoder(std::move(file)));
    if (!decoder->Start())
        return nullptr;
    return decoder;
}

CMp3Decoder::~CMp3Decoder()
{
    // Also runs when Start fails, where the handle may still be null.
    if (m_Handle) {
        mpg123_close(m_Handle);
        mpg123_delete(m_Handle);
    }
}

bool CMp3Decoder::Start()
{
    int error = MPG123_OK;
    m_Handle = mpg123_new(nullptr, &error);
    if (!m_Handle)
        return false;
    mpg123_param(m_Handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    // After a seek the bit reservoir needs earlier frames; low-rate VBR files need about 9.
    mpg123_param(m_Handle, MPG123_PREFRAMES, 10, 0);

    // One output format for every rate: signed 16-bit stereo.
    mpg123_format_none(m_Handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_Handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg123_replace_reader_handle(m_Handle, ReadCallback, SeekCallback, nullptr) != MPG123_OK)
        return false;
    // mpg123 keeps this address, so m_File must stay in place while the handle is open.
    if (mpg123_open_handle(m_Handle, &m_File) != MPG123_OK)
        return false;
    // Walks the whole file so that the length below is exact, not estimated; it must come before
    // mpg123_length.
    if (mpg123_scan(m_Handle) != MPG123_OK)
        return false;

    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK)
        return false;
    if (rate <= 0 || channels != 2 || encoding != MPG123_ENC_SIGNED_16)
        return false;
    off_t length = mpg123_length(m_Handle);
    if (length <= 0)
        return false;
    m_Rate = int(rate);
    m_Length = length;
    return Seek(0);
}

int CMp3Decoder::Read(short* stereo, int frames)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(stereo);
    // A frame is two 16-bit samples, 4 bytes: 1152 frames make 4608 bytes.
    size_t wanted = size_t(frames) * 4;
    size_t total = 0;
    int idle = 0;
    while (total < wanted && idle < kMaxIdleReads) {
        size_t done = 0;
        int result = mpg123_read(m_Handle, out + total, wanted - total, &done);
        total += done;
        // Progress resets the count, so only 16 empty reads in a row end the loop.
        idle = done > 0 ? 0 : idle + 1;
        if (result == MPG123_DONE)
            break;
        // A new-format notice is not an error. After a real one, the frames decoded so far are
        // still returned.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0)
            break;
    }
    return int(total / 4);
}

bool CMp3Decoder::Seek(std::int64_t frame)
{
    return mpg123_seek(m_Handle, off_t(frame), SEEK_SET) >= 0;
}

} // namespace OrvaneFmod
