#include "app/Play.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Launching.h"

namespace pelmora {
namespace {

constexpr int kCannotRun = 127;
constexpr int kNoSong = 2;

void PrintError(const std::string& line) {
    std::fprintf(stderr, "pelmora-loader: %s\n", line.c_str());
}

}  // namespace

LoadedSettings SettingsToPlay(const std::string& musicFile) {
    LoadedSettings loaded = LoadSettings(SettingsFilePath());
    if (!musicFile.empty()) {
        loaded.settings.musicFilePath = musicFile;
    }
    return loaded;
}

PlayHere DecidePlayHere(const LaunchSettings& settings, const SystemView& system) {
    if (settings.mainPlayerPath.empty()) {
        return {std::nullopt, kCannotRun, kLocatePelmoraMessage};
    }
    const std::optional<std::string> program = FindProgram(settings.mainPlayerPath, system);
    if (!program) {
        return {std::nullopt, kCannotRun, kPelmoraNotFoundMessage};
    }
    if (settings.musicFilePath.empty()) {
        return {std::nullopt, kNoSong, kNoSpcFileMessage};
    }
    LaunchCommand command = PelmoraLoaderModule::BuildLaunchCommand(settings);
    command.program = *program;
    return {command, 0, {}};
}

int PlayInThisTerminal(const LoadedSettings& loaded) {
    if (!loaded.unreadable.empty()) {
        PrintError("the settings file " + SettingsFilePath().string() + " could not be read (" +
                   loaded.unreadable + "); the defaults are used");
    }
    const PlayHere play = DecidePlayHere(loaded.settings, RealSystem());
    if (!play.run) {
        PrintError(play.error);
        return play.exitStatus;
    }
    std::vector<std::string> argv{play.run->program};
    argv.insert(argv.end(), play.run->arguments.begin(), play.run->arguments.end());
    const CStringArray rawArguments(std::move(argv));
    std::fflush(nullptr);
    ::execv(play.run->program.c_str(), rawArguments.data());
    PrintError(std::string(kPelmoraNotFoundMessage) + " (" + std::strerror(errno) + ")");
    return kCannotRun;
}

bool InATerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace pelmora
