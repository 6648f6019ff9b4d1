// The window's modal platform services, as interfaces so that tests can pass in fakes.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ui/QtText.h"

class QWidget;

namespace pelmora {

// A file-open dialog's state that the window keeps between uses.
struct FileDialog {
    QString title;
    QString filter;    // "description|patterns|description|patterns...", patterns split by ';'
    std::string path;  // the current path, byte for byte; proposed when the dialog opens
};

// A path as a text box shows it: UTF-8 decoded, with a byte that is no UTF-8 shown as the
// replacement character. The bytes themselves stay in the FileDialog.
inline QString ShownPath(const std::string& path) {
    return FromUtf8(path);
}

// A modal message box with the OK button alone and no icon.
class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    virtual void Show(QWidget* parent, const QString& text, const QString& title) = 0;
};

// Opens the set window on the songs of names given to a window (a dropped folder or archive).
class SetOpener {
  public:
    virtual ~SetOpener() = default;
    virtual void OpenSet(const std::vector<std::string>& names) = 0;
};

// A modal file-open dialog; gives the picked file's full path, or nothing after a cancel.
class FilePickerService {
  public:
    virtual ~FilePickerService() = default;
    virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialog& dialog) = 0;
};

}  // namespace pelmora
