// The Qt platform services: the message box, a terminal's short watch told through the event
// loop, and the file dialog's filters as the user sees them.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>

#include <QSignalSpy>

#include "fakes/FakeDialogs.h"
#include "ui/QtPlatformServices.h"

namespace pelmora {

class QtPlatformServicesTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

  private Q_SLOTS:
    // Modal, no icon, OK alone, the text shown as plain text with its line ends.
    void messageBoxIsModalWithOkAloneAndNoIcon() {
        QMessageBox* seen = nullptr;
        QString text;
        QTimer::singleShot(0, this, [&] {
            seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(seen != nullptr);
            QCOMPARE(seen->windowTitle(), QStringLiteral("Doh!"));
            QCOMPARE(seen->icon(), QMessageBox::NoIcon);
            QCOMPARE(seen->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(seen->textFormat(), Qt::PlainText);
            text = seen->text();
            seen->button(QMessageBox::Ok)->click();
        });
        QtMessageBox().Show(nullptr, QStringLiteral("<b>one</b>\r\n\r\ntwo"),
                            QStringLiteral("Doh!"));
        QVERIFY(seen != nullptr);
        QCOMPARE(text, QStringLiteral("<b>one</b>\n\ntwo"));
    }

    // A terminal that ends at once with a failure is told; one that ends with 0 has handed
    // the command on; one still running when the watch ends is left to itself. The window is
    // never blocked, and no child of the loader is left behind.
    void terminalWatchReportsOnlyAFailureAtOnce_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("waitStatus");  // -1: no message
        QTest::newRow("status 1") << QStringLiteral("exit 1") << (1 << 8);
        QTest::newRow("signal") << QStringLiteral("kill -KILL $$") << static_cast<int>(SIGKILL);
        QTest::newRow("handed on") << QStringLiteral("exit 0") << -1;
        QTest::newRow("still running") << QStringLiteral("sleep 3") << -1;
    }

    void terminalWatchReportsOnlyAFailureAtOnce() {
        QFETCH(QString, script);
        QFETCH(int, waitStatus);
        QStringList log;
        testing_fakes::FakeMessageBox messages(log);
        const StartedEnvironment environment(ProcessEnvironment());
        QtTerminalLauncher launcher(messages, environment);
        QSignalSpy ended(&launcher, &QtTerminalLauncher::WatchEnded);
        const Terminal terminal{"/bin/sh", "sh", "", {}};
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(
            launcher.StartTerminal(terminal, {"/bin/sh", {"-c", script.toStdString()}, {}}, {}),
            StartResult::Started);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(launcher.Watching());
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
        QVERIFY(!launcher.Watching());
        if (waitStatus < 0) {
            QVERIFY(messages.shown.empty());
        } else {
            QCOMPARE(messages.shown.size(), std::size_t{1});
            QCOMPARE(messages.shown[0].title, QStringLiteral("Doh!"));
            QCOMPARE(messages.shown[0].text,
                     QString::fromStdString(TerminalFailedMessage(terminal, waitStatus)));
        }
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), -1);  // no child at all, so no zombie
        QCOMPARE(errno, ECHILD);
    }

    void filtersTakeQtsFormAndStarDotStarListsEverything() {
        QCOMPARE(QtNameFilters(QStringLiteral("Pelmora .EXE|pelmora.exe|Program Files|*.exe|"
                                              "All Files (*.*)|*.*")),
                 (QStringList{QStringLiteral("Pelmora .EXE (pelmora.exe)"),
                              QStringLiteral("Program Files (*.exe)"),
                              QStringLiteral("All Files (*.*) (*)")}));
        QCOMPARE(QtNameFilters(QStringLiteral("Songs|*.spc;*.sp1")),
                 QStringList{QStringLiteral("Songs (*.spc *.sp1)")});
    }

    // The dialog opens in the proposed file's folder, shows the descriptions as written, and
    // lists "SONG.SPC" under "*.spc".
    void dialogMatchesRegardlessOfCaseInTheProposedFolder() {
        const QString songs = folder_.filePath(QStringLiteral("songs"));
        QDir().mkpath(songs);
        for (const char* name : {"SONG.SPC", "tune.Zs3", "notes.txt", "a.spc"}) {
            QFile file(songs + QLatin1Char('/') + QString::fromLatin1(name));
            file.open(QIODevice::WriteOnly);
        }
        QFileDialog dialog;
        ConfigureFileDialog(dialog, FileDialog{QStringLiteral("Open SPC File"),
                                               QStringLiteral("Open SPC Files|*.spc;*.zs3|"
                                                              "All Files (*.*)|*.*"),
                                               (songs + QStringLiteral("/a.spc")).toStdString()});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Open SPC File"));
        QCOMPARE(dialog.directory().absolutePath(), QDir(songs).absolutePath());
        QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Open SPC Files"));
        dialog.show();

        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(view != nullptr);
        const auto listed = [view] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                names << view->model()->index(row, 0, root).data().toString();
            }
            names.sort(Qt::CaseInsensitive);
            return names;
        };
        QTRY_COMPARE(listed(), (QStringList{QStringLiteral("a.spc"), QStringLiteral("SONG.SPC"),
                                            QStringLiteral("tune.Zs3")}));
        dialog.selectNameFilter(QStringLiteral("All Files (*.*) (*)"));
        QTRY_COMPARE(listed().size(), 4);
    }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::QtPlatformServicesTest)
#include "QtPlatformServicesTest.moc"
