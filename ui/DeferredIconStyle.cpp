#include "ui/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <optional>

namespace pelmora {
namespace {

// An icon that asks the style for the real one the first time anything needs it.
class DeferredIconEngine : public QIconEngine {
  public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap pixmap)
        : style_(style), pixmap_(pixmap) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    // Qt asks this of every icon it is given; answering without loading keeps the deferral.
    bool isNull() override { return false; }

  private:
    QIcon& Loaded() {
        if (!icon_) {
            icon_ = style_->standardIcon(pixmap_);
        }
        return *icon_;
    }

    const QStyle* style_;
    QStyle::StandardPixmap pixmap_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap pixmap, const QStyleOption* option,
                                      const QWidget* widget) const {
    if (pixmap == SP_ToolBarHorizontalExtensionButton) {
        return QIcon(new DeferredIconEngine(baseStyle(), pixmap));
    }
    return QProxyStyle::standardIcon(pixmap, option, widget);
}

}  // namespace pelmora
