/*
 * Plays a tracker song through a libopenmpt handle that the object owns from Load to its
 * destructor. Play rewinds and resets the flags and the frame count; each Mix then renders the
 * next block, adds it to the caller's buffer and advances that count, from which TimeMs derives
 * the time. Stop or a short render marks the song finished.
 */
#include "platform/fmod/Module.h"

#include "platform/fmod/fmod.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>

namespace OrvaneFmod {

namespace {

int TypeOf(openmpt_module* module)
{
    const char* text = openmpt_module_get_metadata(module, "type");
    int type = FMUSIC_TYPE_NONE;
    if (text) {
        if (std::strcmp(text, "mod") == 0)
            type = FMUSIC_TYPE_MOD;
        else if (std::strcmp(text, "s3m") == 0)
            type = FMUSIC_TYPE_S3M;
        else if (std::strcmp(text, "xm") == 0)
            type = FMUSIC_TYPE_XM;
        else if (std::strcmp(text, "it") == 0)
            type = FMUSIC_TYPE_IT;
        else if (std::strcmp(text, "mid") == 0)
            type = FMUSIC_TYPE_MIDI;
        // libopenmpt hands over ownership of the string, so it is freed after the last comparison.
        openmpt_free_string(text);
    }
    return type;
}

std::string TitleOf(openmpt_module* module)
{
    const char* text = openmpt_module_get_metadata(module, "title");
    std::string title = text ? text : "";
    if (text)
        openmpt_free_string(text);
    return title;
}

} // namespace

std::unique_ptr<CModule> CModule::Load(const void* data, std::size_t size, int& error)
{
    // End exactly at the song's end instead of fading out past it.
    const openmpt_module_initial_ctl controls[] = {{"play.at_end", "stop"}, {nullptr, nullptr}};
    int openmptError = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, nullptr, nullptr, openmpt_error_func_ignore, nullptr, &openmptError, nullptr, controls);
    if (!module) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    // 0 means no repeats, so the song plays once.
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_ctl_set_integer(module, "dither", 0); // identical renders every time
    return std::unique_ptr<CModule>(new CModule(module));
}

CModule::CModule(openmpt_module* module)
    : m_Module(module), m_Type(TypeOf(module)), m_Name(TitleOf(module))
{
}

CModule::~CModule()
{
    openmpt_module_destroy(m_Module);
}

void CModule::Play()
{
    openmpt_module_set_position_seconds(m_Module, 0.0);
    m_Playing = true;
    m_Paused = false;
    m_Finished = false;
    m_Frames = 0;
}

void CModule::Stop()
{
    m_Playing = false;
    m_Finished = true;
}

void CModule::SetMasterSpeed(float speed)
{
    m_MasterSpeed = std::clamp(speed, 0.0f, 10.0f);
    // Speed 0 is stored but not passed on, so libopenmpt keeps its last factor. A speed of 6 is
    // stored as 6 and rendered at 4.
    if (m_MasterSpeed > 0.0f)
        openmpt_module_ctl_set_floatingpoint(m_Module, "play.tempo_factor",
                                             std::min(m_MasterSpeed, kMaxRenderedSpeed));
}

int CModule::TimeMs(int outRate) const
{
    // 66150 frames at 44100 Hz give 1500 ms. The rate must be the one Mix rendered with.
    return outRate > 0 ? int(m_Frames * 1000 / outRate) : 0;
}

void CModule::Mix(float* mix, short* scratch, int frames, int outRate)
{
    int rendered = int(openmpt_module_read_interleaved_stereo(m_Module, outRate, size_t(frames), scratch));
    float gain = m_MasterVolume / 256.0f;
    // Samples keep their 16-bit scale; a volume of 128 halves them.
    for (int i = 0; i < 2 * rendered; ++i)
        mix[i] += scratch[i] * gain;
    m_Frames += rendered;
    if (rendered < frames) {
        m_Playing = false;
        m_Finished = true;
    }
}

} // namespace OrvaneFmod
