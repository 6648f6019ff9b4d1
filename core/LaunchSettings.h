// The record of every value the user sets in the main window, with the window's defaults.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace pelmora {

// A check box's value. Only Checked counts as on; Grayed is stored and restored unchanged.
enum class CheckState : int { Unchecked = 0, Checked = 1, Grayed = 2 };

inline constexpr bool isOn(CheckState state) {
    return state == CheckState::Checked;
}

// The most characters the frequency and update-rate boxes hold, typed or loaded.
inline constexpr std::size_t kFrequencyLength = 5;
inline constexpr std::size_t kUpdateRateLength = 3;

struct LaunchSettings {
    std::string mainPlayerPath, musicFilePath, trackerPath;
    int guiMode = 1;  // 0 no GUI, 1 graphical GUI, 2 text-mode GUI
    CheckState allVoicesOff = CheckState::Unchecked;
    std::array<CheckState, 8> voiceOff{};  // index i disables voice i+1
    std::string timeLimitMinutes, timeLimitSeconds;
    std::string frequency = "22050", updateRate = "100";
    CheckState mono = CheckState::Unchecked, swapStereo = CheckState::Unchecked,
               eightBit = CheckState::Unchecked, itDump = CheckState::Checked;

    friend bool operator==(const LaunchSettings&, const LaunchSettings&) = default;
};

}  // namespace pelmora
