#include "tools/orvcapture/FrameRate.h"

#include <cctype>
#include <numeric>

namespace OrvaneCapture {

namespace {

constexpr std::int64_t kMaxRate = 1000;
constexpr std::size_t kMaxDigits = 9;  // keeps products of the parts inside 64 bits
// The clock counts frame x denominator ticks at numerator ticks per second: both parts stay small
// enough that a capture of millions of frames cannot overflow the counter.
constexpr std::int64_t kMaxPart = 1000000000;

// Digits with at most one decimal point, as numerator / 10^decimals.
bool ParseDecimal(const std::string& text, std::int64_t& numerator, std::int64_t& denominator)
{
    numerator = 0;
    denominator = 1;
    bool point = false;
    std::size_t digits = 0;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) || ++digits > kMaxDigits)
            return false;
        numerator = numerator * 10 + (c - '0');
        if (point)
            denominator *= 10;
    }
    return digits > 0;
}

} // namespace

std::string SFrameRate::ToString() const
{
    if (denominator == 1)
        return std::to_string(numerator);
    return std::to_string(numerator) + "/" + std::to_string(denominator);
}

double SFrameRate::FrameTime(std::int64_t index) const
{
    return double(index) * double(denominator) / double(numerator);
}

bool ParseFrameRate(const std::string& text, SFrameRate& rate)
{
    const std::size_t slash = text.find('/');
    std::int64_t numerator = 0, denominator = 1;
    if (slash == std::string::npos) {
        if (!ParseDecimal(text, numerator, denominator))
            return false;
    } else {
        std::int64_t topScale = 1, bottom = 0, bottomScale = 1;
        if (!ParseDecimal(text.substr(0, slash), numerator, topScale) ||
            !ParseDecimal(text.substr(slash + 1), bottom, bottomScale) || bottom == 0)
            return false;
        // (n / ts) / (b / bs) = n * bs / (ts * b)
        numerator *= bottomScale;
        denominator = topScale * bottom;
    }
    if (numerator <= 0)
        return false;
    const std::int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (numerator > kMaxRate * denominator || numerator > kMaxPart || denominator > kMaxPart)
        return false;
    rate.numerator = numerator;
    rate.denominator = denominator;
    return true;
}

} // namespace OrvaneCapture
