// The desktop's own style, but the menu bar's overflow icon is only loaded when painted.
#pragma once

#include <QProxyStyle>

namespace pelmora {

// QMenuBar loads the icon of its overflow button in its constructor: an image-plugin scan,
// plugin loads and a PNG decode, about a millisecond before the window can show. The
// loader's fixed-width menu bar never overflows, so the icon is deferred to its first paint;
// everything else is the wrapped style's own.
class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace pelmora
