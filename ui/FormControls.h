// Controls that behave as this window needs where stock Qt controls differ.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

class QMimeData;

namespace pelmora {

// The first local file a drag carries, as a path.
std::optional<QString> DroppedLocalFile(const QMimeData* mime);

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

// A text box that leaves Ctrl+X to the window's "Save and Exit". A box that holds a path
// takes a dropped local file as its whole text; any other box leaves drops to the window.
class FormLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit FormLineEdit(QWidget* parent, bool holdsPath = false);

  protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace pelmora
