// The command line: help and version, usage errors, and the music file in each of its forms.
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
        for (const char* word : {"-h, --help", "-v, --version", "FILE", "file://",
                                 "XDG_CONFIG_HOME", "PELMORA_LOADER_TERMINAL"}) {
            QVERIFY2(help.contains(QString::fromLatin1(word)), word);
        }
    }

    void errorsGoToStandardErrorWithStatus2_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("usage");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--play")}
            << QStringLiteral("pelmora-loader: Unknown option 'play'.") << true;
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
