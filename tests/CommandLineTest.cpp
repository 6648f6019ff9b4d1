// The command line: help and version, --play, usage errors with their hints, and the music
// file in each of its forms.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fstream>
#include <iterator>

#include "app/CommandLine.h"

namespace pelmora {

// Qt Test runs the private slots in the order they are declared, with initTestCase first. That
// slot builds the Music folder and makes it the current directory, so every relative name in the
// later slots resolves inside it.
class CommandLineTest : public QObject {
    Q_OBJECT

  private:
    // The temporary folder is removed together with the test object. Music, and the real and link
    // entries made by dotDotIsLeftToTheSystem, all live under it.
    QTemporaryDir folder_;

    // What the command line gave, in Qt's types for the comparisons below.
    struct Parsed {
        // Empty means the parse did not end the run. Help and version give 0, and usage or file
        // errors give 2.
        std::optional<int> exitStatus;
        // musicFile holds only the first of the parsed files, or an empty string when there are
        // none. Tests that check several files read CommandLine::files directly.
        QString output, error, musicFile;
        bool play;
    };

    // ParseCommandLine takes the whole argument vector, including the program's own name, so that
    // name is put in front first. The result is then turned into Qt strings for QCOMPARE.
    static Parsed ParseBytes(const std::vector<std::string>& arguments) {
        std::vector<std::string> withName{"pelmora-loader"};
        withName.insert(withName.end(), arguments.begin(), arguments.end());
        const CommandLine line = ParseCommandLine(withName);
        return {line.exitStatus, QString::fromStdString(line.output),
                QString::fromStdString(line.error),
                line.files.empty() ? QString() : QString::fromStdString(line.files.front()),
                line.play};
    }

