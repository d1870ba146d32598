#pragma once

#include <memory>
#include <vector>

namespace OrvaneEngine {

// The process command line (GetCommandLineA) split into arguments; the first is the program as
// written on the line. A plain value class, not reference counted.
//
// Splitting rules: arguments are separated by white space (blank, tab, line feed, carriage
// return, vertical tab, form feed). An argument that starts with a double quote begins after it
// and ends at the first double quote followed by white space or the end of the line; reading
// resumes two characters after that quote. Other quotes stay part of the argument, and without
// such a closing quote the argument runs to the end of the line. A line that ends in two or more
// blanks gives one more, empty argument.
//
// Copies share the text of the line: the buffer is held by a shared pointer, so a copy stays
// valid after the original is destroyed.
class CCommandLine {
public:
    CCommandLine();

    int GetCount() const;
    const char* GetArgument(int index) const;  // null when the index is out of range
    const char* operator[](int index) const;

private:
    void ParseCmdLine(std::size_t length);

    std::vector<char*> m_Arguments;  // pointers into m_Buffer
    std::shared_ptr<char[]> m_Buffer;
};

} // namespace OrvaneEngine
