// The player program: its command line is not used. The program entry answers 1 after a demo was
// played and 0 after an error message; the process exits with 0 after a played demo and 1 after
// an error, as every Linux program does.
#include "player/Player.h"

int main()
{
    return OrvaneEngine::PlayerMain() == 1 ? 0 : 1;
}
