/*
 * Reads a decimal number strictly and gives the text that replaces an out-of-range update rate.
 * IsPlainDecimal first checks the syntax, so from_chars only ever sees a number without its sign.
 * A result out of range becomes 0 or infinity by the exponent's sign. ClampedUpdateRate then
 * compares the whole part with 0 and 100.
 */
#include "core/UpdateRate.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Text.h"

namespace pelmora {
namespace {

std::size_t SkipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

std::size_t SkipSign(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// [+-] digits [. digits] [e [+-] digits], with at least one digit before the exponent.
bool IsPlainDecimal(std::string_view text) {
    std::size_t at = SkipSign(text, 0);
    const std::size_t integerStart = at;
    at = SkipDigits(text, at);
    // Digits on both sides of the point count, so ".5" and "5." pass while ".", "+" and "e5" fail.
    std::size_t mantissaDigits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        at = SkipDigits(text, at);
        mantissaDigits += at - fractionStart;
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const std::size_t exponentStart = SkipSign(text, at + 1);
        at = SkipDigits(text, exponentStart);
        // "1e" and "1e+" fail: an exponent needs a digit.
        if (at == exponentStart) {
            return false;
        }
    }
    // Any trailing text, such as "1x" or "1 ", fails.
    return at == text.size();
}

bool HasNegativeExponent(std::string_view text) {
    // Plain-decimal text holds at most one e, so the first is the exponent.
    const std::size_t e = text.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    if (!IsPlainDecimal(text)) {
        return std::nullopt;
    }
    // front() is safe: the syntax check refuses empty text.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative) {
        text.remove_prefix(1);  // from_chars takes no '+', and the sign is applied below
    }
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // "1e-400" becomes 0 and "1e400" becomes infinity, which ClampedUpdateRate turns into "100".
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero, or too large for a double.
        magnitude = HasNegativeExponent(text) ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<std::string> ClampedUpdateRate(std::string_view text) {
    const std::optional<double> value = ParseDecimal(text);
    if (!value) {
        return std::nullopt;
    }
    // 100.9 floors to 100 and stays, while -0.5 floors to -1 and gives "0".
    const double whole = std::floor(*value);
    if (whole > 100) {
        return "100";
    }
    if (whole < 0) {
        return "0";
    }
    return std::nullopt;
}

}  // namespace pelmora
