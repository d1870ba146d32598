// A small library that the Win32 layer's tests load with LoadLibraryA: plain C exports, looked
// up by their own names and by decorated names that undecorate to them.
#include <cstring>

extern "C" {

int ProbeValue()
{
    return 42;
}

int ProbeAdd(int a, int b)
{
    return a + b;
}

// Calls into the C library, so that the probe depends on it and the loader finds the C
// library's exports through the probe's handle.
std::size_t ProbeLength(const char* text)
{
    return std::strlen(text);
}

} // extern "C"
