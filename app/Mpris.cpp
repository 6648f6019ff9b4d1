/*
 * Puts the queue on the session bus as an MPRIS 2 player. Two adaptors, made children of the
 * MprisPlayer object, turn D-Bus property reads and method calls into calls on the QueuePlayer,
 * and the constructor exports them under a name of this process's own. Each Changed signal of the
 * queue reaches TellChanges, which reads the named properties back from the player adaptor and
 * sends them as one PropertiesChanged. The name is given up in the destructor only when the
 * constructor got it.
 */
#include "app/Mpris.h"

#include <unistd.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include "ui/AboutBox.h"

namespace pelmora {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Any status that is neither Playing nor Paused leaves the switch and reads as "Stopped".
QString StatusName(QueuePlayer::Status status) {
    switch (status) {
        case QueuePlayer::Status::Playing:
            return QStringLiteral("Playing");
        case QueuePlayer::Status::Paused:
            return QStringLiteral("Paused");
        case QueuePlayer::Status::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

// SetLoopStatus parses incoming names with this same function, so a name changed here changes what
// the bus may write too.
QString LoopName(LoopStatus loop) {
    switch (loop) {
        case LoopStatus::Playlist:
            return QStringLiteral("Playlist");
        case LoopStatus::Track:
            return QStringLiteral("Track");
        case LoopStatus::None:
            break;
    }
    return QStringLiteral("None");
}

// org.mpris.MediaPlayer2: who the player is. Quit ends the queue as Stop does.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ Nothing)
    Q_PROPERTY(QStringList SupportedMimeTypes READ Nothing)

  public:
    RootAdaptor(QObject* parent, QueuePlayer& queue)
        : QDBusAbstractAdaptor(parent), queue_(queue) {}

    // Raise below does nothing, in line with CanRaise reading false.
    bool CanQuit() const { return true; }
    bool CanRaise() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QString::fromUtf8(kApplicationTitle); }
    QString DesktopEntry() const { return QStringLiteral("org.example.pelmoraloader"); }
    // Read by both SupportedUriSchemes and SupportedMimeTypes; the empty lists match OpenUri,
    // which does nothing.
    QStringList Nothing() const { return {}; }

  public Q_SLOTS:
    void Raise() {}
    void Quit() { queue_.Stop(); }

  private:
    QueuePlayer& queue_;
};

// org.mpris.MediaPlayer2.Player: what plays, and what the controls ask of it. The queue
// cannot seek, and plays at its one rate and volume.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double Rate READ One WRITE Ignore)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One WRITE Ignore)
    Q_PROPERTY(bool CanGoNext READ Yes)
    Q_PROPERTY(bool CanGoPrevious READ Yes)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanControl READ Yes)
    Q_PROPERTY(bool CanSeek READ No)

  public:
    PlayerAdaptor(QObject* parent, QueuePlayer& queue)
        : QDBusAbstractAdaptor(parent), queue_(queue) {}

    QString PlaybackStatus() const { return StatusName(queue_.PlaybackStatus()); }
    QString LoopStatus() const { return LoopName(queue_.Loop()); }
    // The comparison is exact, so a name outside the three, such as "track" in lower case, matches
    // no loop and leaves the queue's loop as it was.
    void SetLoopStatus(const QString& name) {
        for (const auto loop : {pelmora::LoopStatus::None, pelmora::LoopStatus::Playlist,
                                pelmora::LoopStatus::Track}) {
            if (name == LoopName(loop)) {
                queue_.SetLoop(loop);
            }
        }
    }
    bool Shuffle() const { return queue_.Shuffle(); }
    void SetShuffle(bool shuffle) { queue_.SetShuffle(shuffle); }
    QVariantMap Metadata() const { return queue_.Metadata(); }
    qlonglong Position() const { return queue_.Position(); }
    // Rate, MinimumRate, MaximumRate and Volume all read this, and Ignore drops what is written to
    // them, so they always read 1.0.
    double One() const { return 1.0; }
    void Ignore(double) {}
    bool Yes() const { return true; }
    bool No() const { return false; }

  public Q_SLOTS:
    void Next() { queue_.Next(); }
    void Previous() { queue_.Previous(); }
    void Pause() { queue_.Pause(); }
    void Play() { queue_.Resume(); }
    // Only Paused resumes; Playing and Stopped both lead to Pause.
    void PlayPause() {
        if (queue_.PlaybackStatus() == QueuePlayer::Status::Paused) {
            queue_.Resume();
        } else {
            queue_.Pause();
        }
    }
    void Stop() { queue_.Stop(); }
    // Seek and SetPosition do nothing, in line with CanSeek reading false.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

  Q_SIGNALS:
    void Seeked(qlonglong position);

  private:
    QueuePlayer& queue_;
};

}  // namespace

// Without a session bus this returns with `problem` untouched and service_ empty, so the
// destructor unregisters nothing. The adaptors have this object as their parent and go with it.
MprisPlayer::MprisPlayer(QueuePlayer& queue, std::string& problem) : queue_(queue) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    new RootAdaptor(this, queue_);
    player_ = new PlayerAdaptor(this, queue_);
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.pelmora_loader.instance%1").arg(::getpid());
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(name)) {
        problem = "the desktop's player controls cannot reach the queue: the name " +
                  name.toStdString() + " could not be had on the session bus (" +
                  bus.lastError().message().toStdString() + ")";
        // Takes the object off the bus again where only the name failed; service_ stays empty.
        bus.unregisterObject(kObjectPath);
        return;
    }
    service_ = name;
    // Connected only after both registrations succeed, so TellChanges never sends for an object
    // that is not on the bus.
    connect(&queue_, &QueuePlayer::Changed, this, &MprisPlayer::TellChanges);
}

MprisPlayer::~MprisPlayer() {
    // A non-empty service_ marks a constructor that registered both the object and the name.
    if (!service_.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service_);
        bus.unregisterObject(kObjectPath);
    }
}

// PropertiesChanged, which QtDBus does not send of itself, with the new values as the
// player's properties read them.
void MprisPlayer::TellChanges(const QStringList& properties) {
    QVariantMap changed;
    for (const QString& property : properties) {
        // Reads the value through Qt's meta-object, so each name must be a Q_PROPERTY name of
        // PlayerAdaptor; any other name gives an invalid QVariant.
        changed.insert(property, player_->property(property.toLatin1().constData()));
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // PropertiesChanged's three arguments: the interface, the changed values, and an empty list of
    // invalidated properties.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace pelmora

#include "Mpris.moc"
