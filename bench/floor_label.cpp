// Start-up floor (a): a bare Qt window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Pelmora Loader"));
    label.show();
    return QApplication::exec();
}