    // toStdString encodes as UTF-8, so a name that is not UTF-8 cannot pass through here. Tests
    // that need raw bytes call ParseCommandLine themselves.
    static Parsed Parse(const QStringList& arguments) {
        std::vector<std::string> bytes;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toStdString());
        }
        return ParseBytes(bytes);
    }

    // The path has no trailing slash, so callers append "/name" to it.
    std::string Music() const { return folder_.filePath(QStringLiteral("Music")).toStdString(); }

  private Q_SLOTS:
    // "SPC folder.spc" is a directory that carries a song's extension, so the tests can tell
    // whether a folder is recognised by what it is rather than by its name. The files are left
    // empty because only their existence and permissions matter here.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("Music/SPC folder.spc")));
        QFile song(folder_.filePath(QStringLiteral("Music/Some Song #1.SPC")));
        QVERIFY(song.open(QIODevice::WriteOnly));
        QFile dashed(folder_.filePath(QStringLiteral("Music/-weird.spc")));
        QVERIFY(dashed.open(QIODevice::WriteOnly));
        QFile set(folder_.filePath(QStringLiteral("Music/Set.rsn")));
        QVERIFY(set.open(QIODevice::WriteOnly));
        QFile locked(folder_.filePath(QStringLiteral("Music/locked.spc")));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        // An empty permission set gives mode 000. Root can still open such a file, which
        // anUnreadableFileEndsWithTheSystemsReason checks before relying on it.
        QVERIFY(locked.setPermissions(QFileDevice::Permissions()));
        // This must come after the files are made, because later slots pass bare names like
        // "locked.spc" that are found through it.
        QDir::setCurrent(folder_.filePath(QStringLiteral("Music")));
    }

    void helpAndVersionPrintAndEndWell_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        const QString usage = QStringLiteral("Usage: pelmora-loader [OPTION]... [FILE]");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << usage;
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << usage;
        // Without --help, absent.spc alone would end with status 2. Help is checked first and ends
        // well regardless.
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
        const Parsed line = Parse(arguments);
        QCOMPARE(line.exitStatus, std::optional<int>(0));
        // section(..., 0, 0) keeps only the text before the first newline, so only the heading
        // line is compared.
        QCOMPARE(line.output.section(QLatin1Char('\n'), 0, 0), firstLine);
        QVERIFY(line.error.isEmpty());
    }

    void helpNamesTheFileTheSettingsAndTheTerminal() {
        const QString help = Parse({QStringLiteral("--help")}).output;
        for (const char* word :
             {"-h, --help", "-v, --version", "--play", "--list", "--shuffle", "--repeat", "FILE",
              "FOLDER", "file://", "XDG_CONFIG_HOME", "PELMORA_LOADER_TERMINAL", "MPRIS"}) {
            QVERIFY2(help.contains(QString::fromLatin1(word)), word);
        }
    }

    // The usage column tells whether the error repeats the usage line. Option mistakes include it,
    // while errors about a named file do not.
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
        QTest::newRow("play and list together")
            << QStringList{QStringLiteral("--play"), QStringLiteral("--list")}
            << QStringLiteral("pelmora-loader: --play and --list cannot be given together") << true;
        QTest::newRow("shuffle without play")
            << QStringList{QStringLiteral("--shuffle"), QStringLiteral("Some Song #1.SPC")}
            << QStringLiteral("pelmora-loader: --shuffle and --repeat go with --play") << true;
        // Here the first name exists and the second does not, so the error names "absent" rather
        // than the song.
        QTest::newRow("a folder to play that does not exist")
            << QStringList{QStringLiteral("--play"), QStringLiteral("Some Song #1.SPC"),
                           QStringLiteral("absent")}
            << QStringLiteral("pelmora-loader: 'absent': no such file") << false;
        // The file exists in Music, yet a leading dash makes it an option. The message drops the
        // dash and reports 'weird.spc'.
        QTest::newRow("a file named like an option, without --")
            << QStringList{QStringLiteral("-weird.spc")}
            << QStringLiteral("pelmora-loader: Unknown option 'weird.spc'.") << true;
        QTest::newRow("a second FILE that does not exist")
            << QStringList{QStringLiteral("Some Song #1.SPC"), QStringLiteral("b.spc")}
            << QStringLiteral("pelmora-loader: 'b.spc': no such file") << false;
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("absent.spc")}
            << QStringLiteral("pelmora-loader: 'absent.spc': no such file") << false;
        // The reason given is the system's own message for a path that runs through a regular
        // file.
        QTest::newRow("a name under a file that is no archive")
            << QStringList{QStringLiteral("Some Song #1.SPC/a.spc")}
            << QStringLiteral("pelmora-loader: 'Some Song #1.SPC/a.spc': Not a directory") << false;
        QTest::newRow("missing file to play")
            << QStringList{QStringLiteral("--play"), QStringLiteral("absent.spc")}
            << QStringLiteral("pelmora-loader: 'absent.spc': no such file") << false;
        // A host other than localhost is refused before any lookup is made.
        QTest::newRow("remote URI")
            << QStringList{QStringLiteral("file://server/share/a.spc")}
            << QStringLiteral("pelmora-loader: 'file://server/share/a.spc': not a local file")
            << false;
    }
    void errorsGoToStandardErrorWithStatus2() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QFETCH(bool, usage);
        const Parsed line = Parse(arguments);
        QCOMPARE(line.exitStatus, std::optional<int>(2));
        QVERIFY(line.output.isEmpty());
        QCOMPARE(line.error.section(QLatin1Char('\n'), 0, 0), firstLine);
        QCOMPARE(line.error.contains(QStringLiteral("Usage: pelmora-loader [OPTION]... [FILE]")),
                 usage);
        QVERIFY(line.musicFile.isEmpty());
    }

    // One song file is the loader's music file; two names or more, a folder, an archive and
    // a song of an archive are a set, for the set window.
    void namesForTheWindowAreASongOrASet_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("set");
        QTest::newRow("one song") << QStringList{QStringLiteral("Some Song #1.SPC")} << false;
        QTest::newRow("two songs")
            << QStringList{QStringLiteral("Some Song #1.SPC"), QStringLiteral("Set.rsn")} << true;
        QTest::newRow("a folder") << QStringList{QStringLiteral("SPC folder.spc")} << true;
        QTest::newRow("an archive by its name") << QStringList{QStringLiteral("Set.rsn")} << true;
        QTest::newRow("a song of an archive")
            << QStringList{QStringLiteral("Set.rsn/Game/07 Boss.spc")} << true;
        // With --play, even a folder does not mark the names as a set.
        QTest::newRow("to play") << QStringList{QStringLiteral("--play"),
                                                QStringLiteral("SPC folder.spc")}
                                 << false;
    }
    void namesForTheWindowAreASongOrASet() {
        QFETCH(QStringList, names);
        QFETCH(bool, set);
        std::vector<std::string> arguments{"pelmora-loader"};
        for (const QString& name : names) {
            arguments.push_back(name.toStdString());
        }
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(line.exitStatus, std::nullopt);
        QCOMPARE(line.set, set);
    }

    // The hint names the file, and says how to give it.
    void anOptionThatNamesAFileGetsAHint() {
        const QString error = Parse({QStringLiteral("-weird.spc")}).error;
        // The hint appears on the second line of the error, and only because a file named
        // "-weird.spc" exists. The next line checks this with a name that does not exist, which
        // gets no hint.
        QCOMPARE(error.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("To open the file '-weird.spc', put -- in front of it: "
                                "pelmora-loader -- -weird.spc"));
        QVERIFY(!Parse({QStringLiteral("-nofile.spc")}).error.contains(QStringLiteral("put --")));
        // After "--", the same name is taken as a file and resolved to its absolute path.
        const Parsed afterDashes = Parse({QStringLiteral("--"), QStringLiteral("-weird.spc")});
        QCOMPARE(afterDashes.exitStatus, std::nullopt);
        QCOMPARE(afterDashes.musicFile,
                 QDir::cleanPath(folder_.filePath(QStringLiteral("Music/-weird.spc"))));
    }

    // Whoever runs the test, a file its user cannot read ends with the system's reason.
    void anUnreadableFileEndsWithTheSystemsReason() {
        QFile probe(folder_.filePath(QStringLiteral("Music/locked.spc")));
        // If this user can open a file with mode 000, the permission error cannot be produced, so
        // the test is skipped instead.
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("this user reads files of any permissions (root)");
        }
        const Parsed line = Parse({QStringLiteral("locked.spc")});
        QCOMPARE(line.exitStatus, std::optional<int>(2));
        // The whole error text is compared, trailing newline included, which shows that no usage
        // text follows the system's reason.
        QCOMPARE(line.error, QStringLiteral("pelmora-loader: 'locked.spc': Permission denied\n"));
    }

    void playTakesAFileOrNone() {
        const Parsed withFile =
            Parse({QStringLiteral("--play"), QStringLiteral("Some Song #1.SPC")});
        QCOMPARE(withFile.exitStatus, std::nullopt);
        QVERIFY(withFile.play);
        QCOMPARE(withFile.musicFile,
                 QDir::cleanPath(folder_.filePath(QStringLiteral("Music/Some Song #1.SPC"))));
        // The file may come before --play and still gives the same path.
        const Parsed fileFirst =
            Parse({QStringLiteral("Some Song #1.SPC"), QStringLiteral("--play")});
        QVERIFY(fileFirst.play);
        QCOMPARE(fileFirst.musicFile, withFile.musicFile);
        const Parsed alone = Parse({QStringLiteral("--play")});
        QCOMPARE(alone.exitStatus, std::nullopt);
        QVERIFY(alone.play);
        QVERIFY(alone.musicFile.isEmpty());
        QVERIFY(!Parse({QStringLiteral("Some Song #1.SPC")}).play);
    }

    void fileBecomesAnAbsolutePath_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("path");
        const QString song = folder_.filePath(QStringLiteral("Music/Some Song #1.SPC"));
        QTest::newRow("relative") << QStringLiteral("Some Song #1.SPC") << song;
        // The parse resolves the name against Music, drops "." and the doubled slash, and keeps
        // "..". So "./../Music//Some Song #1.SPC" becomes "<folder>/Music/../Music/Some Song
        // #1.SPC".
        QTest::newRow("relative with dots")
            << QStringLiteral("./../Music//Some Song #1.SPC")
            << folder_.filePath(QStringLiteral("Music/../Music/Some Song #1.SPC"));
        QTest::newRow("absolute") << song << song;
        // In the fully encoded form, the space and '#' are percent-encoded, so the parse must
        // decode them to match the file's name.
        QTest::newRow("file URI") << QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded) << song;
        QTest::newRow("file URI with localhost")
            << QStringLiteral("file://localhost") +
                   QUrl::fromLocalFile(song).toString(QUrl::FullyEncoded).mid(7)
            << song;
    }
    void fileBecomesAnAbsolutePath() {
        QFETCH(QString, argument);
        QFETCH(QString, path);
        const Parsed line = Parse({argument});
        QCOMPARE(line.exitStatus, std::nullopt);
        QVERIFY(line.output.isEmpty() && line.error.isEmpty());
        QCOMPARE(line.musicFile, path);
    }

    // "link/../x.spc" names what the system opens for it: the file beside the folder the
    // link ends at, not a decoy beside the link.
    void dotDotIsLeftToTheSystem() {
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("real/sub")));
        std::ofstream(folder_.filePath(QStringLiteral("real/x.spc")).toStdString()) << "real";
        std::ofstream(Music() + "/x.spc") << "decoy";
        // Music/link points at real/sub, so the system resolves link/.. to real. Removing ".." as
        // text would give Music/x.spc instead, which is the decoy.
        QVERIFY(QFile::link(folder_.filePath(QStringLiteral("real/sub")),
                            folder_.filePath(QStringLiteral("Music/link"))));
        const Parsed line = Parse({QStringLiteral("link/../x.spc")});
        QCOMPARE(line.exitStatus, std::nullopt);
        QCOMPARE(line.musicFile, QString::fromStdString(Music() + "/link/../x.spc"));
        std::ifstream opened(line.musicFile.toStdString());
        // Reading the file back as "real" shows that the unresolved path kept in musicFile opens
        // the intended file.
        QCOMPARE(std::string(std::istreambuf_iterator<char>(opened), {}), std::string("real"));
    }

    // A name in Latin-1, as old collections have them, comes out byte for byte, from a path
    // and from a file URI alike; so do the messages that name it.
    void namesThatAreNoUtf8StayTheirBytes() {
        // The byte E9 on its own is not valid UTF-8. The URI below carries the same byte as %E9,
        // and both must give the one on-disk name.
        const std::string name = Music() + "/caf\xE9.spc";
        std::ofstream(name) << "song";
        for (const std::string& argument :
             {std::string("caf\xE9.spc"), "file://" + Music() + "/caf%E9.spc"}) {
            const CommandLine line = ParseCommandLine({"pelmora-loader", argument});
            QCOMPARE(line.exitStatus, std::nullopt);
            QCOMPARE(line.files, std::vector<std::string>{name});
        }
        // E8 is a different byte and no such file exists, so the error must repeat that byte
        // unchanged.
        const CommandLine missing = ParseCommandLine({"pelmora-loader", "caf\xE8.spc"});
        QCOMPARE(missing.error, std::string("pelmora-loader: 'caf\xE8.spc': no such file\n"));
    }

    // --play and --list take any number of files and folders, in the order given; the window
    // one file, which --here does not change.
    void playAndListTakeFilesAndFolders() {
        // The folder is named twice and stays twice in the result, in the order given, with
        // nothing merged.
        for (const char* option : {"--play", "--list"}) {
            const CommandLine line = ParseCommandLine(
                {"pelmora-loader", option, "SPC folder.spc", "Some Song #1.SPC", "SPC folder.spc"});
            QCOMPARE(line.exitStatus, std::nullopt);
            QCOMPARE(line.files, (std::vector<std::string>{Music() + "/SPC folder.spc",
                                                           Music() + "/Some Song #1.SPC",
                                                           Music() + "/SPC folder.spc"}));
            QCOMPARE(line.play, std::string(option) == "--play");
            QCOMPARE(line.list, std::string(option) == "--list");
            QVERIFY(!line.here);
        }
        const CommandLine here =
            ParseCommandLine({"pelmora-loader", "--play", "--here", "--", "Some Song #1.SPC"});
        QVERIFY(here.play && here.here);
        QVERIFY(!here.shuffle && !here.repeat);
        // --shuffle and --repeat are kept for --play; --list lists the set as it is.
        const CommandLine looped = ParseCommandLine(
            {"pelmora-loader", "--shuffle", "--play", "--repeat", "SPC folder.spc"});
        QVERIFY(looped.play && looped.shuffle && looped.repeat);
        const CommandLine listed = ParseCommandLine(
            {"pelmora-loader", "--list", "--shuffle", "--repeat", "SPC folder.spc"});
        // With --list, shuffle and repeat are dropped without an error. Without either --play or
        // --list, the same options end with status 2, as the "shuffle without play" row shows.
        QVERIFY(listed.list && !listed.shuffle && !listed.repeat && !listed.exitStatus);
        QVERIFY(!Parse({QStringLiteral("--help")}).output.contains(QStringLiteral("--here")));
    }

    // Parse adds only the program name, so this is the bare launch with no files.
    void noArgumentsOpenTheWindowWithTheSettingsAlone() {
        const Parsed line = Parse({});
        QCOMPARE(line.exitStatus, std::nullopt);
        QVERIFY(line.musicFile.isEmpty());
    }
};

}  // namespace pelmora

// The main function runs the tests without a GUI application. The moc include is needed because a
// class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(pelmora::CommandLineTest)
#include "CommandLineTest.moc"
