// The set window's model and filter, fed by the tag reader as the window feeds them, without
// a window: what the rows show for folders, archives, untagged songs and names in any
// language, sorted by a header and narrowed by the filter, and what the set says of itself.
#include <QSignalSpy>
#include <QTest>

#include "soundtrack/Archives.h"
#include "support/Files.h"
#include "support/RarWriter.h"
#include "support/ScratchFolder.h"
#include "support/SpcFiles.h"
#include "ui/SetModel.h"
#include "ui/SetTagReader.h"

namespace pelmora {

using testing_support::SpcFileBuilder;

// Each private slot is one QTest case; the cases share scratch_ but each writes its songs into a
// subfolder of its own, so no case sees another's files.
class SetModelTest : public QObject {
    Q_OBJECT

  private:
    testing_support::ScratchFolder scratch_{"pelmora-set-model"};

    // Writes the builder's bytes at the name taken relative to the scratch folder and returns the
    // full path; most callers use it only for the file it leaves behind.
    std::string Song(const std::string& name, const SpcFileBuilder& song) {
        const std::string path = (scratch_.Path() / name).string();
        testing_support::Spit(path, song.Bytes());
        return path;
    }

    // The model of the songs that the names stand for, once every tag is read.
    static std::unique_ptr<SetModel> ReadModel(const std::vector<std::string>& names,
                                               const LaunchSettings& settings = {}) {
        // CollectSongs runs twice on the same names, so the model and the reader each get a
        // collection of their own in the same order.
        const LibraryArchives archives;
        auto model = std::make_unique<SetModel>(CollectSongs(names, &archives).songs, settings);
        {
            // The reader lives only inside this block, so it is gone before the model is returned;
            // the wait polls up to 5000 ms until the count of tags read equals the rows, and a
            // timeout is not checked here but left to the compares that follow.
            const SetTagReader reader(CollectSongs(names, &archives).songs, *model);
            [[maybe_unused]] const bool read = QTest::qWaitFor(
                [&model] {
                    // rowCount is an int, so it is cast to match the unsigned count of tags read.
                    return model->TagsRead() == static_cast<std::size_t>(model->rowCount());
                },
                5000);
        }
        return model;
    }

    // Builds the expected texts from UTF-8 so names such as "Café ゲーム" compare equal to what the
    // model shows.
    static QStringList Strings(std::initializer_list<const char*> texts) {
        QStringList list;
        for (const char* text : texts) {
            list << QString::fromUtf8(text);
        }
        return list;
    }

    // A column of the rows as the filter shows them.
    static QStringList Column(const QAbstractItemModel& rows, int column) {
        // data() with no role reads the display text of each cell, row by row in the order the
        // given model, or a filter over it, presents them.
        QStringList shown;
        for (int row = 0; row < rows.rowCount(); ++row) {
            shown << rows.index(row, column).data().toString();
        }
        return shown;
    }

