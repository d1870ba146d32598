// orvpack: packs files and directories into a RAR 2.0 archive for the Orvane player.
#include "tools/orvpack/PackOptions.h"
#include "tools/orvpack/Packer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    OrvanePack::SPackOptions options;
    std::string error;
    if (!OrvanePack::CPackOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "orvpack: %s\n%s", error.c_str(), OrvanePack::CPackOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(OrvanePack::CPackOptions::Usage(), stdout);
        return 0;
    }
    OrvanePack::CPacker packer(options);
    return packer.Run();
}
