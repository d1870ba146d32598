// A test fixture with the sound library initialised in offline output at 44.1 kHz, 64 channels.
#pragma once

#include "tests/fmod/SoundFixtures.h"

#include <gtest/gtest.h>

namespace OrvaneTest {

class OfflineSoundTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override { Start(kRate); }
    void TearDown() override
    {
        FSOUND_Close();
        OrvFmod_SetOfflineOutput(0);
    }
    void Start(int rate)
    {
        ASSERT_TRUE(OrvFmod_SetOfflineOutput(1));
        ASSERT_TRUE(FSOUND_Init(rate, 64, 0));
    }
};

} // namespace OrvaneTest
