// Starts the loader: the one window with the Qt platform services and the user's settings.
#include <QApplication>

#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "ui/DeferredIconStyle.h"
#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(new pelmora::DeferredIconStyle);
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    pelmora::QtProgramStarter programs;
    pelmora::TerminalStarter consolePrograms(programs, pelmora::RealSystem());
    pelmora::FrmMain window(pelmora::FrmMainServices{messages, files, programs, consolePrograms,
                                                     pelmora::SettingsFilePath()});
    window.show();
    return QApplication::exec();
}
