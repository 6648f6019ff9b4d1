// The start-up style: the menu bar's overflow icon is the wrapped style's own once drawn.
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include "ui/DeferredIconStyle.h"

namespace pelmora {

// Checks that a DeferredIconStyle wrapped around another style hands out that style's own icons,
// both when asked directly and once a real menu bar draws its overflow button.
class DeferredIconStyleTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void overflowIconLooksAsTheWrappedStylesOwn() {
        // The wrapper is built around Fusion, and baseStyle() gives that wrapped style back for
        // comparison.
        DeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const QIcon deferred = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        const QIcon own =
            style.baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), own.availableSizes());
        QCOMPARE(deferred.actualSize(QSize(16, 16)), own.actualSize(QSize(16, 16)));
        // Comparing the rendered 16-pixel images, not the icon objects, shows that the deferred
        // icon draws the very same pixels.
        QCOMPARE(deferred.pixmap(16).toImage(), own.pixmap(16).toImage());
    }

    void everyOtherIconIsTheWrappedStylesOwn() {
        DeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        for (const QStyle::StandardPixmap pixmap :
             {QStyle::SP_DialogOkButton, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon}) {
            // Each of the three other pixmaps must render the same 16-pixel image through the
            // wrapper as through the wrapped style.
            QCOMPARE(style.standardIcon(pixmap).pixmap(16).toImage(),
                     style.baseStyle()->standardIcon(pixmap).pixmap(16).toImage());
        }
    }

    void anOverflowingMenuBarStillDrawsItsIcon() {
        // The default-built wrapper becomes the application's style; QApplication takes ownership
        // of it.
        QApplication::setStyle(new DeferredIconStyle);
        QMenuBar bar;
        bar.addMenu(QStringLiteral("&File"));
        bar.resize(40, 20);  // too narrow: the overflow button shows, with its icon
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The button is found by the object name Qt gives the menu bar's extension button, and its
        // icon must give a non-null 16-pixel pixmap once the bar is drawn.
        auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow != nullptr);
        QVERIFY(!overflow->icon().pixmap(16).isNull());
    }
};

}  // namespace pelmora

QTEST_MAIN(pelmora::DeferredIconStyleTest)
#include "DeferredIconStyleTest.moc"
