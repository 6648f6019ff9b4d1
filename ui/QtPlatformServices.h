// The platform services as Qt provides them: QMessageBox, QFileDialog, QProcess, and a
// terminal started under a short watch.
#pragma once

#include <QObject>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "core/Terminal.h"
#include "ui/PlatformServices.h"

class QFileDialog;

namespace pelmora {

class QtMessageBox : public MessageBoxService {
  public:
    void Show(QWidget* parent, const QString& text, const QString& title) override;
};

class QtFilePicker : public FilePickerService {
  public:
    std::optional<QString> OpenFile(QWidget* parent, const FileDialog& dialog) override;
};

// Starts detached with an argument list, never through a shell; a name without "/" is looked
// up on PATH. QProcess tells only success or failure, and every failure it reports is the
// program file (missing, not executable, no valid executable, a folder): so, not found.
// Given an environment ("NAME=value" entries), the program gets that one, not the loader's.
class QtProgramStarter : public ProgramStarter {
  public:
    QtProgramStarter() = default;
    explicit QtProgramStarter(std::vector<std::string> environment)
        : environment_(std::move(environment)) {}
    StartResult Start(const LaunchCommand& command) override;

  private:
    std::optional<std::vector<std::string>> environment_;
};

// Starts a terminal detached, without a shell, under a watcher process that waits for it
// for kTerminalWatchMs and then leaves it. A terminal that ended in that time with a failure
// is reported in the message box; one that ended with 0 has handed the command on. The
// window never waits: the watcher's report arrives through the event loop, and the watcher
// is reaped then, while the terminal itself belongs to no one and leaves no zombie.
class QtTerminalLauncher : public QObject, public TerminalLauncher {
    Q_OBJECT
  public:
    static constexpr int kTerminalWatchMs = 1500;

    QtTerminalLauncher(MessageBoxService& messages, std::vector<std::string> environment);
    StartResult StartTerminal(const Terminal& terminal, const LaunchCommand& command) override;
    // Whether a terminal started here is still being watched.
    bool Watching() const { return watching_ > 0; }

  Q_SIGNALS:
    // A watch is over, after its message, if any, was closed.
    void WatchEnded();

  private:
    void TakeReport(const Terminal& terminal, int reportFd, long long watcher);

    MessageBoxService& messages_;
    std::vector<std::string> environment_;
    int watching_ = 0;
};

// The "|" filter pairs in Qt's form: "description (pattern pattern)". "*.*" lists every file.
QStringList QtNameFilters(const QString& pairs);

// Title, filters (first in force), proposed file, patterns matched regardless of case.
void ConfigureFileDialog(QFileDialog& qtDialog, const FileDialog& dialog);

}  // namespace pelmora
