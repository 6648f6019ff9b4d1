#include "app/Play.h"

#include <unistd.h>

#include <QEventLoop>
#include <cstdio>
#include <cstring>

#include "ui/QtPlatformServices.h"

namespace pelmora {
namespace {

constexpr int kCannotRun = 127;
constexpr int kNoSong = 2;

void PrintError(const std::string& line) {
    std::fprintf(stderr, "pelmora-loader: %s\n", line.c_str());
}

// Lets the event loop run until the terminal started here has had its watch; tells whether
// it failed at once.
bool TerminalFailedAtOnce(QtTerminalLauncher& terminals) {
    bool failed = false;
    if (terminals.Watching()) {
        QEventLoop watch;
        QObject::connect(&terminals, &QtTerminalLauncher::WatchEnded, &watch,
                         [&watch, &failed](bool failedAtOnce) {
                             failed = failedAtOnce;
                             watch.quit();
                         });
        watch.exec();
    }
    return failed;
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
    const LaunchDecision decision = DecideLaunch(settings, system);
    if (decision.verdict == LaunchVerdict::Ready) {
        return {decision.command, 0, {}};
    }
    const int status = decision.verdict == LaunchVerdict::NoSong ? kNoSong : kCannotRun;
    return {std::nullopt, status, VerdictMessage(decision.verdict)};
}

bool InATerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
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
    const ExecPlan pelmora(*play.run, ProcessEnvironment());
    std::fflush(nullptr);
    const int error = pelmora.Exec();
    PrintError(std::string(kPelmoraNotFoundMessage) + " (" + std::strerror(error) + ")");
    return kCannotRun;
}

std::optional<int> PlayFromTheDesktop(const LaunchSettings& settings,
                                      const DesktopPlayServices& services) {
    const auto tell = [&services](const std::string& text) {
        services.messages.Show(nullptr, QString::fromStdString(text),
                               QString::fromLatin1(kErrorTitle));
    };
    const LaunchDecision decision = DecideLaunch(settings, services.system);
    if (decision.verdict != LaunchVerdict::Ready) {
        tell(VerdictMessage(decision.verdict));
        return std::nullopt;
    }
    switch (services.consolePrograms.Start(*decision.command)) {
        case StartResult::NotFound:
            tell(kPelmoraNotFoundMessage);
            return std::nullopt;
        case StartResult::Failed:
            return 1;
        case StartResult::Started:
            break;
    }
    return TerminalFailedAtOnce(services.terminals) ? 1 : 0;
}

}  // namespace pelmora
