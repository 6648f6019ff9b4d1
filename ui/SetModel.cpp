/*
 * Keeps each song of a set as a row that starts unread and fills in when TakeTags hands it a tag
 * or a problem, and answers the table view from those rows with display text, tooltips, alignment
 * and a sort key for each cell. As rows are taken, TakeTags keeps a running total of play seconds
 * and, for each field, a count of each value the tags give; AboutTheSet picks the most-given value
 * from those counts. SetFilter sits between the model and the view: it hides rows whose searched
 * columns lack the filter text and sorts by the sort keys, breaking ties by model row.
 */
#include "ui/SetModel.h"

#include <map>

#include "core/PelmoraLoaderModule.h"
#include "core/Text.h"
#include "soundtrack/SongLength.h"
#include "ui/QtText.h"

namespace pelmora {
namespace {

// A song's file name as the window shows it: a member's own name without its folders, with
// what could turn a line around shown as "?", and without its extension for a title.
QString FileName(const Song& song, bool withoutExtension) {
    std::string name = SongFileName(song);
    // The dot is searched for from the second byte on, so a name such as ".spc" keeps its whole
    // text; otherwise everything from the last dot goes, e.g. "a.b.spc" becomes "a.b".
    if (withoutExtension && name.find('.', 1) != std::string::npos) {
        name.erase(name.find_last_of('.'));
    }
    return FromUtf8(ShownName(name));
}

// The value most of the tags give a field; empty where none gives one.
QString MostSaid(const std::map<QString, int>& counts) {
    QString most;
    int mostCount = 0;
    for (const auto& [value, count] : counts) {
        // Strictly more, so among values given equally often the first in the map's QString order
        // wins, e.g. {"A": 2, "B": 2} gives "A"; an empty map gives an empty string.
        if (count > mostCount) {
            most = value;
            mostCount = count;
        }
    }
    return most;
}

}  // namespace

QString TotalLength(long long seconds) {
    // For 3725 seconds this gives hours 1, minutes 2 and rest 5, so "1:02:05"; for 65 seconds the
    // minutes are not padded, so "1:05".
    const long long hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    const QString tail = QStringLiteral("%1:%2")
                             .arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(rest, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(tail) : tail;
}

SetModel::SetModel(std::vector<Song> songs, LaunchSettings settings, QObject* parent)
    : QAbstractTableModel(parent), settings_(std::move(settings)) {
    // Every row starts unread, with no tag, problem or seconds; rows keep the set's order, which
    // Place and the filter's tie-breaks depend on.
    rows_.reserve(songs.size());
    for (Song& song : songs) {
        rows_.push_back({std::move(song), std::nullopt, {}, false, std::nullopt});
    }
}

std::vector<Song> SetModel::Songs() const {
    std::vector<Song> songs;
    songs.reserve(rows_.size());
    for (const Row& row : rows_) {
        songs.push_back(row.song);
    }
    return songs;
}

int SetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString SetModel::Text(const Row& row, int column) const {
    // Reads one string field of the tag through a pointer to member; a row without a tag gives an
    // empty string.
    const auto tagged = [&row](const std::string SpcTag::*field) {
        return row.tag ? FromUtf8(row.tag.value().*field) : QString();
    };
    switch (column) {
        case Title:
            if (!row.problem.empty()) {
                return tr("(cannot be read)");
            }
            return row.tag && !row.tag->title.empty() ? tagged(&SpcTag::title)
                                                      : FileName(row.song, true);
        case Game:
            return tagged(&SpcTag::game);
        case Artist:
            return tagged(&SpcTag::artist);
        case Length:
            // Blank until the tag is read without a problem, because SongSettings takes the song's
            // own tag into account.
            return row.read && row.problem.empty()
                       ? FromUtf8(PelmoraLoaderModule::TimeLimitText(
                             SongSettings(settings_, row.song.file, row.tag)))
                       : QString();
        case File:
            // A song on its own shows its file name with extension; a member of an archive shows
            // its member name.
            return row.song.member.empty() ? FileName(row.song, false)
                                           : FromUtf8(ShownName(row.song.member));
        default:
            return {};
    }
}

QVariant SetModel::SortKey(int row, int column) const {
    switch (column) {
        case Place:
            // Place and Length give ints, which SetFilter::lessThan compares as numbers; the other
            // columns give byte keys.
            return row;
        case Length:
            // A song with no known seconds sorts as -1, so in ascending order it comes before
            // every known length.
            return SecondsAt(row).value_or(-1);
        default: {
            const QByteArray text = Text(rows_[static_cast<std::size_t>(row)], column).toUtf8();
            return QByteArray::fromStdString(
                NaturalKey(std::string_view(text.data(), text.size())));
        }
    }
}

QVariant SetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            // The place is the model's row plus one, so it keeps the set's numbering however the
            // view sorts or filters.
            return index.column() == Place ? QString::number(index.row() + 1)
                                           : Text(row, index.column());
        case kSortRole:
            return SortKey(index.row(), index.column());
        case Qt::ToolTipRole:
            return row.problem.empty() ? FromUtf8(ShownName(SongPath(row.song)))
                                       : FromUtf8(row.problem);
        case Qt::TextAlignmentRole:
            return index.column() == Place || index.column() == Length
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        default:
            return {};
    }
}

