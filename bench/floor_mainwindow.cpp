// Start-up floor (b): a bare QMainWindow with the loader's menu bar (the same menus, entries
// and shortcuts) and one label as its central widget.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    // The & marks the mnemonic letter, shown underlined and reached with Alt.
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Load SPC File"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    file->addAction(QStringLiteral("&Save Settings"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(QStringLiteral("Save and &Exit"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    // Uses x as its mnemonic, since "Save and &Exit" already takes E.
    file->addAction(QStringLiteral("E&xit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* run = window.menuBar()->addMenu(QStringLiteral("&Run"));
    run->addAction(QStringLiteral("&Pelmora"))->setShortcut(QKeySequence(Qt::Key_F5));
    run->addAction(QStringLiteral("&Player/Tracker"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // About is an action placed directly on the menu bar, with no menu under it.
    window.menuBar()->addAction(QStringLiteral("&About"));
    // The main window takes ownership of the label, so it is made with new and never deleted here.
    window.setCentralWidget(new QLabel(QStringLiteral("Pelmora Loader")));
    window.setWindowTitle(QStringLiteral("Pelmora Loader"));
    window.show();
    return QApplication::exec();
}
