// The player program: its command line is not used.
#include "player/Player.h"

int main()
{
    return OrvaneEngine::PlayerMain();
}
