// A queue of songs played in the foreground of this terminal, one after another, in one event
// loop that wakes only for Pelmora's end, a signal, and the desktop's player controls on the
// bus: Ctrl+C skips a song and twice ends the queue; next, previous, pause, stop, loop and
// shuffle are asked of it by the controls (Mpris.h).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

#include "core/LaunchSettings.h"
#include "core/Process.h"
#include "soundtrack/PlayOrder.h"
#include "soundtrack/SongSource.h"
#include "soundtrack/Songs.h"
#include "soundtrack/SpcTag.h"

class QSocketNotifier;

namespace pelmora {

class QueuePlayer : public QObject {
    Q_OBJECT
  public:
    enum class Status { Playing, Paused, Stopped };

    // Plays the songs with the user's settings and Pelmora as found, in the foreground the
    // signals hold. A song of an archive is read out into the run's private folder, which
    // goes with the player.
    QueuePlayer(std::vector<Song> songs, LaunchSettings settings, std::string pelmora,
                QueueOptions options, ForegroundSignals& signals);
    ~QueuePlayer() override;

    // Starts the first song. It needs no event loop, so that the music comes before Qt.
    void Start();
    // Then plays the queue to its end in an event loop; the status to end with: 130 after
    // Ctrl+C twice, 1 when a song failed, else 0.
    int Play();

    Status PlaybackStatus() const { return status_; }
    // The song that plays, in MPRIS's terms: its track id, length, title, game, artist,
    // place and URL.
    QVariantMap Metadata() const { return metadata_; }
    // How long the song has played, without the time it was paused, in microseconds.
    qint64 Position() const;
    LoopStatus Loop() const { return order_.Loop(); }
    bool Shuffle() const { return order_.Shuffle(); }

    // The desktop's controls. Next, Previous and Stop end the song as Ctrl+C does; Pause
    // stops Pelmora where it is (SIGSTOP to it alone) and Resume lets it go on.
    void Next();
    void Previous();
    void Pause();
    void Resume();
    void Stop();
    void SetLoop(LoopStatus loop);
    void SetShuffle(bool shuffle);

  Q_SIGNALS:
    // What changed, by the controls' property names: Metadata, PlaybackStatus, LoopStatus,
    // Shuffle.
    void Changed(const QStringList& properties);

  private:
    enum class Asked { Next, Previous, Stop };

    bool StartSong(std::size_t song);
    void Failed();
    void GoOn(std::optional<std::size_t> song);
    void Woken();
    void SongEnded(int waitStatus);
    void EndSong(Asked asked);
    std::optional<std::size_t> SongAfter(bool skipped);
    void Finish();
    bool MustEnd() const;

    std::vector<Song> songs_;
    LaunchSettings settings_;
    std::string pelmora_;
    ForegroundSignals& signals_;
    SongSource source_;
    PlayOrder order_;
    std::vector<std::string> environment_;
    QSocketNotifier* wakeUps_ = nullptr;

    // The song that plays.
    std::optional<std::size_t> playing_;
    std::string file_;
    pid_t pelmoraProcess_ = -1;
    int interruptsBefore_ = 0;
    std::vector<Asked> asked_;  // of the controls, while the song ends
    QElapsedTimer clock_;
    qint64 playedBefore_ = 0;  // microseconds, before the last pause

    Status status_ = Status::Stopped;
    QVariantMap metadata_;
    bool anyFailed_ = false;
    std::size_t failedInARow_ = 0;
    bool done_ = false;
};

}  // namespace pelmora
