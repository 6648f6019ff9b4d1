// A set's songs as a table for the set window: one row a song, in the set's own order, with
// its tag as soon as it is read. Knows no widgets; the filter that the window shows it
// through is beside it.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/LaunchSettings.h"
#include "soundtrack/SongTags.h"
#include "soundtrack/Songs.h"

namespace pelmora {

// Seconds as the set window writes a total: "M:SS", or "H:MM:SS" from an hour on.
QString TotalLength(long long seconds);

class SetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Place, Title, Game, Artist, Length, File, ColumnCount };
    // What a column sorts by: a number for the place and the length, and for the rest their
    // text's key in natural order, the set's own order for names.
    static constexpr int kSortRole = Qt::UserRole;

    // `settings` are those the songs play with: the length is what --play gives each song.
    SetModel(std::vector<Song> songs, LaunchSettings settings, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const Song& SongAt(int row) const { return rows_[static_cast<std::size_t>(row)].song; }
    // Every song, in the set's order.
    std::vector<Song> Songs() const;
    // The seconds the song plays, once its tag is read and where the limit is a number.
    std::optional<int> SecondsAt(int row) const {
        return rows_[static_cast<std::size_t>(row)].seconds;
    }

    // Takes tags as they are read, by the songs' places.
    void TakeTags(std::vector<std::pair<std::size_t, SongTag>> tags);
    std::size_t TagsRead() const { return tagsRead_; }
    // The seconds all the songs read so far play, in all.
    long long TotalSeconds() const { return totalSeconds_; }

    // What the set says of itself, as most of its tags say it: its game, artist, dumper,
    // original soundtrack, publisher and year; empty where the tags are silent.
    struct About {
        QString game, artist, dumper, soundtrackTitle, publisher, year;
    };
    About AboutTheSet() const;

  Q_SIGNALS:
    // More tags were read.
    void TagsTaken();

  private:
    struct Row {
        Song song;
        std::optional<SpcTag> tag;
        std::string problem;  // why its bytes cannot be read
        bool read = false;
        std::optional<int> seconds;  // as --play gives them, once read
    };
    QString Text(const Row& row, int column) const;
    QVariant SortKey(int row, int column) const;

    std::vector<Row> rows_;
    LaunchSettings settings_;
    std::size_t tagsRead_ = 0;
    long long totalSeconds_ = 0;
    // How many tags give each value of each field that the set says of itself, kept as the
    // tags come.
    std::map<QString, int> games_, artists_, dumpers_, soundtracks_, publishers_, years_;
};

// The rows as the window shows them: sorted by a click on a header, by numbers and by text in
// natural order, rows that are equal keeping the set's order; and narrowed to those whose title,
// game, artist or file holds the filter's text, in any case.
class SetFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit SetFilter(QObject* parent = nullptr);
    void SetText(const QString& text);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

  private:
    QString text_;
};

}  // namespace pelmora