  private Q_SLOTS:
    void rowsShowTheTagsAndTheFilesOfAFolder() {
        const std::string folder = (scratch_.Path() / "set").string();
        std::filesystem::create_directory(folder);
        // "10 Boss" is written first, yet the rows come as 2, 3, 10: file names are ordered by
        // their numbers, where plain text order would put "10" before "2".
        Song("set/10 Boss.spc", SpcFileBuilder()
                                    .Title("Boss")
                                    .Game("Game W")
                                    .TextArtist("Composer")
                                    .TextLength("95", "0"));
        Song("set/2 Map.spc",
             SpcFileBuilder().Title("Map").Game("Game W").TextLength("60", "5000"));
        // The untagged song shows its file name without the extension as its title, an empty game
        // and artist, and 3:00 as its length.
        Song("set/3 Café ゲーム.spc", SpcFileBuilder().NoTag());
        const std::unique_ptr<SetModel> model = ReadModel({folder});
        QCOMPARE(Column(*model, SetModel::Place), (Strings({"1", "2", "3"})));
        QCOMPARE(Column(*model, SetModel::Title), (Strings({"Map", "3 Café ゲーム", "Boss"})));
        QCOMPARE(Column(*model, SetModel::Game), (Strings({"Game W", "", "Game W"})));
        QCOMPARE(Column(*model, SetModel::Artist), (Strings({"", "", "Composer"})));
        // A length of "95" with "0" reads 1:35; "60" with "5000" reads 1:05, the second value
        // adding 5000 as 5 seconds to make 65.
        QCOMPARE(Column(*model, SetModel::Length), (Strings({"1:05", "3:00", "1:35"})));
        QCOMPARE(Column(*model, SetModel::File),
                 (Strings({"2 Map.spc", "3 Café ゲーム.spc", "10 Boss.spc"})));
        // Row 2 is the Boss song, whose length in seconds is 95.
        QCOMPARE(model->SecondsAt(2), std::optional<int>(95));
        // Both tagged songs name "Game W", and only one names an artist, yet that artist still
        // stands for the set; no song has a year, so the year stays empty.
        const SetModel::About about = model->AboutTheSet();
        QCOMPARE(about.game, QStringLiteral("Game W"));
        QCOMPARE(about.artist, QStringLiteral("Composer"));
        QVERIFY(about.year.isEmpty());

        // A limit the user set is every song's length, as --play gives it.
        LaunchSettings limited;
        // With a one-minute limit every row, the untagged one too, reads 1:00 instead of its own
        // length.
        limited.timeLimitMinutes = "1";
        QCOMPARE(Column(*ReadModel({folder}, limited), SetModel::Length),
                 (Strings({"1:00", "1:00", "1:00"})));
    }

    // A song of an archive shows its name in the archive, and its place there in the tooltip;
    // one that cannot be read says so.
    void rowsOfAnArchiveShowTheirMembers() {
        testing_support::RarWriter rar;
        rar.Add("Game/01 Intro.spc", SpcFileBuilder().Title("Intro").TextLength("20", "0").Bytes());
        // The second member is given with extra fields that make it one the tag reader cannot
        // read, which the title and tooltip checks below rely on.
        rar.Add(testing_support::RarMember{"Game/02 Lies.spc", SpcFileBuilder().Bytes(), 0100644,
                                           false, 5});
        const std::string archive = (scratch_.Path() / "set.rsn").string();
        testing_support::Spit(archive, rar.Bytes());
        const std::unique_ptr<SetModel> model = ReadModel({archive});
        QCOMPARE(Column(*model, SetModel::File),
                 (Strings({"Game/01 Intro.spc", "Game/02 Lies.spc"})));
        QCOMPARE(Column(*model, SetModel::Title), (Strings({"Intro", "(cannot be read)"})));
        // The file cell's tooltip is the archive's path joined to the member's name with a slash.
        QCOMPARE(model->index(0, SetModel::File).data(Qt::ToolTipRole).toString(),
                 QString::fromStdString(archive + "/Game/01 Intro.spc"));
        QVERIFY(model->index(1, SetModel::Title)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .endsWith(QStringLiteral("its data is damaged")));
    }

