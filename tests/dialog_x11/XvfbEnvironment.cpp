/*
 * Starts a private Xvfb process before the tests and stops it after them. SetUp forks the server,
 * reads the display number it reports through a pipe and stores it in g_Display, which XvfbDisplay
 * hands out. When no number arrives, g_Display stays empty and the environment variables are left
 * as they were.
 */
#include "tests/dialog_x11/XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kXvfb = "/usr/bin/Xvfb";
const int kStartMilliseconds = 15000;

std::string g_Display;

class CXvfbEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (::access(kXvfb, X_OK) != 0)
            return;
        int channel[2];
        if (::pipe(channel) != 0)
            return;
        m_Server = ::fork();
        if (m_Server == 0) {
            ::close(channel[0]);
            // The child keeps the write end open across exec, because the server writes its number
            // to this descriptor.
            std::string fd = std::to_string(channel[1]);
            ::execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(channel[1]);
        // The parent's write end is closed by now, so a server that exits early shows up as end of
        // file instead of using up the whole wait.
        if (m_Server > 0)
            g_Display = ReadDisplay(channel[0]);
        ::close(channel[0]);
        if (g_Display.empty()) {
            Stop();
            return;
        }
        ::setenv("DISPLAY", g_Display.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override { Stop(); }

private:
    // Xvfb writes the display number and a line break once it takes connections.
    static std::string ReadDisplay(int fd)
    {
        std::string number;
        for (;;) {
            // The time limit applies to each byte, not to the whole number.
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, kStartMilliseconds) <= 0)
                return {};
            char c = 0;
            if (::read(fd, &c, 1) != 1)
                return {};
            if (c == '\n')
                return number.empty() ? std::string() : ":" + number;
            number += c;
        }
    }

    void Stop()
    {
        if (m_Server > 0) {
            ::kill(m_Server, SIGTERM);
            ::waitpid(m_Server, nullptr, 0);
            // Makes a second call do nothing, as when TearDown follows a SetUp that already
            // stopped the server.
            m_Server = -1;
        }
    }

    pid_t m_Server = -1;
};

// GoogleTest takes ownership of the environment and deletes it.
const testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new CXvfbEnvironment);

} // namespace

namespace OrvaneTest {

const std::string& XvfbDisplay()
{
    return g_Display;
}

} // namespace OrvaneTest
