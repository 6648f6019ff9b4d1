#include "app/QueuePlayer.h"

#include <signal.h>

#include <QDBusObjectPath>
#include <QEventLoop>
#include <QSocketNotifier>
#include <random>

#include "app/Output.h"
#include "core/PelmoraLoaderModule.h"
#include "soundtrack/SongLength.h"
#include "soundtrack/SongLines.h"
#include "ui/QtText.h"

namespace pelmora {
namespace {

// Two Ctrl+C this close together end the whole queue rather than one song.
constexpr long long kDoubleInterruptMs = 1000;
constexpr int kInterrupted = 130;  // as a shell ends after Ctrl+C

// A file:// URL of the path, every byte kept: a name that is not UTF-8 is percent-encoded.
QString FileUrl(const std::string& path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QStringLiteral("file://") +
           QString::fromLatin1(bytes.toPercentEncoding(QByteArrayLiteral("/")));
}

// The song in MPRIS's terms: a track id of the loader's own, one per song of the queue; the
// time it plays (the -t it got), where it has one; its tag's title (else its file name), game
// and artist, whose controls the tag and the name show as blanks and "?" already; its place;
// and its URL, an archive's for a song of an archive.
QVariantMap SongMetadata(std::size_t place, const Song& song, const std::optional<SpcTag>& tag,
                         const LaunchSettings& played) {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(
                        QStringLiteral("/org/example/pelmoraloader/song/%1").arg(place + 1))));
    if (const std::optional<int> seconds = PlaySeconds(played); seconds && *seconds > 0) {
        metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(*seconds) * 1000000);
    }
    metadata.insert(QStringLiteral("xesam:title"), tag && !tag->title.empty()
                                                       ? FromUtf8(tag->title)
                                                       : FromUtf8(SongName(song, std::nullopt)));
    if (tag && !tag->game.empty()) {
        metadata.insert(QStringLiteral("xesam:album"), FromUtf8(tag->game));
    }
    if (tag && !tag->artist.empty()) {
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{FromUtf8(tag->artist)});
    }
    metadata.insert(QStringLiteral("xesam:trackNumber"), static_cast<int>(place + 1));
    metadata.insert(QStringLiteral("xesam:url"), FileUrl(song.file));
    return metadata;
}

}  // namespace

QueuePlayer::QueuePlayer(std::vector<Song> songs, LaunchSettings settings, std::string pelmora,
                         QueueOptions options, ForegroundSignals& signals)
    : songs_(std::move(songs)),
      settings_(std::move(settings)),
      pelmora_(std::move(pelmora)),
      signals_(signals),
      source_(RealSystem(), [this] { return MustEnd(); }),
      order_(songs_.size(), options.shuffle,
             options.repeat ? LoopStatus::Playlist : LoopStatus::None, std::random_device()()),
      environment_(ProcessEnvironment()) {}

QueuePlayer::~QueuePlayer() = default;

void QueuePlayer::Start() {
    GoOn(order_.Current());
}

int QueuePlayer::Play() {
    if (!done_) {
        // What came before the loop (the first song's end too) waits in the pipe.
        wakeUps_ = new QSocketNotifier(signals_.WakeUps(), QSocketNotifier::Read, this);
        connect(wakeUps_, &QSocketNotifier::activated, this, &QueuePlayer::Woken);
        QEventLoop loop;
        connect(this, &QueuePlayer::Changed, &loop, [this, &loop] {
            if (done_) {
                loop.quit();
            }
        });
        loop.exec();
    }
    return signals_.InterruptedTwiceWithin(kDoubleInterruptMs) ? kInterrupted : anyFailed_ ? 1 : 0;
}

bool QueuePlayer::MustEnd() const {
    return signals_.Ending() || signals_.InterruptedTwiceWithin(kDoubleInterruptMs);
}

qint64 QueuePlayer::Position() const {
    const qint64 now = status_ == Status::Playing ? clock_.nsecsElapsed() / 1000 : 0;
    return playedBefore_ + now;
}

// Reads the song out, says its line and starts Pelmora on it. A song that cannot be read or
// started is told, and counts as a failure.
bool QueuePlayer::StartSong(std::size_t song) {
    std::string problem;
    const std::optional<std::string> file = source_.FileToPlay(songs_[song], problem);
    if (MustEnd()) {  // a signal that came while the song was read
        if (file) {
            source_.Played(songs_[song], *file);
        }
        return false;
    }
    if (!file) {
        PrintError(problem);
        Failed();
        return false;
    }
    const std::optional<SpcTag> tag = ReadSpcTag(*file);
    const LaunchSettings played = SongSettings(settings_, *file, tag);
    LaunchCommand command = PelmoraLoaderModule::BuildLaunchCommand(played);
    command.program = pelmora_;
    PrintLine(PlayLine(song + 1, songs_.size(), played, songs_[song], tag));
    interruptsBefore_ = signals_.Interrupts();
    const std::optional<pid_t> started = signals_.Start(ExecPlan(command, environment_));
    if (!started) {
        source_.Played(songs_[song], *file);
        PrintError(Place(song + 1, songs_.size()) + ": Pelmora could not be started");
        Failed();
        return false;
    }
    playing_ = song;
    file_ = *file;
    pelmoraProcess_ = *started;
    asked_.clear();
    playedBefore_ = 0;
    clock_.start();
    status_ = Status::Playing;
    metadata_ = SongMetadata(song, songs_[song], tag, played);
    Q_EMIT Changed({QStringLiteral("Metadata"), QStringLiteral("PlaybackStatus")});
    return true;
}

