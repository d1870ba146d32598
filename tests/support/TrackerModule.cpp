/*
 * Builds a tracker module in memory, front to back: title, 31 sample headers, order table, tag,
 * patterns and the data of the one sample in use. A player finds these blocks by position, so
 * unused headers and table entries are still written at full size.
 */
#include "tests/support/TrackerModule.h"

#include <cstdint>

namespace OrvaneTest {

namespace {

constexpr int CHANNELS = 4;
constexpr int ROWS = 64;
constexpr int SAMPLE_WORDS = 32;

void PutWord(std::string& out, int value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// A pattern cell: sample number, Amiga period, effect and its parameter.
void PutCell(std::string& out, int sample, int period, int effect, int parameter)
{
    // The sample number is split over two bytes: sample 1 at period 428 (0x1AC) becomes 01 AC 10
    // 00.
    out += static_cast<char>((sample & 0xF0) | ((period >> 8) & 0x0F));
    out += static_cast<char>(period & 0xFF);
    out += static_cast<char>(((sample & 0x0F) << 4) | (effect & 0x0F));
    out += static_cast<char>(parameter & 0xFF);
}

} // namespace

std::string MakeTrackerModule(int orders)
{
    static const int PERIODS[] = {428, 381, 339, 320, 285, 254, 226, 214};
    constexpr int PERIOD_COUNT = static_cast<int>(sizeof(PERIODS) / sizeof(PERIODS[0]));
    std::string out(20, '\0');
    out.replace(0, 12, "orvane tests");
    for (int sample = 0; sample < 31; ++sample) {
        out.append(22, '\0');
        const bool used = sample == 0;
        PutWord(out, used ? SAMPLE_WORDS : 0); // length in words
        out += '\0';                           // finetune
        out += static_cast<char>(used ? 64 : 0);
        PutWord(out, 0);                       // loop start
        PutWord(out, used ? SAMPLE_WORDS : 1); // loop length
    }
    out += static_cast<char>(orders);
    out += static_cast<char>(127);
    // Order i plays pattern i. The table has 128 entries, so orders must not exceed that.
    for (int i = 0; i < 128; ++i)
        out += static_cast<char>(i < orders ? i : 0);
    out += "M.K.";
    for (int pattern = 0; pattern < orders; ++pattern) {
        for (int row = 0; row < ROWS; ++row) {
            for (int channel = 0; channel < CHANNELS; ++channel) {
                // A cell holds one effect, so speed and tempo take separate channels. One tick per
                // row at 2.5 / 250 = 0.01 s makes 64 rows last 0.64 s.
                if (row == 0 && channel == 0)
                    PutCell(out, 1, PERIODS[pattern % PERIOD_COUNT], 0, 0);
                else if (row == 0 && channel == 1)
                    PutCell(out, 0, 0, 0xF, 1);   // speed 1
                else if (row == 0 && channel == 2)
                    PutCell(out, 0, 0, 0xF, 250); // 250 BPM
                else
                    PutCell(out, 0, 0, 0, 0);
            }
        }
    }
    // 32 bytes high and 32 low are one square-wave cycle, exactly the 32 words that the header
    // loops.
    for (int i = 0; i < 2 * SAMPLE_WORDS; ++i)
        out += static_cast<char>(i < SAMPLE_WORDS ? 0x50 : -0x50);
    return out;
}

} // namespace OrvaneTest
