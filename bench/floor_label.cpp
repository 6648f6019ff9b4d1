// Start-up floor (a): a bare Qt window of the loader's size, 408 by 291, with one label. Its
// size is fixed, not taken from the text, so no font is loaded before the window shows.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Pelmora Loader"));
    label.setWindowTitle(QStringLiteral("Pelmora Loader"));
    label.setFixedSize(408, 291);
    label.show();
    return QApplication::exec();
}
