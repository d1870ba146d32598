// Arbitrary bytes as the process command line.
#include "engine/core/CommandLine.h"

#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using OrvaneEngine::CCommandLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string line(reinterpret_cast<const char*>(data), size);
    OrvSetCommandLine(line.c_str());  // cut at the first zero byte, as a C string is
    std::size_t length = std::strlen(line.c_str());

    auto original = std::make_unique<CCommandLine>();
    CCommandLine copy(*original);
    original.reset();

    // The arguments are cut from the line: together they are never longer than it.
    std::size_t total = 0;
    for (int i = 0; i < copy.GetCount(); ++i) {
        const char* argument = copy[i];
        if (!argument)
            __builtin_trap();
        total += std::strlen(argument);
    }
    if (total > length || copy[copy.GetCount()] != nullptr)
        __builtin_trap();

    OrvSetCommandLine(nullptr);
    return 0;
}
