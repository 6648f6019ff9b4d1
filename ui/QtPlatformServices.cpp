#include "ui/QtPlatformServices.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>

namespace pelmora {
namespace {

// What the watcher writes back: whether the terminal ended within the watch, and how.
struct WatchReport {
    int ended = 0;
    int waitStatus = 0;
};

long long MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Runs in the forked watcher, so it makes only async-signal-safe calls: starts the terminal
// in a new session with the signals as a fresh program has them, waits up to watchMs for
// it, writes the report and ends. The terminal is then nobody's child.
[[noreturn]] void WatchTerminal(const char* program, char* const* argv, char* const* envp,
                                int reportFd, int watchMs) {
    setsid();
    const pid_t terminal = fork();
    if (terminal == 0) {
        struct sigaction fresh {};
        fresh.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &fresh, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close(reportFd);
        execve(program, argv, envp);
        _exit(127);
    }
    WatchReport report{1, 127 << 8};  // a terminal that could not be forked failed at once
    if (terminal > 0) {
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        const timespec pause{0, 20 * 1000 * 1000};
        report.ended = 0;
        while (MillisecondsSince(start) < watchMs) {
            int status = 0;
            if (waitpid(terminal, &status, WNOHANG) == terminal) {
                report = {1, status};
                break;
            }
            nanosleep(&pause, nullptr);
        }
    }
    [[maybe_unused]] const ssize_t written = write(reportFd, &report, sizeof report);
    _exit(0);
}

bool FailedAtOnce(const WatchReport& report) {
    return report.ended != 0 &&
           !(WIFEXITED(report.waitStatus) && WEXITSTATUS(report.waitStatus) == 0);
}

}  // namespace

void QtMessageBox::Show(QWidget* parent, const QString& text, const QString& title) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // the label draws LF breaks
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QStringList QtNameFilters(const QString& pairs) {
    const QStringList fields = pairs.split(QLatin1Char('|'));
    QStringList filters;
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
    qtDialog.setFilter(qtDialog.filter() & ~QDir::CaseSensitive);
    qtDialog.setNameFilters(QtNameFilters(dialog.filter));
    if (!dialog.fileName.isEmpty()) {
        qtDialog.selectFile(dialog.fileName);
    }
}

std::optional<QString> QtFilePicker::OpenFile(QWidget* parent, const FileDialog& dialog) {
    QFileDialog qtDialog(parent);
    ConfigureFileDialog(qtDialog, dialog);
    if (qtDialog.exec() != QDialog::Accepted || qtDialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return qtDialog.selectedFiles().constFirst();
}

StartResult QtProgramStarter::Start(const LaunchCommand& command) {
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(command.arguments.size()));
    for (const std::string& argument : command.arguments) {
        arguments << QString::fromStdString(argument);
    }
    QProcess process;
    process.setProgram(QString::fromStdString(command.program));
    process.setArguments(arguments);
    if (environment_) {
        QStringList entries;
        for (const std::string& entry : *environment_) {
            entries << QString::fromLocal8Bit(entry);
        }
        process.setEnvironment(entries);
    }
    if (process.program().isEmpty() || !process.startDetached()) {
        return StartResult::NotFound;
    }
    return StartResult::Started;
}

QtTerminalLauncher::QtTerminalLauncher(MessageBoxService& messages,
                                       std::vector<std::string> environment)
    : messages_(messages), environment_(std::move(environment)) {}

StartResult QtTerminalLauncher::StartTerminal(const Terminal& terminal,
                                              const LaunchCommand& command) {
    std::vector<std::string> argv{command.program};
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    const CStringArray rawArguments(std::move(argv));
    const CStringArray rawEnvironment(environment_);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return StartResult::Failed;
    }
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(report[0]);
        WatchTerminal(command.program.c_str(), rawArguments.data(), rawEnvironment.data(),
                      report[1], kTerminalWatchMs);
    }
    close(report[1]);
    if (watcher < 0) {
        close(report[0]);
        return StartResult::Failed;
    }
    ++watching_;
    auto* notifier = new QSocketNotifier(report[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [this, notifier, terminal, reportFd = report[0], watcher] {
                notifier->setEnabled(false);
                notifier->deleteLater();
                TakeReport(terminal, reportFd, watcher);
            });
    return StartResult::Started;
}

void QtTerminalLauncher::TakeReport(const Terminal& terminal, int reportFd, long long watcher) {
    WatchReport report;
    const bool complete = read(reportFd, &report, sizeof report) == sizeof report;
    close(reportFd);
    waitpid(static_cast<pid_t>(watcher), nullptr, 0);  // it ends right after its report
    if (complete && FailedAtOnce(report)) {
        messages_.Show(QApplication::activeWindow(),
                       QString::fromStdString(TerminalFailedMessage(terminal, report.waitStatus)),
                       QString::fromLatin1(kErrorTitle));
    }
    --watching_;
    Q_EMIT WatchEnded();
}

}  // namespace pelmora
