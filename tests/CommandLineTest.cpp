// The command line: help and version, --play, usage errors with their hints, and the music
// file in each of its forms.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/CommandLine.h"

namespace pelmora {

class CommandLineTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    static CommandLine Parse(const QStringList& arguments) {
        return ParseCommandLine(QStringList{QStringLiteral("pelmora-loader")} + arguments);
    }

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("Music/SPC folder.spc")));
        QFile song(folder_.filePath(QStringLiteral("Music/Some Song #1.SPC")));
        QVERIFY(song.open(QIODevice::WriteOnly));
        QFile dashed(folder_.filePath(QStringLiteral("Music/-weird.spc")));
        QVERIFY(dashed.open(QIODevice::WriteOnly));
        QFile locked(folder_.filePath(QStringLiteral("Music/locked.spc")));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        QVERIFY(locked.setPermissions(QFileDevice::Permissions()));
        QDir::setCurrent(folder_.filePath(QStringLiteral("Music")));
    }

    void helpAndVersionPrintAndEndWell_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        const QString usage = QStringLiteral("Usage: pelmora-loader [OPTION]... [FILE]");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << usage;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << usage;
        QTest::newRow("help wins over a missing file")
            << QStringList{QStringLiteral("--help"), QStringLiteral("absent.spc")} << usage;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")}
                            << QStringLiteral("pelmora-loader 1.0.1");
        QTest::newRow("--version")
            << QStringList{QStringLiteral("--version")} << QStringLiteral("pelmora-loader 1.0.1");
    }
    void helpAndVersionPrintAndEndWell() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const CommandLine line = Parse(arguments);
        QCOMPARE(line.exitStatus, std::optional<int>(0));
        QCOMPARE(line.output.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(line.error.isEmpty());
    }

    void helpNamesTheFileTheSettingsAndTheTerminal() {
        const QString help = Parse({QStringLiteral("--help")}).output;
        for (const char* word : {"-h, --help", "-v, --version", "--play", "FILE", "file://",
                                 "XDG_CONFIG_HOME", "PELMORA_LOADER_TERMINAL"}) {
            QVERIFY2(help.contains(QString::fromLatin1(word)), word);
        }
    }

    void errorsGoToStandardErrorWithStatus2_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("usage");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--plya")}
            << QStringLiteral("pelmora-loader: Unknown option 'plya'.") << true;
        QTest::newRow("unknown option beside --play")
            << QStringList{QStringLiteral("--play"), QStringLiteral("--loud")}
            << QStringLiteral("pelmora-loader: Unknown option 'loud'.") << true;
        QTest::newRow("two files to play")
            << QStringList{QStringLiteral("--play"), QStringLiteral("Some Song #1.SPC"),
                           QStringLiteral("Some Song #1.SPC")}
            << QStringLiteral("pelmora-loader: only one FILE may be given") << true;
        QTest::newRow("a file named like an option, without --")
            << QStringList{QStringLiteral("-weird.spc")}
            << QStringLiteral("pelmora-loader: Unknown option 'weird.spc'.") << true;
        QTest::newRow("second FILE")
            << QStringList{QStringLiteral("Some Song #1.SPC"), QStringLiteral("b.spc")}
            << QStringLiteral("pelmora-loader: only one FILE may be given") << true;
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("absent.spc")}
            << QStringLiteral("pelmora-loader: 'absent.spc': no such file") << false;
        QTest::newRow("folder") << QStringList{QStringLiteral("SPC folder.spc")}
                                << QStringLiteral(
                                       "pelmora-loader: 'SPC folder.spc': not a regular file")
                                << false;
        QTest::newRow("missing file to play")
            << QStringList{QStringLiteral("--play"), QStringLiteral("absent.spc")}
            << QStringLiteral("pelmora-loader: 'absent.spc': no such file") << false;
        QTest::newRow("remote URI")
            << QStringList{QStringLiteral("file://server/share/a.spc")}
            << QStringLiteral("pelmora-loader: 'file://server/share/a.spc': not a local file")
            << false;
    }
    void errorsGoToStandardErrorWithStatus2() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QFETCH(bool, usage);
        const CommandLine line = Parse(arguments);
        QCOMPARE(line.exitStatus, std::optional<int>(2));
        QVERIFY(line.output.isEmpty());
        QCOMPARE(line.error.section(QLatin1Char('\n'), 0, 0), firstLine);
        QCOMPARE(line.error.contains(QStringLiteral("Usage: pelmora-loader [OPTION]... [FILE]")),
                 usage);
        QVERIFY(line.musicFile.isEmpty());
    }

    // The hint names the file, and says how to give it.
    void anOptionThatNamesAFileGetsAHint() {
        const QString error = Parse({QStringLiteral("-weird.spc")}).error;
        QCOMPARE(error.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("To open the file '-weird.spc', put -- in front of it: "
                                "pelmora-loader -- -weird.spc"));
        QVERIFY(!Parse({QStringLiteral("-nofile.spc")}).error.contains(QStringLiteral("put --")));
        const CommandLine afterDashes = Parse({QStringLiteral("--"), QStringLiteral("-weird.spc")});
        QCOMPARE(afterDashes.exitStatus, std::nullopt);
        QCOMPARE(afterDashes.musicFile,
                 QDir::cleanPath(folder_.filePath(QStringLiteral("Music/-weird.spc"))));
    }

    // Whoever runs the test, a file its user cannot read ends with the system's reason.
    void anUnreadableFileEndsWithTheSystemsReason() {
        QFile probe(folder_.filePath(QStringLiteral("Music/locked.spc")));
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("this user reads files of any permissions (root)");
        }
        const CommandLine line = Parse({QStringLiteral("locked.spc")});
        QCOMPARE(line.exitStatus, std::optional<int>(2));
        QCOMPARE(line.error, QStringLiteral("pelmora-loader: 'locked.spc': Permission denied\n"));
    }

    void playTakesAFileOrNone() {
        const CommandLine withFile =
            Parse({QStringLiteral("--play"), QStringLiteral("Some Song #1.SPC")});
        QCOMPARE(withFile.exitStatus, std::nullopt);
        QVERIFY(withFile.play);
        QCOMPARE(withFile.musicFile,
                 QDir::cleanPath(folder_.filePath(QStringLiteral("Music/Some Song #1.SPC"))));
        const CommandLine fileFirst =
            Parse({QStringLiteral("Some Song #1.SPC"), QStringLiteral("--play")});
        QVERIFY(fileFirst.play);
        QCOMPARE(fileFirst.musicFile, withFile.musicFile);
        const CommandLine alone = Parse({QStringLiteral("--play")});
        QCOMPARE(alone.exitStatus, std::nullopt);
        QVERIFY(alone.play);
        QVERIFY(alone.musicFile.isEmpty());
        QVERIFY(!Parse({QStringLiteral("Some Song #1.SPC")}).play);
    }

    void fileBecomesAnAbsoluteCleanPath_data() {
        QTest::addColumn<QString>("argument");
        const QString song = folder_.filePath(QStringLiteral("Music/Some Song #1.SPC"));
        QTest::newRow("relative") << QStringLiteral("Some Song #1.SPC");
        QTest::newRow("relative with dots") << QStringLiteral("./../Music//Some Song #1.SPC");
        QTest::newRow("absolute") << song;
        QTest::newRow("file URI") << QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded);
        QTest::newRow("file URI with localhost")
            << QStringLiteral("file://localhost") +
                   QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded).mid(7);
    }
    void fileBecomesAnAbsoluteCleanPath() {
        QFETCH(QString, argument);
        const CommandLine line = Parse({argument});
        QCOMPARE(line.exitStatus, std::nullopt);
        QVERIFY(line.output.isEmpty() && line.error.isEmpty());
        QCOMPARE(line.musicFile,
                 QDir::cleanPath(folder_.filePath(QStringLiteral("Music/Some Song #1.SPC"))));
    }

    void noArgumentsOpenTheWindowWithTheSettingsAlone() {
        const CommandLine line = Parse({});
        QCOMPARE(line.exitStatus, std::nullopt);
        QVERIFY(line.musicFile.isEmpty());
    }
};

}  // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::CommandLineTest)
#include "CommandLineTest.moc"
