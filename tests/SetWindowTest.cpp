// The set window offscreen, with the program's actions recorded: it opens on the first song
// with the table focused and titled after the set; Play plays from the current row or the
// rows selected, in the order shown; Open in the Loader takes song files alone; the keyboard
// reaches everything, and every control has a name for a screen reader.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "soundtrack/Archives.h"
#include "support/Files.h"
#include "support/RarWriter.h"
#include "support/ScratchFolder.h"
#include "support/SpcFiles.h"
#include "ui/SetModel.h"
#include "ui/SetWindow.h"

namespace pelmora {

using testing_support::SpcFileBuilder;

// Stands in for the program's actions by recording each call, so the tests can check which names
// were played, in what order, and which file was opened.
class RecordingActions : public SetActions {
  public:
    void Play(const std::vector<std::string>& names) override { played.push_back(names); }
    void OpenInLoader(const std::string& file) override { opened.push_back(file); }

    // One entry per Play call, each holding the names in the order the window passed them.
    std::vector<std::vector<std::string>> played;
    std::vector<std::string> opened;
};

class SetWindowTest : public QObject {
    Q_OBJECT

  private:
    // Holds the three loose songs and the archive that initTestCase writes once for every case.
    testing_support::ScratchFolder scratch_{"pelmora-set-window"};
    std::string folder_, archive_;
    // Every window is given this object, so what it records carries over from case to case; cases
    // read only the last entry or clear it first.
    RecordingActions actions_;

    // A set window on the names, shown, active, and with every tag read.
    SetWindow* Open(const std::vector<std::string>& names) {
        const LibraryArchives archives;
        const CollectedSongs collected = CollectSongs(names, &archives);
        auto* window = new SetWindow(collected.songs, collected.problems,
                                     QStringLiteral("Some Set"), {}, actions_);
        window->show();
        // Making the window active lets keyboard focus, and so focusWidget, work while the window
        // is shown offscreen.
        QApplication::setActiveWindow(window);
        const auto* model = window->findChild<QTableView*>(QStringLiteral("songs"))->model();
        // Waits up to 5000 ms until the status label shows a total time, which has a colon, and no
        // longer says it is reading; a timeout is not checked.
        [[maybe_unused]] const bool read = QTest::qWaitFor(
            [window] {
                return window->findChild<QLabel*>(QStringLiteral("status"))
                           ->text()
                           .contains(QLatin1Char(':')) &&
                       !window->findChild<QLabel*>(QStringLiteral("status"))
                            ->text()
                            .contains(QStringLiteral("reading"));
            },
            5000);
        // The model is fetched but not needed, and Q_UNUSED keeps the compiler quiet about it.
        Q_UNUSED(model);
        return window;
    }

    static QTableView* Table(SetWindow* window) {
        return window->findChild<QTableView*>(QStringLiteral("songs"));
    }

  private Q_SLOTS:
    void initTestCase() {
        folder_ = (scratch_.Path() / "Some Game").string();
        std::filesystem::create_directory(folder_);
        // The songs 1.spc to 3.spc last 60, 61 and 62 seconds, 183 in all, which the status shows
        // as 3:03.
        const char* const titles[] = {"Title Screen", "Map", "Boss"};
        for (int n = 0; n < 3; ++n) {
            testing_support::Spit(folder_ + "/" + std::to_string(n + 1) + ".spc",
                                  SpcFileBuilder()
                                      .Title(titles[n])
                                      .Game("Game W")
                                      .TextLength(std::to_string(60 + n), "0")
                                      .Bytes());
        }
        archive_ = (scratch_.Path() / "Some Game.rsn").string();
        // The archive holds one song, whose row comes after the loose songs when both are opened.
        testing_support::Spit(archive_, testing_support::RarWriter()
                                            .Add("Game/1.spc", SpcFileBuilder().Title("A").Bytes())
                                            .Bytes());
    }

