// Under LeakSanitizer: SDL's X11 video keeps a D-Bus connection (screen saver, input methods)
// whose buffer libdbus never frees. It is the library's, not ours, and only this program
// opens X windows.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
