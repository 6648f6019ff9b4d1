// The queue as an MPRIS 2 player on the session bus, as media keys, the desktop's player
// controls and playerctl find and steer players: the name
// org.mpris.MediaPlayer2.pelmora_loader.instance<PID>, the object /org/mpris/MediaPlayer2
// with the org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player interfaces, and
// PropertiesChanged for every change. Built on QtDBus, which the loader links through Qt.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "app/QueuePlayer.h"

namespace pelmora {

class MprisPlayer : public QObject {
    Q_OBJECT
  public:
    // Puts the queue on the session bus. Without a session bus, nothing and no word; where
    // the name cannot be had, `problem` says why, and the queue plays on without the bus.
    MprisPlayer(QueuePlayer& queue, std::string& problem);
    ~MprisPlayer() override;

  private:
    void TellChanges(const QStringList& properties);

    QueuePlayer& queue_;
    QObject* player_ = nullptr;  // the org.mpris.MediaPlayer2.Player adaptor
    QString service_;
};

}  // namespace pelmora