    void opensOnTheFirstSongTitledAfterTheGame() {
        SetWindow* window = Open({folder_});
        // The window title comes from the game the songs name, not from the "Some Set" name it was
        // given.
        QCOMPARE(window->windowTitle(), QStringLiteral("Game W - Pelmora Loader"));
        QCOMPARE(Table(window)->currentIndex().row(), 0);
        QCOMPARE(QApplication::focusWidget(), Table(window));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("status"))->text(),
                 QStringLiteral("3 songs, 3:03"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("about"))->text(),
                 QStringLiteral("Game W"));
        window->close();
    }

    void playPlaysFromTheCurrentRowOrTheSelectionAsShown() {
        SetWindow* window = Open({folder_});
        actions_.played.clear();
        QTableView* table = Table(window);
        // With row 1 current and nothing selected, Return plays from that row to the end: 2.spc,
        // then 3.spc.
        table->setCurrentIndex(table->model()->index(1, SetModel::Title));
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(actions_.played.back(),
                 (std::vector<std::string>{folder_ + "/2.spc", folder_ + "/3.spc"}));

        // By title the rows are Boss (3.spc), Map (2.spc), Title Screen (1.spc).
        table->sortByColumn(SetModel::Title, Qt::AscendingOrder);  // Boss, Map, Title Screen
        table->selectionModel()->clearSelection();
        // Row 2 is selected before row 0, yet the play below lists row 0's song first: names go in
        // the order shown, not the order selected.
        for (const int row : {2, 0}) {
            table->selectionModel()->select(
                table->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        window->findChild<QPushButton*>(QStringLiteral("play"))->click();
        QCOMPARE(actions_.played.back(),
                 (std::vector<std::string>{folder_ + "/3.spc", folder_ + "/1.spc"}));

        // The filter narrows what plays to what it shows.
        table->selectionModel()->clearSelection();
        window->findChild<QLineEdit*>(QStringLiteral("filter"))->setText(QStringLiteral("map"));
        QCOMPARE(table->model()->rowCount(), 1);
        const QPoint cell = table->visualRect(table->model()->index(0, SetModel::Title)).center();
        // The click makes the one row shown current, and the double click then plays it; only
        // 2.spc goes, since the filter hides every other row.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(actions_.played.back().size(), 1u);
        QCOMPARE(actions_.played.back().front(), folder_ + "/2.spc");
        window->close();
    }

    void openInTheLoaderTakesSongFilesAlone() {
        // The folder's three songs come first and the archive member is row 3.
        SetWindow* window = Open({folder_, archive_});
        auto* open = window->findChild<QPushButton*>(QStringLiteral("openInLoader"));
        QVERIFY(open->isEnabled());
        open->click();
        QCOMPARE(actions_.opened.back(), folder_ + "/1.spc");
        QTableView* table = Table(window);
        // An archive member cannot be opened in the Loader, so the button turns off and its
        // tooltip says why.
        table->setCurrentIndex(table->model()->index(3, SetModel::Title));
        QVERIFY(!open->isEnabled());
        QVERIFY(open->toolTip().contains(QStringLiteral("inside an archive")));
        window->close();
    }

    void theKeyboardReachesEverything() {
        SetWindow* window = Open({folder_});
        // The guard turns null once the window is deleted, which is how the closes below are
        // detected.
        QPointer<SetWindow> alive(window);
        auto* filter = window->findChild<QLineEdit*>(QStringLiteral("filter"));
        // Tab moves through these four controls in this order, starting from the table, and each
        // must have an accessible name; a failure names the control by its object name.
        const QWidget* order[] = {Table(window), filter,
                                  window->findChild<QPushButton*>(QStringLiteral("play")),
                                  window->findChild<QPushButton*>(QStringLiteral("openInLoader"))};
        for (const QWidget* next : order) {
            QCOMPARE(QApplication::focusWidget(), next);
            QVERIFY2(!next->accessibleName().isEmpty(), qPrintable(next->objectName()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Ctrl+F anywhere in the window goes to the filter.
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), filter);
        QTest::keyClicks(filter, QStringLiteral("boss"));
        QCOMPARE(Table(window)->model()->rowCount(), 1);
        // The first Escape clears a filter that has text, bringing back all three rows; a second
        // Escape on the empty filter closes the window.
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(filter->text(), QString());
        QCOMPARE(Table(window)->model()->rowCount(), 3);
        QTest::keyClick(filter, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());  // closed, and deleted on close
        window = Open({folder_});
        alive = window;
        // Ctrl+W from the table closes the window as well, and deletes it.
        QTest::keyClick(Table(window), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(alive.isNull());
    }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::SetWindowTest)
#include "SetWindowTest.moc"
