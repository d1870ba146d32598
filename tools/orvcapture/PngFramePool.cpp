/*
 * Encodes frames in parallel and writes them in sequence. A slot travels from m_Free through
 * Acquire and Submit to m_Queued, then to a worker and back to m_Free. One mutex guards the lists,
 * counters and failure state, while encoding and file writing run unlocked on a slot that the
 * worker alone holds. Submit numbers the frames, and m_Written tells whose turn it is.
 */
#include "tools/orvcapture/PngFramePool.h"

#include "tools/orvcapture/PngFile.h"

#include <algorithm>

namespace OrvaneCapture {

CPngFramePool::CPngFramePool(int workers)
{
    workers = std::max(1, workers);
    // Sized once, since the lists hold pointers into this vector.
    m_Slots.resize(std::size_t(workers) * 2);
    for (SSlot& slot : m_Slots)
        m_Free.push_back(&slot);
    for (int i = 0; i < workers; ++i)
        m_Workers.emplace_back(&CPngFramePool::Work, this);
}

CPngFramePool::~CPngFramePool()
{
    Finish();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    for (std::thread& worker : m_Workers)
        worker.join();
}

int CPngFramePool::DefaultWorkers()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, 8);
}

SRgbaImage& CPngFramePool::Acquire()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A second Acquire without a Submit returns the same buffer.
    if (m_Acquired == nullptr) {
        m_Changed.wait(lock, [this] { return !m_Free.empty(); });
        m_Acquired = m_Free.back();
        m_Free.pop_back();
    }
    return m_Acquired->image;
}

void CPngFramePool::Submit(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Acquired == nullptr)
            return;
        m_Acquired->path.assign(path);
        m_Acquired->sequence = m_Submitted++;
        m_Queued.push_back(m_Acquired);
        m_Acquired = nullptr;
    }
    m_Changed.notify_all();
}

bool CPngFramePool::Finish()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Written == m_Submitted; });
    return !m_Failed;
}

bool CPngFramePool::Failed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Failed;
}

std::string CPngFramePool::FailedPath() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_FailedPath;
}

// Takes the oldest queued frame, encodes it without the lock, then waits for its turn to write.
void CPngFramePool::Work()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        // Stopping ends a worker only when the queue is empty, so queued frames are still handled.
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Queued.empty(); });
        if (m_Queued.empty())
            return;
        SSlot* slot = m_Queued.front();
        m_Queued.pop_front();
        const bool skip = m_Failed;
        lock.unlock();
        const bool encoded = !skip && EncodePng(slot->image, slot->bytes);
        lock.lock();
        // If frame 3 is encoded before frame 2, its worker sleeps here until m_Written reaches 3.
        m_Changed.wait(lock, [this, slot] { return m_Written == slot->sequence; });
        // m_Failed is read again because an earlier frame may have failed during the encoding.
        if (!m_Failed && !skip) {
            lock.unlock();
            const bool written = encoded && WriteFileBytes(slot->path, slot->bytes);
            lock.lock();
            if (!written) {
                m_Failed = true;
                m_FailedPath = slot->path;
            }
        }
        // Dropped frames count too, otherwise later workers and Finish would wait forever.
        ++m_Written;
        m_Free.push_back(slot);
        m_Changed.notify_all();
    }
}

} // namespace OrvaneCapture