void QueuePlayer::Failed() {
    anyFailed_ = true;
    ++failedInARow_;
}

// Plays the song, or the first after it that starts; the queue ends when there is none, when
// it must end, and when every song of the queue failed in a row, so that a looped queue that
// cannot play does not go round and round.
void QueuePlayer::GoOn(std::optional<std::size_t> song) {
    while (song && !MustEnd()) {
        if (failedInARow_ >= songs_.size()) {
            PrintError("no song of the queue could be played, one after another; it ends");
            break;
        }
        if (StartSong(*song)) {
            return;
        }
        song = order_.Next();
    }
    Finish();
}

// A signal came or Pelmora ended: the song is over once Pelmora has ended, for whatever
// reason; an ending signal or Ctrl+C twice end the queue then.
void QueuePlayer::Woken() {
    signals_.Woken();
    // A paused Pelmora holds the signal meant for it until it goes on.
    if (status_ == Status::Paused && (MustEnd() || signals_.Interrupts() > interruptsBefore_)) {
        ::kill(pelmoraProcess_, SIGCONT);
    }
    if (const std::optional<int> ended = signals_.Ended()) {
        SongEnded(*ended);
    }
}

void QueuePlayer::SongEnded(int waitStatus) {
    const std::size_t song = *playing_;
    source_.Played(songs_[song], file_);
    playing_.reset();
    pelmoraProcess_ = -1;
    const bool skipped = signals_.Interrupts() > interruptsBefore_ || !asked_.empty();
    if (MustEnd()) {
        Finish();
        return;
    }
    if (!skipped && !EndedWell(waitStatus)) {
        PrintError(Place(song + 1, songs_.size()) + ": Pelmora " + HowItEnded(waitStatus));
        Failed();
    } else {
        failedInARow_ = 0;
    }
    GoOn(SongAfter(skipped));
}

// The song to play after the one that ended: Ctrl+C skips to the next, a song that played out
// goes on as the loop says, and what the controls asked meanwhile is done in its order, so
// that next pressed twice skips twice.
std::optional<std::size_t> QueuePlayer::SongAfter(bool skipped) {
    if (asked_.empty()) {
        return skipped ? order_.Next() : order_.AfterTheEnd();
    }
    std::optional<std::size_t> song;
    for (const Asked asked : asked_) {
        switch (asked) {
            case Asked::Stop:
                return std::nullopt;
            case Asked::Previous:
                song = order_.Previous();
                break;
            case Asked::Next:
                if (!(song = order_.Next())) {
                    return std::nullopt;
                }
                break;
        }
    }
    return song;
}

// Ends the song that plays as Ctrl+C does, woken if it was paused, for what was asked.
void QueuePlayer::EndSong(Asked asked) {
    if (pelmoraProcess_ <= 0) {
        return;
    }
    asked_.push_back(asked);
    ::kill(pelmoraProcess_, SIGINT);
    ::kill(pelmoraProcess_, SIGCONT);
}

void QueuePlayer::Next() {
    EndSong(Asked::Next);
}

void QueuePlayer::Previous() {
    EndSong(Asked::Previous);
}

void QueuePlayer::Stop() {
    if (pelmoraProcess_ > 0) {
        EndSong(Asked::Stop);
    } else {
        Finish();
    }
}

void QueuePlayer::Pause() {
    if (status_ == Status::Playing && pelmoraProcess_ > 0 &&
        ::kill(pelmoraProcess_, SIGSTOP) == 0) {
        playedBefore_ += clock_.nsecsElapsed() / 1000;
        status_ = Status::Paused;
        Q_EMIT Changed({QStringLiteral("PlaybackStatus")});
    }
}

void QueuePlayer::Resume() {
    if (status_ == Status::Paused && pelmoraProcess_ > 0 && ::kill(pelmoraProcess_, SIGCONT) == 0) {
        clock_.start();
        status_ = Status::Playing;
        Q_EMIT Changed({QStringLiteral("PlaybackStatus")});
    }
}

void QueuePlayer::SetLoop(LoopStatus loop) {
    if (loop != order_.Loop()) {
        order_.SetLoop(loop);
        Q_EMIT Changed({QStringLiteral("LoopStatus")});
    }
}

void QueuePlayer::SetShuffle(bool shuffle) {
    if (shuffle != order_.Shuffle()) {
        order_.SetShuffle(shuffle);
        Q_EMIT Changed({QStringLiteral("Shuffle")});
    }
}

void QueuePlayer::Finish() {
    done_ = true;
    if (wakeUps_ != nullptr) {
        wakeUps_->setEnabled(false);
    }
    status_ = Status::Stopped;
    metadata_.clear();
    Q_EMIT Changed({QStringLiteral("PlaybackStatus"), QStringLiteral("Metadata")});
}

}  // namespace pelmora
