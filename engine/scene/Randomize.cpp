#include "engine/scene/Randomize.h"

#include <cfloat>
#include <cstdlib>
#include <ctime>

namespace OrvaneEngine {

namespace {

// The next rand() value reduced to 0..RANGE. The C library's generator may give up to
// RAND_MAX (2^31 - 1 with glibc); its top 15 bits keep the step of (b - a) / 32767.
int NextValue()
{
    constexpr unsigned long kDivisor =
        (static_cast<unsigned long>(RAND_MAX) + 1ul) / (CRandomize::RANGE + 1ul);
    return static_cast<int>(static_cast<unsigned long>(std::rand()) / kDivisor);
}

} // namespace

void CRandomize::Seed()
{
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

void CRandomize::Seed(unsigned long seed)
{
    std::srand(static_cast<unsigned int>(seed));
}

float CRandomize::Rnd(float a, float b)
{
    // In double and divided last, so that r = RANGE gives b itself.
    const double r = NextValue();
    return static_cast<float>(a + r * (static_cast<double>(b) - a) / RANGE);
}

float CRandomize::Rnd()
{
    return Rnd(FLT_MIN, FLT_MAX);
}

} // namespace OrvaneEngine
