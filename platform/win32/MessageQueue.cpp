/*
 * Messages wait in two deques, and Take hands them out by filter, so a caller can pick one from
 * the middle while the rest keep their order. Quitting is not a queued message: it is a flag and
 * an exit code beside the two lines, which Take does not look at.
 */
#include "platform/win32/MessageQueue.h"

#include <algorithm>

namespace {

using OrvaneWin32::CQueuedMessage;

bool TakeFrom(std::deque<CQueuedMessage>& line, const OrvaneWin32::CMessageQueue::Filter& accepts,
              bool remove, CQueuedMessage& taken)
{
    auto found = std::find_if(line.begin(), line.end(),
                              [&](const CQueuedMessage& queued) { return accepts(queued.m_Message); });
    if (found == line.end())
        return false;
    // Copied before the erase, which makes found invalid.
    taken = *found;
    if (remove)
        line.erase(found);
    return true;
}

} // namespace

namespace OrvaneWin32 {

void CMessageQueue::Post(const MSG& message)
{
    CQueuedMessage queued;
    queued.m_Message = message;
    m_Posted.push_back(queued);
}

void CMessageQueue::PostInput(const CQueuedMessage& message)
{
    m_Input.push_back(message);
}

CQueuedMessage* CMessageQueue::LastInput()
{
    // The pointer stays good while more input is appended, but not once this message is taken or
    // discarded.
    return m_Input.empty() ? nullptr : &m_Input.back();
}

bool CMessageQueue::Take(const Filter& accepts, bool remove, CQueuedMessage& taken, bool& fromInput)
{
    fromInput = false;
    if (TakeFrom(m_Posted, accepts, remove, taken))
        return true;
    fromInput = TakeFrom(m_Input, accepts, remove, taken);
    return fromInput;
}

void CMessageQueue::DiscardWindow(HWND window)
{
    auto ofWindow = [window](const CQueuedMessage& queued) { return queued.m_Message.hwnd == window; };
    std::erase_if(m_Posted, ofWindow);
    std::erase_if(m_Input, ofWindow);
}

void CMessageQueue::Quit(int exitCode)
{
    m_QuitPending = true;
    m_ExitCode = exitCode;
}

} // namespace OrvaneWin32
