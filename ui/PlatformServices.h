// The window's modal platform services, as interfaces so that tests can pass in fakes.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace pelmora {

// A file-open dialog's state that the window keeps between uses.
struct FileDialog {
    QString title;
    QString filter;    // "description|patterns|description|patterns...", patterns split by ';'
    QString fileName;  // the current path; proposed when the dialog opens
};

// A modal message box with the OK button alone and no icon.
class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    virtual void Show(QWidget* parent, const QString& text, const QString& title) = 0;
};

// A modal file-open dialog; gives the picked file's full path, or nothing after a cancel.
class FilePickerService {
  public:
    virtual ~FilePickerService() = default;
    virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialog& dialog) = 0;
};

}  // namespace pelmora
