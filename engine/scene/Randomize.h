#pragma once

namespace OrvaneEngine {

// Seeded random numbers in a range, from the standard library generator (srand / rand), for
// code that builds particle systems. Every call shares that one generator with the rest of the
// process.
class CRandomize {
public:
    // Seeds the generator with the current time in seconds.
    static void Seed();
    static void Seed(unsigned long seed);

    // a + r / 32767 × (b − a) with r the next generator value reduced to 0..32767: one of 32768
    // evenly spaced values from a to b, both ends included.
    static float Rnd(float a, float b);
    // Rnd over the whole positive normal float range (FLT_MIN to FLT_MAX).
    static float Rnd();

    // The largest value of r.
    static constexpr int RANGE = 32767;
};

} // namespace OrvaneEngine
