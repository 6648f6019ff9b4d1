// libFuzzer target for the settings reader: any bytes end in a defined result, no field after
// the items read changes, and values the writer can represent read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/SettingsFile.h"

namespace {

using pelmora::CheckState;
using pelmora::LaunchSettings;

LaunchSettings Sentinel() {
    LaunchSettings s;
    s.mainPlayerPath = s.musicFilePath = s.trackerPath = "sentinel";
    s.guiMode = 2;
    s.allVoicesOff = CheckState::Grayed;
    s.voiceOff.fill(CheckState::Grayed);
    s.timeLimitMinutes = s.timeLimitSeconds = s.frequency = s.updateRate = "sentinel";
    s.mono = s.swapStereo = s.eightBit = s.itDump = CheckState::Grayed;
    return s;
}

// Takes items 1 to `count` from `from`, the rest from `rest`.
LaunchSettings Merge(const LaunchSettings& from, const LaunchSettings& rest, int count) {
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
    for (int voice = 0; voice < 8; ++voice) {
        if (take(6 + voice))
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

// A text the file keeps exactly: no separator inside, no blank or quote to strip in front.
bool Representable(std::string_view text) {
    return text.find_first_of(",\r\n") == std::string_view::npos &&
           (text.empty() || (text.front() != ' ' && text.front() != '"'));
}

bool AllRepresentable(const LaunchSettings& s) {
    for (const std::string* text :
         {&s.mainPlayerPath, &s.musicFilePath, &s.trackerPath, &s.timeLimitMinutes,
          &s.timeLimitSeconds, &s.frequency, &s.updateRate}) {
        if (!Representable(*text)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LaunchSettings read = Sentinel();
    const int itemsRead = pelmora::ParseSettings(text, read);
    if (itemsRead < 0 || itemsRead > pelmora::kSettingsItemCount) {
        std::abort();
    }
    if (Merge(read, Sentinel(), itemsRead) != read) {
        std::abort();  // a field after the items read was changed
    }
    if (AllRepresentable(read)) {
        LaunchSettings again = Sentinel();
        if (pelmora::ParseSettings(pelmora::FormatSettings(read), again) !=
                pelmora::kSettingsItemCount ||
            again != read) {
            std::abort();  // the writer and the reader disagree
        }
    }
    return 0;
}
