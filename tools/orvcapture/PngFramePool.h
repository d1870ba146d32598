#pragma once

#include "tools/orvcapture/RgbaImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneCapture {

// Writes captured frames as PNG files (the bytes WritePng makes) with the encoding on worker
// threads, the files still written one after the other in the order the frames were handed in.
// The frames live in a fixed set of buffers, taken with Acquire and handed back with Submit, so
// that the capture loop allocates nothing per frame once every buffer has been used.
// After a file fails, no later frame is written.
class CPngFramePool {
public:
    // workers encoding threads (at least one), each with two buffers.
    explicit CPngFramePool(int workers);
    ~CPngFramePool();
    CPngFramePool(const CPngFramePool&) = delete;
    CPngFramePool& operator=(const CPngFramePool&) = delete;

    // The number of workers a capture uses on this machine: half its cores, 1 to 8.
    static int DefaultWorkers();

    // A buffer to grab the next frame into; waits while every buffer is in use.
    SRgbaImage& Acquire();
    // Queues the frame in the buffer Acquire gave, to be written at path.
    void Submit(const std::string& path);
    // Waits until every frame handed in is written or dropped; false when a file failed.
    bool Finish();

    // Whether a file failed, and which one.
    bool Failed() const;
    std::string FailedPath() const;

private:
    struct SSlot {
        SRgbaImage image;
        std::string path;
        std::vector<std::uint8_t> bytes;
        std::int64_t sequence = 0;
    };

    void Work();

    std::vector<SSlot> m_Slots;
    std::vector<std::thread> m_Workers;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<SSlot*> m_Free;
    std::deque<SSlot*> m_Queued;
    SSlot* m_Acquired = nullptr;
    std::int64_t m_Submitted = 0; // frames handed in
    std::int64_t m_Written = 0;   // frames written or dropped, in order
    bool m_Stopping = false;
    bool m_Failed = false;
    std::string m_FailedPath;
};

} // namespace OrvaneCapture