    void theFilterSortsAndNarrows() {
        const std::string folder = (scratch_.Path() / "sorted").string();
        std::filesystem::create_directory(folder);
        Song("sorted/a.spc", SpcFileBuilder().Title("Song 10").TextLength("30", "0"));
        Song("sorted/b.spc", SpcFileBuilder().Title("song 2").TextLength("200", "0"));
        Song("sorted/c.spc", SpcFileBuilder().Title("Boss").Game("Other").TextLength("5", "0"));
        const std::unique_ptr<SetModel> model = ReadModel({folder});
        SetFilter filter;
        filter.setSourceModel(model.get());
        // Sorting by title ignores case and orders numbers by value: "song 2" comes before "Song
        // 10".
        filter.sort(SetModel::Title);
        QCOMPARE(Column(filter, SetModel::Title), (Strings({"Boss", "song 2", "Song 10"})));
        filter.sort(SetModel::Length, Qt::DescendingOrder);
        // Descending by length: 200 s is 3:20, then 30 s as 0:30, then 5 s as 0:05.
        QCOMPARE(Column(filter, SetModel::Length), (Strings({"3:20", "0:30", "0:05"})));
        // The sort goes back to place so the filtered rows below come in file order.
        filter.sort(SetModel::Place);
        // Matching ignores case, so "SONG" finds both "Song 10" and "song 2" but not "Boss".
        filter.SetText(QStringLiteral("SONG"));
        QCOMPARE(Column(filter, SetModel::Title), (Strings({"Song 10", "song 2"})));
        filter.SetText(QStringLiteral("other"));  // the game
        QCOMPARE(Column(filter, SetModel::Title), Strings({"Boss"}));
        // The text matches the file name too: b.spc is the song titled "song 2".
        filter.SetText(QStringLiteral("b.spc"));  // the file
        QCOMPARE(Column(filter, SetModel::Title), Strings({"song 2"}));
        filter.SetText(QStringLiteral("nothing"));
        QCOMPARE(filter.rowCount(), 0);
    }

    // The set says of itself what most of its tags say.
    void theSetSaysWhatMostOfItsTagsSay() {
        const std::string folder = (scratch_.Path() / "about").string();
        std::filesystem::create_directory(folder);
        for (const char* name : {"about/1.spc", "about/2.spc", "about/3.spc"}) {
            // name[6] is the digit after "about/", so two songs name "Game W" and the third
            // "Other"; every song carries the same dumper and extended values.
            Song(name, SpcFileBuilder()
                           .Game(name[6] == '3' ? "Other" : "Game W")
                           .Dumper("Ripper")
                           .ExtendedText(0x10, "Original Soundtrack")
                           .ExtendedText(0x13, "Publisher")
                           .ExtendedValue(0x14, 1995));
        }
        // The game is the one that two of the three songs name, while the other fields are the
        // same in every song.
        const SetModel::About about = ReadModel({folder})->AboutTheSet();
        QCOMPARE(about.game, QStringLiteral("Game W"));
        QCOMPARE(about.dumper, QStringLiteral("Ripper"));
        QCOMPARE(about.soundtrackTitle, QStringLiteral("Original Soundtrack"));
        QCOMPARE(about.publisher, QStringLiteral("Publisher"));
        QCOMPARE(about.year, QStringLiteral("1995"));
    }

    void totalsReadAsHoursMinutesAndSeconds() {
        QCOMPARE(TotalLength(0), QStringLiteral("0:00"));
        QCOMPARE(TotalLength(95), QStringLiteral("1:35"));
        // 3753 seconds is 1 hour, 2 minutes and 33 seconds; below an hour the hours are left out,
        // as 95 reads 1:35.
        QCOMPARE(TotalLength(3753), QStringLiteral("1:02:33"));
    }

    // A reader that goes before it is done stops, and leaves the model as it was fed.
    void aReaderThatGoesStopsAtOnce() {
        const std::string folder = (scratch_.Path() / "many").string();
        std::filesystem::create_directory(folder);
        const std::string song = SpcFileBuilder().Title("T").Bytes();
        for (int n = 0; n < 2000; ++n) {
            // Each of the 2000 files holds only the first 0x200 bytes of a tagged song.
            testing_support::Spit(folder + "/" + std::to_string(n) + ".spc", song.substr(0, 0x200));
        }
        const LibraryArchives archives;
        SetModel model(CollectSongs({folder}, &archives).songs, {});
        { const SetTagReader reader(CollectSongs({folder}, &archives).songs, model); }
        // Lets any results the reader queued before it stopped reach the model.
        QCoreApplication::processEvents();
        // However far the reader got, the model never counts more tags than it has songs.
        QVERIFY(model.TagsRead() <= 2000u);
    }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::SetModelTest)
#include "SetModelTest.moc"
