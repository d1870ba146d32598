// Why the library plays silently: OrvFmod_GetOutputError names the reason after an Init that
// found no device to open, instead of the ALSA library's own lines on standard error.
#include "tests/fmod/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace OrvaneTest {
namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_Name;
    bool m_Had = false;
    std::string m_Old;
};

class OutputErrorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FSOUND_Close();
        FSOUND_SetOutput(-1);
        FSOUND_SetDriver(0);
    }
};

TEST_F(OutputErrorTest, NoneWhenTheSilentOutputWasAskedFor)
{
    EXPECT_EQ(OrvFmod_GetOutputError(), nullptr) << "not initialised";
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    ASSERT_TRUE(FSOUND_Init(44000, 32, 0));
    EXPECT_EQ(OrvFmod_GetOutputError(), nullptr);
}

// An ALSA device that exists on no machine: the open fails whatever sound card there is.
TEST_F(OutputErrorTest, ADeviceThatDoesNotOpenIsNamedInOneLineAndALSASaysNothing)
{
    const ScopedVariable driver("SDL_AUDIODRIVER", "alsa");
    const ScopedVariable device("AUDIODEV", "orv_no_such_device");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(FSOUND_Init(44000, 32, 0)) << "the silent output plays on";
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "");
    EXPECT_EQ(FSOUND_GetOutput(), FSOUND_OUTPUT_NOSOUND);
    const char* reason = OrvFmod_GetOutputError();
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("ALSA"), std::string::npos) << reason;
    EXPECT_EQ(std::string(reason).find('\n'), std::string::npos) << reason;

    FSOUND_Close();
    EXPECT_EQ(OrvFmod_GetOutputError(), nullptr) << "closed";
}

} // namespace
} // namespace OrvaneTest
