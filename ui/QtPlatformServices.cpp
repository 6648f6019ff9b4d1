#include "ui/QtPlatformServices.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

namespace pelmora {

void QtMessageBox::Show(QWidget* parent, const QString& text, const QString& title) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // the label draws LF breaks
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QStringList QtNameFilters(const QString& pairs) {
    const QStringList fields = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype at = 0; at + 1 < fields.size(); at += 2) {
        QStringList patterns = fields[at + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QStringLiteral("*.*")) {
                pattern = QStringLiteral("*");  // Qt's "*.*" would skip names without a dot
            }
        }
        filters << fields[at] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& qtDialog, const FileDialog& dialog) {
    qtDialog.setWindowTitle(dialog.title);
    qtDialog.setAcceptMode(QFileDialog::AcceptOpen);
    qtDialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog on every desktop, so that "SONG.SPC" matches "*.spc" everywhere; the
    // descriptions show as written, without Qt's pattern list after them.
    qtDialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    qtDialog.setFilter(qtDialog.filter() & ~QDir::CaseSensitive);
    qtDialog.setNameFilters(QtNameFilters(dialog.filter));
    if (!dialog.fileName.isEmpty()) {
        qtDialog.selectFile(dialog.fileName);
    }
}

std::optional<QString> QtFilePicker::OpenFile(QWidget* parent, const FileDialog& dialog) {
    QFileDialog qtDialog(parent);
    ConfigureFileDialog(qtDialog, dialog);
    if (qtDialog.exec() != QDialog::Accepted || qtDialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return qtDialog.selectedFiles().constFirst();
}

StartResult QtProgramStarter::Start(const LaunchCommand& command) {
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(command.arguments.size()));
    for (const std::string& argument : command.arguments) {
        arguments << QString::fromStdString(argument);
    }
    const QString program = QString::fromStdString(command.program);
    if (program.isEmpty() || !QProcess::startDetached(program, arguments)) {
        return StartResult::NotFound;
    }
    return StartResult::Started;
}

}  // namespace pelmora
