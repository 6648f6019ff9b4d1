// Helpers for checking what a read of the settings file changed, item by item.
#pragma once

#include "core/LaunchSettings.h"

namespace pelmora::testing_support {

// A record whose every field differs from the defaults, to see which fields a read changed.
inline LaunchSettings Sentinel() {
    LaunchSettings s;
    s.mainPlayerPath = s.musicFilePath = s.trackerPath = "sentinel";
    s.guiMode = 2;
    s.allVoicesOff = CheckState::Grayed;
    s.voiceOff.fill(CheckState::Grayed);
    s.timeLimitMinutes = s.timeLimitSeconds = s.frequency = s.updateRate = "sentinel";
    s.mono = s.swapStereo = s.eightBit = s.itDump = CheckState::Grayed;
    return s;
}

// Items 1 to `count` (in file order) taken from `from`, the others from `rest`.
inline LaunchSettings TakeItems(const LaunchSettings& from, const LaunchSettings& rest, int count) {
    LaunchSettings s = rest;
    const auto take = [count](int item) { return item <= count; };
    if (take(1))
        s.mainPlayerPath = from.mainPlayerPath;
    if (take(2))
        s.musicFilePath = from.musicFilePath;
    if (take(3))
        s.trackerPath = from.trackerPath;
    if (take(4))
        s.guiMode = from.guiMode;
    if (take(5))
        s.allVoicesOff = from.allVoicesOff;
    for (std::size_t voice = 0; voice < s.voiceOff.size(); ++voice) {
        if (take(6 + static_cast<int>(voice)))
            s.voiceOff[voice] = from.voiceOff[voice];
    }
    if (take(14))
        s.timeLimitMinutes = from.timeLimitMinutes;
    if (take(15))
        s.timeLimitSeconds = from.timeLimitSeconds;
    if (take(16))
        s.frequency = from.frequency;
    if (take(17))
        s.updateRate = from.updateRate;
    if (take(18))
        s.mono = from.mono;
    if (take(19))
        s.swapStereo = from.swapStereo;
    if (take(20))
        s.eightBit = from.eightBit;
    if (take(21))
        s.itDump = from.itDump;
    return s;
}

}  // namespace pelmora::testing_support
