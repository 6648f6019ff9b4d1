/*
 * Builds a window that shows a SetModel through a SetFilter in a table, with a label for what the
 * set's tags say, a filter box, Play and Open in the Loader buttons, and a status line. Tags are
 * read only once the table first paints: an event filter on its viewport then queues the start of
 * a SetTagReader. That reader's batches make the model emit TagsTaken, which redraws the title,
 * label and status. Play and Open pass song paths or files to the given SetActions, first mapping
 * the rows shown back to the model's rows through the filter.
 */
#include "ui/SetWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/AboutBox.h"
#include "ui/QtText.h"
#include "ui/SetModel.h"
#include "ui/SetTagReader.h"

namespace pelmora {
namespace {

// "Game W - Pelmora Loader".
QString WindowTitle(const QString& name) {
    return name + QStringLiteral(" - ") + QString::fromUtf8(kApplicationTitle);
}

}  // namespace

SetWindow::SetWindow(std::vector<Song> songs, std::vector<std::string> problems, QString name,
                     LaunchSettings settings, SetActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions), name_(std::move(name)), problems_(std::move(problems)) {
    setObjectName(QStringLiteral("SetWindow"));
    // The window deletes itself when closed, which runs the destructor and so stops the reading.
    setAttribute(Qt::WA_DeleteOnClose);
    model_ = new SetModel(std::move(songs), std::move(settings), this);
    filter_ = new SetFilter(this);
    // The filter gets its source before CreateControls puts it in the table, and the table gets
    // its model, and with it a selection model, before ConnectHandlers connects to that selection
    // model.
    filter_->setSourceModel(model_);
    CreateControls();
    SetTabOrderAndShortcuts();
    ConnectHandlers();
    // This is the first shown row; with no rows the index is invalid and no song is current.
    songs_->setCurrentIndex(filter_->index(0, SetModel::Title));
    songs_->setFocus();
    ShowWhatTheSetSays();
    ShowCurrentSong();
    // Installed last, so that the first paint of the rows starts the tag reading.
    songs_->viewport()->installEventFilter(this);
}

// The reading stops before the model it feeds goes.
SetWindow::~SetWindow() {
    reader_.reset();
}

void SetWindow::CreateControls() {
    about_ = new QLabel(this);
    about_->setObjectName(QStringLiteral("about"));
    about_->setWordWrap(true);
    // Plain text, so that names taken from tags are never parsed as markup.
    about_->setTextFormat(Qt::PlainText);
    about_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    songs_ = new QTableView(this);
    songs_->setObjectName(QStringLiteral("songs"));
    songs_->setAccessibleName(tr("Songs of the set"));
    songs_->setModel(filter_);
    songs_->setSelectionBehavior(QAbstractItemView::SelectRows);
    songs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    songs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    songs_->setWordWrap(false);
    songs_->setTabKeyNavigation(false);
    songs_->verticalHeader()->hide();
    // Rows of one height, so that ten thousand of them cost no measuring.
    songs_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    songs_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Sorted by a click on a header; the set's own order first, which the rows are in, so
    // that ten thousand of them cost no sorting before the window shows.
    QHeaderView* header = songs_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Set before ConnectHandlers connects sortIndicatorChanged, so this only draws the indicator
    // and sorts nothing.
    header->setSortIndicator(SetModel::Place, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Widths are given in widths of an M, for Place through Length; File is the last section and
    // stretches over the rest.
    const int widths[] = {4 * em, 16 * em, 13 * em, 11 * em, 5 * em};
    for (int column = 0; column < static_cast<int>(std::size(widths)); ++column) {
        header->resizeSection(column, widths[column]);
    }

    filterBox_ = new QLineEdit(this);
    filterBox_->setObjectName(QStringLiteral("filter"));
    filterBox_->setAccessibleName(tr("Filter songs"));
    filterBox_->setPlaceholderText(tr("Filter by title, game, artist or file (Ctrl+F)"));
    play_ = new QPushButton(tr("&Play"), this);
    play_->setObjectName(QStringLiteral("play"));
    play_->setAccessibleName(tr("Play"));
    play_->setToolTip(tr("Play from the song picked on to the end, or the songs selected (Enter)"));
    openInLoader_ = new QPushButton(tr("&Open in the Loader"), this);
    openInLoader_->setObjectName(QStringLiteral("openInLoader"));
    openInLoader_->setAccessibleName(tr("Open in the Loader"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextFormat(Qt::PlainText);

    auto* controls = new QHBoxLayout;
    controls->addWidget(filterBox_, 1);
    controls->addWidget(play_);
    controls->addWidget(openInLoader_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about_);
    layout->addWidget(songs_, 1);
    layout->addLayout(controls);
    layout->addWidget(status_);
    resize(74 * em, 38 * em);
}

// Tab goes table, filter, buttons; Ctrl+F reaches the filter, Ctrl+W closes, and Esc clears
// the filter, or with the filter empty closes.
void SetWindow::SetTabOrderAndShortcuts() {
    QWidget::setTabOrder(songs_, filterBox_);
    QWidget::setTabOrder(filterBox_, play_);
    QWidget::setTabOrder(play_, openInLoader_);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        filterBox_->setFocus(Qt::ShortcutFocusReason);
        // The text is selected so that typing replaces the old filter text.
        filterBox_->selectAll();
    });
    auto* closeWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeWindow, &QShortcut::activated, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &SetWindow::EscapePressed);
    // Lets eventFilter catch Return and Enter in the table before the table handles them.
    songs_->installEventFilter(this);
}

// Every connection of the window, in one place.
void SetWindow::ConnectHandlers() {
    connect(model_, &SetModel::TagsTaken, this, &SetWindow::ShowWhatTheSetSays);
    connect(songs_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, filter_,
            [this](int column, Qt::SortOrder order) { filter_->sort(column, order); });
    connect(filterBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->SetText(text);
        // If the filter hid the current row, the first shown row becomes current, so Play and Open
        // still have a song to act on.
        if (!songs_->currentIndex().isValid()) {
            songs_->setCurrentIndex(filter_->index(0, SetModel::Title));
        }
        // Redrawn because the status counts the shown rows and their seconds.
        ShowWhatTheSetSays();
    });
    connect(filterBox_, &QLineEdit::returnPressed, this, &SetWindow::PlayFromHere);
    connect(songs_, &QTableView::doubleClicked, this, &SetWindow::PlayFromHere);
    connect(songs_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SetWindow::ShowCurrentSong);
    connect(play_, &QPushButton::clicked, this, &SetWindow::PlayFromHere);
    connect(openInLoader_, &QPushButton::clicked, this, &SetWindow::OpenCurrentInLoader);
}

