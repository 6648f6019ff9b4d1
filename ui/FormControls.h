// Controls that behave as this window needs where stock Qt controls differ.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>
#include <string>

class QMimeData;

namespace pelmora {

// The first local file a drag carries, as a path, byte for byte.
std::optional<std::string> DroppedLocalFile(const QMimeData* mime);

// A check box whose clicks move only between unchecked and checked; grayed comes from code.
class TwoStateCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override;
};

// An option button whose caption wraps at blanks within its height, as "Text Mode GUI" must.
class WrappingRadioButton : public QRadioButton {
    Q_OBJECT
  public:
    using QRadioButton::QRadioButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A text box that leaves Ctrl+X to the window's "Save and Exit" unless it has text selected
// to cut. A box that holds a path hands a dropped local file to the window, which makes it
// the whole text (other boxes leave drops to the window), and shows what runs: what the user
// types or pastes there never holds a NUL, and a line break that ends a paste, as a path
// copied from a terminal brings, is dropped. A line break inside stays, for the save to
// refuse by name.
class FormLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit FormLineEdit(QWidget* parent, bool holdsPath = false);

    // Sets a text that the program holds, as it is: the tidying above is for the user's edits.
    void SetTextAsIs(const QString& text);
    bool SettingTextAsIs() const { return settingAsIs_; }

  Q_SIGNALS:
    // A local file dropped on a box that holds a path, byte for byte.
    void FileDropped(const std::string& path);

  protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool settingAsIs_ = false;
};

}  // namespace pelmora
