// Times what a user waits for in the window itself, offscreen: the start-up with a 50 MB
// settings file of junk, and pasting a 1 MB path into the music box (one recomposition).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"

// The settings file lives in the temporary folder, which QTemporaryDir deletes with its contents
// when main returns.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::filesystem::path settingsFile =
        std::filesystem::path(folder.path().toStdString()) / "pelmoral.cfg";
    {
        // The inner scope closes the stream, so all 50 blocks are on disk before the window reads
        // the file.
        std::ofstream junk(settingsFile, std::ios::binary);
        // One 1 MiB block is filled from each byte's index and written 50 times, giving 52,428,800
        // bytes of junk.
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        for (int megabyte = 0; megabyte < 50; ++megabyte) {
            junk << block;
        }
    }
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    // DetachedStarter keeps a reference to this environment, so the environment is declared first
    // and outlives programs.
    const pelmora::StartedEnvironment environment(pelmora::ProcessEnvironment());
    pelmora::DetachedStarter programs(pelmora::RealSystem(), environment);

    QElapsedTimer timer;
    // The timer covers the window's construction, which reads the junk file, its show, and one
    // pass of the event loop.
    timer.start();
    pelmora::FrmMain window(pelmora::FrmMainServices{messages, files, programs, programs,
                                                     pelmora::RealSystem(), settingsFile});
    window.show();
    QApplication::processEvents();
    std::printf("start-up with a 50 MB junk settings file: %.1f ms\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6);

    // A slash, then 1,048,576 'p' characters: 1,048,577 characters in all.
    const QString path = QStringLiteral("/") + QString(1 << 20, QLatin1Char('p'));
    const auto paste = [&](const char* box, const char* what) {
        auto* text = window.findChild<QLineEdit*>(QString::fromLatin1(box));
        timer.restart();
        text->insert(path);
        // repaint draws at once rather than scheduling a paint, so the figure includes drawing the
        // long text.
        window.repaint();
        QApplication::processEvents();
        std::printf("pasting a 1 MB path %s: %.1f ms\n", what,
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    // Both pastes go into the same window in turn, each timed from its own restart.
    paste("txtplayerfile", "into the tracker box (no recomposition)");
    paste("txtSPCFile", "into the music box (one recomposition)");
    return 0;
}
