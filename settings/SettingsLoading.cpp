// What the window makes of a read of the settings file: one set of rules for the window and
// for every start without it.
#include <algorithm>

#include "core/UpdateRate.h"
#include "settings/SettingsFile.h"

namespace pelmora {
namespace {

// The text as a box of that many characters keeps it: whole UTF-8 characters, those beyond
// the basic plane counting two, as the window's UTF-16 text does.
std::string CutToLength(const std::string& text, std::size_t length) {
    std::size_t at = 0, units = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::size_t width = bytes == 4 ? 2 : 1;
        if (units + width > length) {
            break;
        }
        units += width;
        at += std::min(bytes, text.size() - at);
    }
    return text.substr(0, at);
}

}  // namespace

LaunchSettings SettingsAsApplied(const LaunchSettings& before, const LaunchSettings& read,
                                 int itemsRead) {
    LaunchSettings applied = read;
    // Applied before the voices, a changed "All" reaches all eight; the voices read after it
    // take their own states.
    const auto wasRead = [itemsRead](int item) { return item <= itemsRead; };
    if (wasRead(ItemNumber(&LaunchSettings::allVoicesOff)) &&
        read.allVoicesOff != before.allVoicesOff) {
        for (std::size_t voice = 0; voice < applied.voiceOff.size(); ++voice) {
            if (!wasRead(ItemNumber(VoiceIndex{voice}))) {
                applied.voiceOff[voice] = read.allVoicesOff;
            }
        }
    }
    if (wasRead(ItemNumber(&LaunchSettings::frequency))) {
        applied.frequency = CutToLength(read.frequency, kFrequencyLength);
    }
    if (wasRead(ItemNumber(&LaunchSettings::updateRate))) {
        applied.updateRate = CutToLength(read.updateRate, kUpdateRateLength);
        if (const std::optional<std::string> clamped = ClampedUpdateRate(applied.updateRate)) {
            applied.updateRate = *clamped;
        }
    }
    return applied;
}

LoadedSettings LoadSettings(const std::filesystem::path& file, const LaunchSettings& before) {
    LoadedSettings loaded;
    LaunchSettings read = before;
    loaded.itemsRead = ReadSettings(file, read, loaded.unreadable);
    if (!loaded.unreadable.empty()) {
        loaded.unsavable = WhySettingsCannotBeSaved(file);
    }
    loaded.settings = SettingsAsApplied(before, read, loaded.itemsRead);
    return loaded;
}

}  // namespace pelmora
