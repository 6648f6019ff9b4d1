// The program on a desktop: the platform services, built once, and its windows, the loader's
// one window and the set windows, with what a set window asks of the program.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "core/Process.h"
#include "core/Terminal.h"
#include "soundtrack/PlayOrder.h"
#include "soundtrack/Songs.h"
#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"
#include "ui/SetWindow.h"

namespace pelmora {

// The platform services: the "Doh!" box, the file picker, Pelmora in a terminal window and
// the tracker directly, both with the environment the loader was started with.
class DesktopServices {
  public:
    explicit DesktopServices(std::vector<std::string> startedEnvironment);

    // What the user must know without a window of the loader's: one line for a terminal's
    // log, and the "Doh!" box for the user at the desktop.
    void Tell(const std::string& text);
    // The "Doh!" box alone.
    void ShowDoh(const std::string& text);

    StartedEnvironment environment;
    QtMessageBox messages;
    QtFilePicker files;
    DetachedStarter programs;
    QtTerminalLauncher terminals;
    TerminalStarter consolePrograms;
};

// The windows: the loader's, made the first time it is asked for; and a set window for each
// set, which plays its songs as --play from a desktop does and hands a song to the loader's.
class DesktopWindows : public SetActions, public SetOpener {
  public:
    explicit DesktopWindows(DesktopServices& services);
    ~DesktopWindows() override;

    // The loader's window, made the first time it is asked for.
    FrmMain& Loader();
    // Shows the loader's window, raised where it was open already.
    void ShowLoader();
    // A set window on the collected songs of the names.
    void OpenSet(CollectedSongs collected, const std::vector<std::string>& names);

    // SetOpener: a folder or an archive dropped on the loader's window; what holds no song is
    // told in the "Doh!" box.
    void OpenSet(const std::vector<std::string>& names) override;
    // SetActions. Where Pelmora cannot start, its box is told and the loader's window opens,
    // as after --play from a desktop, so that the user can set things right.
    void Play(const std::vector<std::string>& names) override;
    void OpenInLoader(const std::string& file) override;

  private:
    DesktopServices& services_;
    std::unique_ptr<FrmMain> loader_;
};

// --play from a desktop with the services: the status to end with, or nothing when the
// loader's window should open instead.
std::optional<int> PlayFromThisDesktop(const std::vector<std::string>& names, QueueOptions options,
                                       DesktopServices& services);

}  // namespace pelmora
