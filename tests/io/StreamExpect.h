// Checks shared by the stream and archive tests.
#pragma once

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace OrvaneTest {

// Every operation of a stream (or of an archive without a current member) that has nothing
// to work on fails with 0xFFFFFFFF, Load with null, and neither touches the caller's buffer
// or size.
template <class Stream>
void ExpectEveryOperationFails(Stream& stream)
{
    const DWORD failed = 0xFFFFFFFFu;
    char buffer[4] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(stream.GetSize(), failed);
    EXPECT_EQ(stream.GetPosition(), failed);
    EXPECT_EQ(stream.SetPosition(0, 1), failed);
    EXPECT_EQ(stream.Read(buffer, 4), failed);
    EXPECT_EQ(stream.Write(buffer, 4), failed);
    EXPECT_TRUE(stream.Eof());
    DWORD size = 1234;
    EXPECT_EQ(stream.Load(&size), nullptr);
    EXPECT_EQ(size, 1234u);
    EXPECT_EQ(std::string(buffer, 4), "keep");
}

} // namespace OrvaneTest
