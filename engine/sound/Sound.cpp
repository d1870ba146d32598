/*
 * Supplies what the kinds of sound share: conversion to the library's integers, defaults for
 * operations a kind lacks, file reading and the session check. RememberSession records the active
 * device's session number, and ApiFor then gives out the binding only while that number still
 * matches.
 */
#include "engine/sound/Sound.h"

#include "engine/io/File.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundDeviceApi.h"

#include <cmath>
#include <limits>

namespace OrvaneEngine {

namespace {

// A truncated value that also stays defined for values outside int's range (and for NaN, 0).
int TruncateToInt(float value)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The largest int, 2147483647, becomes 2147483648 as a float, so >= also stops the first value
    // the cast cannot hold.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

CSound::CSound() : m_Session(0) {}

CSound::~CSound() = default;

float CSound::SetSpeed(float /*speed*/)
{
    return 1.0f;
}

int CSound::GetOrder()
{
    return -1;
}

bool CSound::SetOrder(int /*order*/)
{
    return false;
}

int CSound::ToLibraryVolume(float volume)
{
    // 0.5 gives 127.5 and so 127, which FromLibraryVolume turns back into about 0.498.
    return TruncateToInt(volume * 255.0f);
}

float CSound::FromLibraryVolume(int value)
{
    return static_cast<float>(value) * 0.003921569f;
}

int CSound::ToLibraryTime(float milliseconds)
{
    return TruncateToInt(milliseconds);
}

int CSound::ToLibraryFrequency(float hertz)
{
    return TruncateToInt(hertz);
}

CSoundDeviceApi* CSound::ActiveApi()
{
    CSoundDevice* device = CSoundDevice::GetInstance();
    if (device == nullptr)
        return nullptr;
    return static_cast<CSoundDeviceApi*>(device->GetApi());
}

CSoundDeviceApi* CSound::ApiFor(const void* handle)
{
    if (handle == nullptr || !InActiveSession())
        return nullptr;
    return ActiveApi();
}

void CSound::RememberSession()
{
    CSoundDevice* device = CSoundDevice::GetInstance();
    m_Session = device != nullptr ? device->GetSession() : 0;
}

bool CSound::InActiveSession()
{
    CSoundDevice* device = CSoundDevice::GetInstance();
    // Zero stands for no session, so it must not count as a match.
    return device != nullptr && m_Session != 0 && device->GetSession() == m_Session;
}

char* CSound::ReadWholeFile(const char* name, DWORD* size)
{
    if (name == nullptr)
        return nullptr;
    CFile file;
    if (!file.Create(name, CFile::OPEN_EXISTING_FILE | CFile::READ_ACCESS))
        return nullptr;
    return static_cast<char*>(file.Load(size));
}

} // namespace OrvaneEngine
