#include "core/PelmoraLoaderModule.h"

#include <string_view>

#include "core/Text.h"

namespace pelmora::PelmoraLoaderModule {
namespace {

// One piece after the program: the blanks that lead it in the shown line, then its text.
// An empty text still leaves its lead in the line but is no argument of its own.
struct Token {
    std::string_view lead;
    std::string text;
};

std::string DisabledVoices(const LaunchSettings& settings) {
    if (isOn(settings.allVoicesOff)) {
        return "12345678";
    }
    std::string digits;
    for (std::size_t voice = 0; voice < settings.voiceOff.size(); ++voice) {
        if (isOn(settings.voiceOff[voice])) {
            digits += static_cast<char>('1' + voice);
        }
    }
    return digits;
}

std::vector<Token> ComposeTokens(const LaunchSettings& settings) {
    std::vector<Token> tokens;
    const auto add = [&tokens](std::string_view lead, std::string text) {
        tokens.push_back({lead, std::move(text)});
    };
    const auto addSwitchWhen = [&add](CheckState state, const char* name) {
        if (isOn(state)) {
            add(" ", name);
        }
    };
    const auto addSwitchWithText = [&add](const char* name, const std::string& text) {
        if (!text.empty()) {
            add(" ", name);
            add(" ", text);
        }
    };

    addSwitchWithText("-d", DisabledVoices(settings));
    addSwitchWhen(settings.eightBit, "-8");
    addSwitchWhen(settings.itDump, "-i");
    addSwitchWhen(settings.mono, "-m");
    addSwitchWhen(settings.swapStereo, "-s");
    add(" ", "-g");
    // A number is written with a sign position: a blank for zero and positive values.
    add(settings.guiMode < 0 ? " " : "  ", std::to_string(settings.guiMode));
    addSwitchWithText("-u", settings.updateRate);
    addSwitchWithText("-f", settings.frequency);
    add(" ", "-t");
    add(" ", TimeLimitText(settings));
    add(" ", settings.musicFilePath);
    return tokens;
}

// "Pelmora - song.spc", after the last "/" of the music path; "Pelmora" without a song.
std::string WindowTitle(const std::string& musicFilePath) {
    const std::string song = BaseName(musicFilePath);
    std::string title = "Pelmora";
    if (!song.empty()) {
        title.append(" - ").append(song);
    }
    return title;
}

}  // namespace

std::string TimeLimitText(const LaunchSettings& settings) {
    const std::string& minutes = settings.timeLimitMinutes;
    const std::string& seconds = settings.timeLimitSeconds;
    return (minutes.empty() ? "0" : minutes) + ":" + (seconds.empty() ? "00" : seconds);
}

std::string BuildCommandLine(const LaunchSettings& settings) {
    std::string line = settings.mainPlayerPath;
    for (const Token& token : ComposeTokens(settings)) {
        line += token.lead;
        line += token.text;
    }
    return line;
}

LaunchCommand BuildLaunchCommand(const LaunchSettings& settings) {
    LaunchCommand command{settings.mainPlayerPath, {}, WindowTitle(settings.musicFilePath)};
    for (Token& token : ComposeTokens(settings)) {
        if (!token.text.empty()) {
            command.arguments.push_back(std::move(token.text));
        }
    }
    return command;
}

}  // namespace pelmora::PelmoraLoaderModule
