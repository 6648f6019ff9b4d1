/*
 * Provides the Qt-backed services. The message box turns CR LF into LF before showing plain text.
 * Open dialogs turn the "|" filter string into Qt name filters and run Qt's own dialog with
 * case-blind matching. The terminal launcher starts a watched terminal, counts it in watching_,
 * and takes its report later, when the watch's descriptor turns readable in the event loop.
 * AwaitWatches spins a nested loop until that count is back to zero.
 */
#include "ui/QtPlatformServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <memory>

namespace pelmora {
void QtMessageBox::Show(QWidget* parent, const QString& text, const QString& title) {
    QString shown = text;
    // The About text keeps the classic CR LF line ends; the box's label breaks at LF alone.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QStringList QtNameFilters(const QString& pairs) {
    const QStringList fields = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Walks description/pattern pairs, so a trailing description without patterns is dropped;
    // "SPC|*.spc;*.SP1|All|*.*" gives "SPC (*.spc *.SP1)" and "All (*)".
    for (qsizetype at = 0; at + 1 < fields.size(); at += 2) {
        QStringList patterns = fields[at + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QStringLiteral("*.*")) {
                pattern = QStringLiteral("*");  // Qt's "*.*" would skip names without a dot
            }
        }
        filters << fields[at] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& qtDialog, const FileDialog& dialog) {
    qtDialog.setWindowTitle(dialog.title);
    qtDialog.setAcceptMode(QFileDialog::AcceptOpen);
    qtDialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog on every desktop, so that "SONG.SPC" matches "*.spc" everywhere; the
    // descriptions show as written, without Qt's pattern list after them.
    qtDialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    // Clearing the case-sensitive flag is what lets "*.spc" match upper-case names.
    qtDialog.setFilter(qtDialog.filter() & ~QDir::CaseSensitive);
    qtDialog.setNameFilters(QtNameFilters(dialog.filter));
    if (!dialog.path.empty()) {
        qtDialog.selectFile(ShownPath(dialog.path));
    }
}

std::optional<QString> QtFilePicker::OpenFile(QWidget* parent, const FileDialog& dialog) {
    QFileDialog qtDialog(parent);
    ConfigureFileDialog(qtDialog, dialog);
    // A cancel, or an accept with no file selected, both yield nothing.
    if (qtDialog.exec() != QDialog::Accepted || qtDialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return qtDialog.selectedFiles().constFirst();
}

QtTerminalLauncher::QtTerminalLauncher(MessageBoxService& messages,
                                       const StartedEnvironment& environment)
    : messages_(messages), environment_(environment) {}

StartResult QtTerminalLauncher::StartTerminal(const Terminal& terminal,
                                              const LaunchCommand& command,
                                              const std::string& scriptFolder) {
    std::optional<Watch> watch =
        StartWatched(ExecPlan(command, environment_.Entries()), kTerminalWatchMs);
    // A terminal that could not be started leaves no watch, so the count stays as it was and only
    // the script folder is cleaned up.
    if (!watch) {
        RemoveScriptFolder(scriptFolder);
        return StartResult::Failed;
    }
    ++watching_;
    // The notifier is owned by the launcher and wakes when the watch's report descriptor can be
    // read.
    auto* notifier = new QSocketNotifier(watch->report.get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this, notifier, terminal, scriptFolder,
             taken = std::make_shared<Watch>(std::move(*watch))] {
                // Disabled before the deferred delete so a still-readable descriptor cannot fire
                // the handler a second time.
                notifier->setEnabled(false);
                notifier->deleteLater();
                TakeReport(terminal, *taken, scriptFolder);
            });
    return StartResult::Started;
}

void QtTerminalLauncher::TakeReport(const Terminal& terminal, Watch& watch,
                                    const std::string& scriptFolder) {
    const std::optional<WatchReport> report = EndWatch(watch);
    // A missing report counts as no failure.
    const bool failed = report && FailedAtOnce(*report);
    if (failed) {
        RemoveScriptFolder(scriptFolder);
        messages_.Show(QApplication::activeWindow(),
                       QString::fromStdString(TerminalFailedMessage(terminal, report->waitStatus)),
                       QString::fromLatin1(kErrorTitle));
    }
    // The count drops only after the modal message has closed, so waiters resume after the user
    // has seen it.
    --watching_;
    anyFailedAtOnce_ = anyFailedAtOnce_ || failed;
    Q_EMIT WatchEnded(failed);
}

bool QtTerminalLauncher::AwaitWatches() {
    if (Watching()) {
        QEventLoop waiting;
        // Each ended watch re-checks the count; the loop quits on the last one, and with nothing
        // watched it is never entered.
        connect(this, &QtTerminalLauncher::WatchEnded, &waiting, [this, &waiting] {
            if (!Watching()) {
                waiting.quit();
            }
        });
        waiting.exec();
    }
    // The failure flag is never reset, so it reports any failure since construction.
    return anyFailedAtOnce_;
}

}  // namespace pelmora
