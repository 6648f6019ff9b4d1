/*
 * Holds what the desktop side of the loader shares and opens its windows. DesktopServices builds
 * the program and terminal helpers from the environment it was started with; consolePrograms
 * reports through Tell, which writes to standard error and shows a message box. DesktopWindows
 * creates the loader window on first use and keeps it. It opens a set window only when the names
 * give at least one song, and it falls back to the loader window when playing from the desktop
 * gives no status.
 */
#include "app/Desktop.h"

#include <QApplication>

#include "app/Output.h"
#include "app/Play.h"
#include "core/Text.h"
#include "settings/SettingsFile.h"
#include "soundtrack/Archives.h"
#include "ui/QtText.h"

namespace pelmora {
namespace {

// What names the set until its tags name its game: the folder or archive given, or the
// folder that holds the first of several names.
QString SetName(const std::vector<std::string>& names) {
    // Only a single name can be a song of an archive. For example, "/m/a.rsn/song.spc" is named
    // after "a.rsn", one folder "/m/x" after "x", and several files after the folder of the first.
    const std::optional<ArchiveMemberName> member =
        names.size() == 1 ? AsArchiveMember(names.front(), LibraryArchives()) : std::nullopt;
    const std::string named = member              ? member->archive
                              : names.size() == 1 ? names.front()
                                                  : FolderOf(names.front());
    return FromUtf8(ShownName(BaseName(named)));
}

}  // namespace

DesktopServices::DesktopServices(std::vector<std::string> startedEnvironment)
    : environment(std::move(startedEnvironment)),
      programs(RealSystem(), environment),
      terminals(messages, environment),
      consolePrograms(programs, terminals, RealSystem(),
                      [this](const std::string& text) { Tell(text); }) {}

void DesktopServices::Tell(const std::string& text) {
    PrintError(text);
    ShowDoh(text);
}

void DesktopServices::ShowDoh(const std::string& text) {
    // The box is parented to whichever window is active at the time, if any.
    messages.Show(QApplication::activeWindow(), QString::fromStdString(text),
                  QString::fromLatin1(kErrorTitle));
}

std::optional<int> PlayFromThisDesktop(const std::vector<std::string>& names, QueueOptions options,
                                       DesktopServices& services) {
    // The empty QueueOptions from Play and the saved settings go through unchanged; failures reach
    // the user only as a message box, not on standard error.
    return PlayFromTheDesktop(SettingsToPlay().settings, names, options,
                              {[&services](const std::string& text) { services.ShowDoh(text); },
                               services.consolePrograms, services.terminals, RealSystem()});
}

DesktopWindows::DesktopWindows(DesktopServices& services) : services_(services) {}

DesktopWindows::~DesktopWindows() = default;

FrmMain& DesktopWindows::Loader() {
    // Built on the first call and kept after that, so every later call returns the same window.
    if (!loader_) {
        loader_ = std::make_unique<FrmMain>(
            FrmMainServices{services_.messages, services_.files, services_.programs,
                            services_.consolePrograms, RealSystem(), SettingsFilePath(), this});
    }
    return *loader_;
}

void DesktopWindows::ShowLoader() {
    // Visibility is read before show(), so the window is raised and focused only when it was
    // already open.
    const bool open = Loader().isVisible();
    loader_->show();
    if (open) {
        loader_->raise();
        loader_->activateWindow();
    }
}

void DesktopWindows::OpenSet(CollectedSongs collected, const std::vector<std::string>& names) {
    // The window is created with new and is not held by DesktopWindows.
    auto* window = new SetWindow(std::move(collected.songs), std::move(collected.problems),
                                 SetName(names), SettingsToPlay().settings, *this);
    window->show();
}

void DesktopWindows::OpenSet(const std::vector<std::string>& names) {
    CollectedSongs collected = SongsToPlay({}, names);
    // With no song to show, the reason is shown in a message box instead of an empty window.
    if (collected.songs.empty()) {
        services_.ShowDoh(WhyNoSong(collected, names));
        return;
    }
    OpenSet(std::move(collected), names);
}

void DesktopWindows::Play(const std::vector<std::string>& names) {
    // An empty result from playing opens the loader window instead.
    if (!PlayFromThisDesktop(names, {}, services_)) {
        ShowLoader();
    }
}

void DesktopWindows::OpenInLoader(const std::string& file) {
    Loader().OpenMusicFile(file);
    ShowLoader();
}

}  // namespace pelmora
