/*
 * Catches libasound's error messages in memory by installing a callback looked up at run time, so
 * the program needs no link to the library. The constructor installs the callback and the
 * destructor puts the default back. ALSA's callback carries no user pointer, so the static
 * m_Active leads it to the object that collects. Each message is stored twice, as a full line for
 * WriteOut and as bare text for Mentions, and one mutex guards both lists.
 */
#include "platform/fmod/AlsaMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace OrvaneFmod {

namespace {

// libasound's handler type: where the message comes from, the error code, a printf format.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int error,
                                 const char* format, ...);

} // namespace

CAlsaMessages* CAlsaMessages::m_Active = nullptr;

CAlsaMessages::CAlsaMessages()
{
    // SDL links libasound itself, so this is the same instance its ALSA driver calls.
    m_Library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!m_Library)
        return;
    m_SetHandler = reinterpret_cast<int (*)(void*)>(dlsym(m_Library, "snd_lib_error_set_handler"));
    // A second object must not take over the handler. Clearing m_SetHandler marks this one as not
    // installed, so its destructor leaves the first one's handler alone.
    if (!m_SetHandler || m_Active) {
        m_SetHandler = nullptr;
        return;
    }
    // Set before the handler is installed, because a message may arrive as soon as it is.
    m_Active = this;
    AlsaErrorHandler handler = &CAlsaMessages::Keep;
    m_SetHandler(reinterpret_cast<void*>(handler));
}

CAlsaMessages::~CAlsaMessages()
{
    if (m_SetHandler) {
        m_SetHandler(nullptr);  // ALSA's default handler, which prints
        m_Active = nullptr;
    }
    // Closed last, since the call that restores the default handler goes into this library.
    if (m_Library)
        dlclose(m_Library);
}

void CAlsaMessages::Keep(const char* file, int line, const char* function, int error,
                         const char* format, ...)
{
    if (!m_Active)
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut off, and the result is still terminated.
    std::vsnprintf(text, sizeof(text), format ? format : "", arguments);
    va_end(arguments);
    std::string message = text;
    // ALSA reports errors as negative errno values while strerror wants positive ones: -2 adds ":
    // No such file or directory".
    if (error != 0)
        message += std::string(": ") + std::strerror(error < 0 ? -error : error);
    std::lock_guard<std::mutex> lock(m_Active->m_Lock);
    m_Active->m_Lines.push_back(std::string(file ? file : "?") + ":" + std::to_string(line) +
                                ":(" + (function ? function : "?") + ") " + message);
    m_Active->m_Messages.push_back(message);
}

bool CAlsaMessages::Mentions(const char* text) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const std::string& message : m_Messages) {
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void CAlsaMessages::WriteOut() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const std::string& line : m_Lines)
        std::fprintf(stderr, "ALSA lib %s\n", line.c_str());
}

} // namespace OrvaneFmod
