#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace OrvaneFmod {

// While it lives, the messages that the ALSA library (libasound, below SDL's ALSA audio driver)
// would print to standard error are kept here instead. Opening an audio device on a machine
// without a sound card makes ALSA print line after line about the card it cannot find; the
// sound system keeps them while it opens the device, and writes them out after all when the
// device opened (then they are worth reading), or sums the failure up in one line when it did
// not.
//
// Without libasound nothing is kept and nothing changes. One at a time, on the thread that opens
// the device.
class CAlsaMessages {
public:
    CAlsaMessages();
    ~CAlsaMessages();  // ALSA's own handler again
    CAlsaMessages(const CAlsaMessages&) = delete;
    CAlsaMessages& operator=(const CAlsaMessages&) = delete;

    // Whether a message kept so far contains the text.
    bool Mentions(const char* text) const;
    // Writes the kept lines to standard error as ALSA would have, "ALSA lib " first.
    void WriteOut() const;

private:
    static void Keep(const char* file, int line, const char* function, int error,
                     const char* format, ...);

    void* m_Library = nullptr;
    int (*m_SetHandler)(void* handler) = nullptr;
    mutable std::mutex m_Lock;  // an audio thread may report while the device opens
    std::vector<std::string> m_Lines;     // as ALSA prints them, after "ALSA lib "
    std::vector<std::string> m_Messages;  // the message alone

    static CAlsaMessages* m_Active;
};

} // namespace OrvaneFmod
