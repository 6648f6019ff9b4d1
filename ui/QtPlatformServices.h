// The platform services as Qt provides them: QMessageBox, QFileDialog, QProcess.
#pragma once

#include <QStringList>

#include "core/Launching.h"
#include "ui/PlatformServices.h"

class QFileDialog;

namespace pelmora {

class QtMessageBox : public MessageBoxService {
  public:
    void Show(QWidget* parent, const QString& text, const QString& title) override;
};

class QtFilePicker : public FilePickerService {
  public:
    std::optional<QString> OpenFile(QWidget* parent, const FileDialog& dialog) override;
};

// Starts detached with an argument list, never through a shell; a name without "/" is looked
// up on PATH. QProcess tells only success or failure, and every failure it reports is the
// program file (missing, not executable, no valid executable, a folder): so, not found.
class QtProgramStarter : public ProgramStarter {
  public:
    StartResult Start(const LaunchCommand& command) override;
};

// The "|" filter pairs in Qt's form: "description (pattern pattern)". "*.*" lists every file.
QStringList QtNameFilters(const QString& pairs);

// Title, filters (first in force), proposed file, patterns matched regardless of case.
void ConfigureFileDialog(QFileDialog& qtDialog, const FileDialog& dialog);

}  // namespace pelmora