QVariant SetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case Place:
            return tr("#");
        case Title:
            return tr("Title");
        case Game:
            return tr("Game");
        case Artist:
            return tr("Artist");
        case Length:
            return tr("Length");
        case File:
            return tr("File");
        default:
            return {};
    }
}

void SetModel::TakeTags(std::vector<std::pair<std::size_t, SongTag>> tags) {
    // first starts at the row count and last at zero, and each taken place widens the span: places
    // 7 and 3 give one dataChanged for rows 3 to 7 across all columns, including the rows in
    // between.
    std::size_t first = rows_.size(), last = 0;
    const auto count = [](std::map<QString, int>& counts, const QString& value) {
        if (!value.isEmpty()) {
            ++counts[value];
        }
    };
    for (auto& [place, tag] : tags) {
        // A place past the rows, or a row already read, is skipped, so a duplicate place keeps its
        // first tag and tagsRead_ counts each row once.
        if (place >= rows_.size() || rows_[place].read) {
            continue;
        }
        Row& row = rows_[place];
        ++tagsRead_;
        row.tag = std::move(tag.tag);
        row.problem = std::move(tag.problem);
        row.read = true;
        if (row.problem.empty()) {
            // Only a readable song gets seconds; when the limit is not a number, they stay empty
            // and add nothing to the total.
            row.seconds = PlaySeconds(SongSettings(settings_, row.song.file, row.tag));
            totalSeconds_ += row.seconds.value_or(0);
        }
        if (row.tag) {
            count(games_, FromUtf8(row.tag->game));
            count(artists_, FromUtf8(row.tag->artist));
            count(dumpers_, FromUtf8(row.tag->dumper));
            count(soundtracks_, FromUtf8(row.tag->soundtrackTitle));
            count(publishers_, FromUtf8(row.tag->publisher));
            count(years_, row.tag->year ? QString::number(*row.tag->year) : QString());
        }
        first = std::min(first, place);
        last = std::max(last, place);
    }
    if (first <= last) {
        Q_EMIT dataChanged(index(static_cast<int>(first), 0),
                           index(static_cast<int>(last), ColumnCount - 1));
        Q_EMIT TagsTaken();
    }
}

SetModel::About SetModel::AboutTheSet() const {
    return {MostSaid(games_),       MostSaid(artists_),    MostSaid(dumpers_),
            MostSaid(soundtracks_), MostSaid(publishers_), MostSaid(years_)};
}

SetFilter::SetFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // The view sorts by kSortRole rather than by display text, so lengths sort as numbers.
    setSortRole(SetModel::kSortRole);
}

void SetFilter::SetText(const QString& text) {
    text_ = text;
    invalidateFilter();
}

bool SetFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (text_.isEmpty()) {
        return true;
    }
    // Only the display text of these four columns is searched, so a row's place and length never
    // match, and an unreadable row matches on its shown title.
    for (const int column : {SetModel::Title, SetModel::Game, SetModel::Artist, SetModel::File}) {
        const QModelIndex cell = sourceModel()->index(sourceRow, column, sourceParent);
        if (cell.data().toString().contains(text_, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool SetFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (left.column() == SetModel::Place) {  // the set's own order, at once for any size
        return left.row() < right.row();
    }
    const QVariant one = left.data(SetModel::kSortRole), other = right.data(SetModel::kSortRole);
    // Ints come from Place and Length; equal keys fall back to the model row, so equal rows keep
    // the set's order.
    if (one.typeId() == QMetaType::Int) {
        return one.toInt() != other.toInt() ? one.toInt() < other.toInt()
                                            : left.row() < right.row();
    }
    // Text keys compare byte by byte, and ties again go by model row.
    const QByteArray oneKey = one.toByteArray(), otherKey = other.toByteArray();
    return oneKey != otherKey ? oneKey < otherKey : left.row() < right.row();
}

}  // namespace pelmora