bool SetWindow::eventFilter(QObject* watched, QEvent* event) {
    // The tags are read once the rows have shown: the reading takes no time from the window's
    // first frame.
    if (watched == songs_->viewport() && event->type() == QEvent::Paint) {
        // Removed at once, so that only the first paint starts a reader.
        songs_->viewport()->removeEventFilter(this);
        // Queued so that the reader starts after this paint is done; it works on copies of the
        // songs and feeds the model through the model's event loop.
        QMetaObject::invokeMethod(
            this, [this] { reader_ = std::make_unique<SetTagReader>(model_->Songs(), *model_); },
            Qt::QueuedConnection);
    }
    if (watched == songs_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PlayFromHere();
            // Consumed, so the table does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The title, what the set says of itself, and the status line, as the tags read so far
// and the filter make them.
void SetWindow::ShowWhatTheSetSays() {
    const SetModel::About about = model_->AboutTheSet();
    // The window takes its name from the game most of the tags give; until one does, it uses the
    // name it was given.
    setWindowTitle(WindowTitle(about.game.isEmpty() ? name_ : about.game));
    QStringList said;
    for (const QString& part : {about.game, about.artist}) {
        if (!part.isEmpty()) {
            said << part;
        }
    }
    if (!about.soundtrackTitle.isEmpty()) {
        said << tr("Soundtrack: %1").arg(about.soundtrackTitle);
    }
    for (const QString& part : {about.publisher, about.year}) {
        if (!part.isEmpty()) {
            said << part;
        }
    }
    if (!about.dumper.isEmpty()) {
        said << tr("Dumped by %1").arg(about.dumper);
    }
    // The parts come in this order joined by a middle dot, e.g. "G · A · Soundtrack: S · P · 1995
    // · Dumped by D"; the label hides when no part is known.
    about_->setText(said.join(QStringLiteral(" \u00B7 ")));
    about_->setVisible(!said.isEmpty());

    const int shown = filter_->rowCount(), all = model_->rowCount();
    long long seconds = model_->TotalSeconds();
    if (shown != all) {  // the rows the filter shows, counted only while it narrows them
        seconds = 0;
        for (int row = 0; row < shown; ++row) {
            // Each shown row is mapped to its model row, and songs without known seconds add
            // nothing.
            seconds += model_->SecondsAt(SourceRow(row)).value_or(0);
        }
    }
    QString status = all == 1 ? tr("1 song") : tr("%1 songs").arg(all);
    if (shown != all) {
        status = tr("%1 of %2").arg(shown).arg(status);
    }
    // Until every row has been read, the status shows progress instead of a length, e.g. "5 of 12
    // songs, reading their tags: 3 of 12"; after that it shows "5 of 12 songs, 5:00" when the five
    // shown rows play 300 seconds.
    if (model_->TagsRead() < static_cast<std::size_t>(all)) {
        status += tr(", reading their tags: %1 of %2").arg(model_->TagsRead()).arg(all);
    } else {
        status += QStringLiteral(", ") + TotalLength(seconds);
    }
    if (!problems_.empty()) {
        // The tooltip lists each problem on a line of its own and is set only when there are
        // problems.
        status += tr(" \u00B7 %1 not read (point here to see which)").arg(problems_.size());
        QStringList lines;
        for (const std::string& problem : problems_) {
            lines << FromUtf8(problem);
        }
        status_->setToolTip(lines.join(QLatin1Char('\n')));
    }
    status_->setText(status);
}

// Open in the Loader takes a song file; a song of an archive is a file only while it plays.
void SetWindow::ShowCurrentSong() {
    const QModelIndex current = songs_->currentIndex();
    const bool ofAnArchive =
        current.isValid() && !model_->SongAt(SourceRow(current.row())).member.empty();
    // Enabled only when the current song is a file of its own, which is the same test
    // OpenCurrentInLoader applies.
    openInLoader_->setEnabled(current.isValid() && !ofAnArchive);
    openInLoader_->setToolTip(
        ofAnArchive ? tr("This song is inside an archive: it is a file of its own only while it "
                         "plays, so the loader's window cannot keep it.")
                    : tr("Set Pelmora's options for this song in the loader's window"));
}

std::vector<std::string> SetWindow::NamesToPlay() const {
    std::vector<int> rows;
    const QModelIndexList selected = songs_->selectionModel()->selectedRows();
    // selectedRows gives the table's shown rows; sorting them puts them in the order shown,
    // whatever order they were picked in.
    if (selected.size() > 1) {
        for (const QModelIndex& index : selected) {
            rows.push_back(index.row());
        }
        std::sort(rows.begin(), rows.end());
    } else if (songs_->currentIndex().isValid()) {
        // With one row or none selected, the names run from the current shown row to the last:
        // with row 3 current and 10 rows shown, rows 3 to 9 give seven songs.
        for (int row = songs_->currentIndex().row(); row < filter_->rowCount(); ++row) {
            rows.push_back(row);
        }
    }
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const int row : rows) {
        names.push_back(SongPath(model_->SongAt(SourceRow(row))));
    }
    return names;
}

void SetWindow::PlayFromHere() {
    const std::vector<std::string> names = NamesToPlay();
    // With no current row and no selection, nothing plays.
    if (!names.empty()) {
        actions_.Play(names);
    }
}

void SetWindow::OpenCurrentInLoader() {
    const QModelIndex current = songs_->currentIndex();
    if (current.isValid()) {
        const Song& song = model_->SongAt(SourceRow(current.row()));
        if (song.member.empty()) {
            actions_.OpenInLoader(song.file);
        }
    }
}

int SetWindow::SourceRow(int shownRow) const {
    // Column 0 stands for the whole row, since the filter maps whole rows.
    return filter_->mapToSource(filter_->index(shownRow, 0)).row();
}

void SetWindow::EscapePressed() {
    if (filterBox_->text().isEmpty()) {
        close();
    } else {
        // Clearing the box fires textChanged, which filters again and redraws the status.
        filterBox_->clear();
    }
}

}  // namespace pelmora
