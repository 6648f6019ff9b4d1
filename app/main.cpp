// Starts the loader: reads the command line, then opens the one window with the Qt platform
// services, the user's settings and the music file named on the command line.
#include <QApplication>

#include "app/CommandLine.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "ui/DeferredIconStyle.h"
#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"

int main(int argc, char* argv[]) {
    const pelmora::CommandLine commandLine = pelmora::ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(new pelmora::DeferredIconStyle);
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    pelmora::QtProgramStarter programs;
    pelmora::TerminalStarter consolePrograms(programs, pelmora::RealSystem());
    pelmora::FrmMain window(pelmora::FrmMainServices{messages, files, programs, consolePrograms,
                                                     pelmora::SettingsFilePath()});
    if (!commandLine.musicFile.isEmpty()) {
        window.OpenMusicFile(commandLine.musicFile);
    }
    window.show();
    return QApplication::exec();
}
