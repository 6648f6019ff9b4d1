// Keeps the update rate within 0 to 100, as the window applies after every change of its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// Reads a plain decimal number (optional sign, fraction and exponent) from the whole text, in
// the C locale whatever the user's locale is. Any other text gives nothing.
std::optional<double> ParseDecimal(std::string_view text);

// The text that replaces an update rate out of range: "100" when its whole part is above 100,
// "0" when below 0. Nothing when it is in range or no number, which then stays as typed.
std::optional<std::string> ClampedUpdateRate(std::string_view text);

}  // namespace pelmora
