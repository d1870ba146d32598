#pragma once

namespace OrvaneEngine {

// What keeps a demo from showing what its script says, told to the demo maker: one line per
// problem on standard error, "player: " first, naming the file, member, effect or id and the
// script line where it is known:
//
//     player: plinde.dll line 14: no effect "std.fx.imag" in any plug-in
//
// The message boxes of the player stay as they are; these lines come in addition.
class CProblemReport {
public:
    // The script's file name, in the program's directory.
    static constexpr const char* SCRIPT_NAME = "plinde.dll";

    // "player: <text>"
    static void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // "player: plinde.dll line <row>: <text>", or "player: plinde.dll: <text>" for a row below 1.
    static void AtLine(int row, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace OrvaneEngine
