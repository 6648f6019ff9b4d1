// Qt's MIME database, as Qt file managers and file dialogs use it, types SPC files and ZSNES
// savestates as ours once the installed file types are in the desktop's database.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace pelmora {

// Each row writes a small file into folder_ and asks a fresh QMimeDatabase for its type;
// initTestCase must run first, so that the installed types are compiled and the XDG directories
// point at them.
class FileTypesTest : public QObject {
    Q_OBJECT

  private:
    // Holds the fixtures and the per-user data path; the folder and everything in it go away with
    // the test object.
    QTemporaryDir folder_;

    // Writes content under name in folder_ and returns the full path; a failed open or a short
    // write aborts the whole run with qFatal, so no row is judged on a file that differs from its
    // data.
    QString Fixture(const QString& name, const QByteArray& content) {
        QFile file(folder_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            qFatal("cannot write a fixture");
        }
        return file.fileName();
    }

  private Q_SLOTS:
    // The installed prefix comes from PELMORA_STAGE; its types join the system's own.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // With PELMORA_STAGE unset the prefix is empty, the path checked becomes
        // "/share/mime/...", and the QVERIFY2 fails with its message.
        const QString stage = qEnvironmentVariable("PELMORA_STAGE");
        QVERIFY2(QFile::exists(stage + QStringLiteral("/share/mime/packages/pelmora-loader.xml")),
                 "no installed file types");
        // update-mime-database compiles the package XML under share/mime into the database files
        // QMimeDatabase reads; any exit code but 0 fails the setup.
        QCOMPARE(QProcess::execute(QStringLiteral("update-mime-database"),
                                   {stage + QStringLiteral("/share/mime")}),
                 0);
        // The per-user data path points at a folder that is not created, which keeps the user's
        // own types out; the stage comes before /usr/share, so the system's types, such as RAR's,
        // still resolve. Both are set before the first QMimeDatabase below is created.
        qputenv("XDG_DATA_HOME", folder_.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (stage + QStringLiteral("/share:/usr/share")).toLocal8Bit());
    }

    void typesByContentAndName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("type");
        // The leading bytes each music row writes; every music row uses the same content and
        // varies only the name.
        const QByteArray spc("SNES-SPC700 Sound File Data v0.30\x1a\x1a");
        const QByteArray zst("ZSNES Save State File V0.6\x1a\x3c\x01");
        const QString music = QStringLiteral("audio/x-spc");
        const QString savestate = QStringLiteral("application/x-zsnes-savestate");
        // Upper- and lower-case names and the numbered extensions must all give the same type, so
        // the globs are matched without regard to case.
        QTest::newRow("song.spc") << QStringLiteral("song.spc") << spc << music;
        QTest::newRow("SONG.SPC") << QStringLiteral("SONG.SPC") << spc << music;
        QTest::newRow("tune.sp4") << QStringLiteral("tune.sp4") << spc << music;
        QTest::newRow("TUNE.SP9") << QStringLiteral("TUNE.SP9") << spc << music;
        // The same content under an unrelated name must still be typed by its bytes alone.
        QTest::newRow("spc content, other name") << QStringLiteral("song.bin") << spc << music;
        QTest::newRow("game.zst") << QStringLiteral("game.zst") << zst << savestate;
        QTest::newRow("GAME.ZST") << QStringLiteral("GAME.ZST") << zst << savestate;
        QTest::newRow("game.zs1") << QStringLiteral("game.zs1") << zst << savestate;
        QTest::newRow("GAME.ZS9") << QStringLiteral("GAME.ZS9") << zst << savestate;
        QTest::newRow("savestate content, no extension")
            << QStringLiteral("savestate") << zst << savestate;
        // The explicit length 7 keeps the final NUL byte, which the const char* constructor would
        // drop.
        const QByteArray rar("Rar!\x1a\x07\x00", 7);
        const QString set = QStringLiteral("application/x-rsn");
        QTest::newRow("set.rsn") << QStringLiteral("set.rsn") << rar << set;
        QTest::newRow("SET.RSN") << QStringLiteral("SET.RSN") << rar << set;
        // An .rsn name is enough on its own: four bytes of junk still get the set type.
        QTest::newRow("junk named .rsn") << QStringLiteral("junk.rsn") << QByteArray("junk") << set;
        // The same bytes under a .rar name keep RAR's own type, so the set type does not take RAR
        // content away from RAR.
        QTest::newRow("set.rar stays RAR")
            << QStringLiteral("set.rar") << rar << QStringLiteral("application/vnd.rar");
    }
    void typesByContentAndName() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, type);
        const QString path = Fixture(name, content);
        // A new database per row asks for the file's type by both its name and its content.
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
    }

    void typesHaveTheirComments() {
        const QMimeDatabase types;
        QCOMPARE(types.mimeTypeForName(QStringLiteral("audio/x-spc")).comment(),
                 QStringLiteral("SPC music file"));
        QCOMPARE(types.mimeTypeForName(QStringLiteral("application/x-zsnes-savestate")).comment(),
                 QStringLiteral("ZSNES savestate"));
        const QMimeType set = types.mimeTypeForName(QStringLiteral("application/x-rsn"));
        QCOMPARE(set.comment(), QStringLiteral("SPC soundtrack archive"));
        // The set type must inherit RAR's type, so handlers for RAR archives also accept .rsn
        // files.
        QVERIFY(set.inherits(QStringLiteral("application/vnd.rar")));
    }
};

}  // namespace pelmora

QTEST_GUILESS_MAIN(pelmora::FileTypesTest)
#include "FileTypesTest.moc"
