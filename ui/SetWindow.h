// The set window: a soundtrack's songs as a table to look at and pick from, with what the set
// says of itself, a filter, and a status line; Play plays from the song picked on, and Open
// in the Loader hands a song file to the loader's window. A second window of the program's,
// beside the loader's fixed one; it remembers nothing on disk.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/LaunchSettings.h"
#include "soundtrack/Songs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pelmora {

class SetFilter;
class SetModel;
class SetTagReader;

// What the set window asks of the program around it.
class SetActions {
  public:
    virtual ~SetActions() = default;
    // Plays the songs of these names ("FILE" or "ARCHIVE/MEMBER") as --play of them from a
    // desktop plays them.
    virtual void Play(const std::vector<std::string>& names) = 0;
    // Takes the song file as the loader's music file, as a pick in its music-file dialog
    // would, and shows the loader's window.
    virtual void OpenInLoader(const std::string& file) = 0;
};

class SetWindow : public QWidget {
    Q_OBJECT
  public:
    // `name` names the set until its tags name its game; `problems` are the lines about
    // what was not read, which the status line tells; `settings` those the songs play with.
    SetWindow(std::vector<Song> songs, std::vector<std::string> problems, QString name,
              LaunchSettings settings, SetActions& actions, QWidget* parent = nullptr);
    ~SetWindow() override;

    // The names of the songs that Play plays now: the selected rows in the order shown, when
    // more than one is selected; else the rows shown from the current one to the last.
    std::vector<std::string> NamesToPlay() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void SetTabOrderAndShortcuts();
    void ConnectHandlers();
    void ShowWhatTheSetSays();
    void ShowCurrentSong();
    void PlayFromHere();
    void OpenCurrentInLoader();
    void EscapePressed();
    // The model's row of a row the table shows, sorted and filtered.
    int SourceRow(int shownRow) const;

    SetActions& actions_;
    QString name_;
    std::vector<std::string> problems_;
    SetModel* model_ = nullptr;
    SetFilter* filter_ = nullptr;
    std::unique_ptr<SetTagReader> reader_;

    QLabel* about_ = nullptr;
    QTableView* songs_ = nullptr;
    QLineEdit* filterBox_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* openInLoader_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace pelmora
