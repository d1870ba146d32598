/*
 * Streams raw frames into an ffmpeg child process through a pipe. Start creates the pipe and the
 * child, WriteFrame pushes pixels and blocks while the pipe is full, and Finish closes the pipe so
 * that ffmpeg sees the end of its input and completes the file. m_Pipe and m_Child are -1 when
 * there is nothing to close or wait for, which makes Finish harmless to repeat, as the destructor
 * does.
 */
#include "tools/orvcapture/VideoEncoder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace OrvaneCapture {

namespace {

bool IsExecutableFile(const std::string& path)
{
    // Directories can pass the X_OK test as well, hence the check for a regular file.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> EncoderArguments(const std::string& ffmpeg, const std::string& output,
                                          int width, int height, const SFrameRate& fps)
{
    // ffmpeg applies options to the next file named, so the size, format and rate before "-i"
    // describe the raw input, and the later ones the output.
    return {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgba",
        "-s", std::to_string(width) + "x" + std::to_string(height),
        "-r", fps.ToString(), "-i", "-",
        // yuv420p needs even sides: an odd row or column is padded.
        "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2",
        "-pix_fmt", "yuv420p", "-movflags", "+faststart",
        output,
    };
}

} // namespace

CVideoEncoder::~CVideoEncoder()
{
    std::string ignored;
    Finish(ignored);
}

std::string CVideoEncoder::FindFfmpeg()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string dirs = path;
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(begin, end - begin);
        // Empty PATH entries, which by convention mean the current directory, are skipped.
        if (!dir.empty() && IsExecutableFile(dir + "/ffmpeg"))
            return dir + "/ffmpeg";
        begin = end + 1;
    }
    return {};
}

bool CVideoEncoder::Start(const std::string& ffmpeg, const std::string& output, int width,
                          int height, const SFrameRate& fps, std::string& error)
{
    int pipeEnds[2];
    // Close-on-exec keeps the write end out of child processes. If ffmpeg inherited it, its input
    // would never end and Finish would wait forever.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        return false;
    }
    const std::vector<std::string> arguments = EncoderArguments(ffmpeg, output, width, height, fps);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end becomes ffmpeg's standard input; both originals close on exec.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    const int result = ::posix_spawn(&m_Child, ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (result != 0) {
        ::close(pipeEnds[1]);
        // The child id is unspecified after a failed spawn; -1 keeps Finish from waiting on it.
        m_Child = -1;
        error = "cannot start " + ffmpeg + ": " + std::strerror(result);
        return false;
    }
    // The parent's read end is closed by now, so writes fail once ffmpeg has gone instead of
    // filling a pipe nobody reads.
    m_Pipe = pipeEnds[1];
    return true;
}

bool CVideoEncoder::WriteFrame(const SRgbaImage& image)
{
    if (m_Pipe < 0)
        return false;
    // The stream carries no frame markers, so the image must have the size given to Start: 640 x
    // 480 is 1228800 bytes, and any other length would shift all later frames.
    const std::uint8_t* data = image.pixels.data();
    std::size_t left = image.pixels.size();
    while (left > 0) {
        const ssize_t written = ::write(m_Pipe, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;  // EPIPE: ffmpeg is gone (SIGPIPE is ignored by the tool)
        }
        // A pipe may accept only part of the data, so the loop goes on from where the write
        // stopped.
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

bool CVideoEncoder::Finish(std::string& error)
{
    // Has to happen before the wait, since ffmpeg reads until the pipe closes.
    if (m_Pipe >= 0) {
        ::close(m_Pipe);
        m_Pipe = -1;
    }
    if (m_Child < 0)
        return true;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(m_Child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Cleared even if the wait failed, so that a later call does not wait for the same process id
    // again.
    m_Child = -1;
    if (waited < 0) {
        error = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (WIFEXITED(status))
        error = "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status));
    else
        error = "ffmpeg ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

} // namespace OrvaneCapture
