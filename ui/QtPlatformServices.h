// The platform services as Qt provides them: QMessageBox, QFileDialog, and a terminal
// started under a short watch whose report arrives through the event loop.
#pragma once

#include <QObject>
#include <QStringList>
#include <optional>
#include <string>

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

// Starts a terminal detached, without a shell, under a watcher (StartWatched) that waits for
// it for kTerminalWatchMs. A terminal that ended in that time with a failure is reported in
// the message box, and the script folder of its command, if any, is removed; one that ended
// with 0 has handed the command on. The window never waits: the report arrives through the
// event loop.
class QtTerminalLauncher : public QObject, public TerminalLauncher {
    Q_OBJECT
  public:
    static constexpr int kTerminalWatchMs = 1500;

    // Terminals get the environment as it stands at each start.
    QtTerminalLauncher(MessageBoxService& messages, const StartedEnvironment& environment);
    StartResult StartTerminal(const Terminal& terminal, const LaunchCommand& command,
                              const std::string& scriptFolder) override;
    // Lets the event loop run until the watches are over.
    bool AwaitWatches() override;
    // Whether a terminal started here is still being watched.
    bool Watching() const { return watching_ > 0; }

  Q_SIGNALS:
    // A watch is over, after its message, if any, was closed.
    void WatchEnded(bool failedAtOnce);

  private:
    void TakeReport(const Terminal& terminal, Watch& watch, const std::string& scriptFolder);

    MessageBoxService& messages_;
    const StartedEnvironment& environment_;
    int watching_ = 0;
    bool anyFailedAtOnce_ = false;
};

// The "|" filter pairs in Qt's form: "description (pattern pattern)". "*.*" lists every file.
QStringList QtNameFilters(const QString& pairs);

// Title, filters (first in force), proposed file, patterns matched regardless of case.
void ConfigureFileDialog(QFileDialog& qtDialog, const FileDialog& dialog);

}  // namespace pelmora
