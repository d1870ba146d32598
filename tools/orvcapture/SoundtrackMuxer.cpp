/*
 * Combines a finished video and a WAV file into one output by running ffmpeg as a child process.
 * MuxSoundtrack picks the codec from the output's extension, builds the argument list and hands it
 * to RunProgram, which blocks until the child ends and turns its exit status into a result or a
 * message.
 */
#include "tools/orvcapture/SoundtrackMuxer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace OrvaneCapture {

namespace {

bool HasExtension(const std::string& path, const char* extension)
{
    const std::string actual = std::filesystem::path(path).extension().string();
    // Ignores case, so "CLIP.MKV" counts as .mkv.
    return strcasecmp(actual.c_str(), extension) == 0;
}

// Runs the program with the arguments (no shell) and waits for it.
bool RunProgram(const std::vector<std::string>& arguments, std::string& error)
{
    // These pointers borrow from the strings in arguments, which must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // The program is taken as a path, with no search of PATH. Failure comes back as the return
    // value, not in errno.
    const int spawned = ::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (WIFEXITED(status))
        error = "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status));
    else
        error = "ffmpeg ended by signal " + std::to_string(WTERMSIG(status));
    return false;
}

} // namespace

std::string AudioCodecFor(const std::string& output)
{
    if (HasExtension(output, ".mkv") || HasExtension(output, ".mov") || HasExtension(output, ".avi"))
        return "pcm_s16le";
    if (HasExtension(output, ".webm"))
        return "libopus";
    return "aac";
}

bool MuxSoundtrack(const std::string& ffmpeg, const std::string& video, const std::string& wav,
                   const std::string& output, std::string& error)
{
    const std::string codec = AudioCodecFor(output);
    // The maps take the picture from the first input and the sound from the second, even if the
    // video has sound of its own.
    std::vector<std::string> arguments = {
        ffmpeg, "-hide_banner", "-loglevel", "error", "-y",
        "-i", video, "-i", wav,
        "-map", "0:v:0", "-map", "1:a:0",
        "-c:v", "copy", "-c:a", codec,
    };
    if (codec == "aac")
        arguments.insert(arguments.end(), {"-b:a", "192k"});
    if (codec == "libopus")  // Opus takes 48 kHz, not the mixing rate
        arguments.insert(arguments.end(), {"-ar", "48000"});
    arguments.insert(arguments.end(), {"-movflags", "+faststart", output});
    return RunProgram(arguments, error);
}

} // namespace OrvaneCapture
