#pragma once

#include "player/ProblemListener.h"

namespace OrvaneEngine {

// What keeps a demo from showing what its script says, told to the demo maker: one line per
// problem on standard error, "player: " first, naming the file, member, effect or id and the
// script line where it is known:
//
//     player: plinde.dll line 14: no effect "std.fx.imag" in any plug-in
//
// The message boxes of the player stay as they are; these lines come in addition. While a
// listener is installed the problems go to it instead, with their severity.
class CProblemReport {
public:
    // The script's file name, in the program's directory.
    static constexpr const char* SCRIPT_NAME = "plinde.dll";

    // "player: <text>"; an error.
    static void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The same line; a warning for a listener.
    static void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // "player: plinde.dll line <row>: <text>", or "player: plinde.dll: <text>" for a row below 1.
    static void AtLine(int row, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "player: plinde.dll line <row>, column <column>: <text>".
    static void AtColumn(int row, int column, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    // Null writes to standard error again. The listener is borrowed.
    static void SetListener(CProblemListener* listener);
    static CProblemListener* GetListener();
};

} // namespace OrvaneEngine
