#include "ui/FormControls.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QUrl>
#include <QValidator>
#include <limits>

namespace pelmora {

// A file manager sends a name percent-encoded, byte for byte; QUrl keeps a byte that is no
// UTF-8 encoded, where its own local file would make it the replacement character. A file on
// another host keeps QUrl's form of it.
std::optional<std::string> DroppedLocalFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            return url.host().isEmpty()
                       ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                             .toStdString()
                       : url.toLocalFile().toStdString();
        }
    }
    return std::nullopt;
}

void TwoStateCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);
    painter.drawItemText(textArea,
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         palette(), isEnabled(), text(), QPalette::WindowText);
}

namespace {

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// What the user puts into a path box: a NUL is refused, since no path can hold one and the
// program would see the path cut there; line breaks that end an insertion (the cursor stands
// after them) are taken out, since nobody sees them. Texts the program sets pass as they are.
class PathValidator : public QValidator {
  public:
    explicit PathValidator(FormLineEdit* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int& position) const override {
        if (box_->SettingTextAsIs()) {
            return Acceptable;
        }
        if (input.contains(QChar(u'\0'))) {
            return Invalid;
        }
        int end = position;
        while (end > 0 && IsLineBreak(input[end - 1])) {
            --end;
        }
        input.remove(end, position - end);
        position = end;
        return Acceptable;
    }

  private:
    FormLineEdit* box_;
};

}  // namespace

FormLineEdit::FormLineEdit(QWidget* parent, bool holdsPath) : QLineEdit(parent) {
    // Text of any length, where Qt would stop at 32767 characters; the update rate and the
    // frequency set their own limits.
    setMaxLength(std::numeric_limits<int>::max());
    // A box that holds no path passes drops on, so a file dropped there reaches the window.
    setAcceptDrops(holdsPath);
    if (holdsPath) {
        setValidator(new PathValidator(this));
    }
}

void FormLineEdit::SetTextAsIs(const QString& text) {
    settingAsIs_ = true;
    setText(text);
    settingAsIs_ = false;
}

bool FormLineEdit::event(QEvent* event) {
    // A line edit claims Ctrl+X for Cut before any shortcut sees it; without a selection to
    // cut, leaving the claim unaccepted lets the window's "Save and Exit" fire wherever the
    // focus is.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cut) && !hasSelectedText()) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void FormLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedLocalFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        QLineEdit::dragEnterEvent(event);
    }
}

void FormLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedLocalFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        QLineEdit::dragMoveEvent(event);
    }
}

// A dropped local file replaces the path, as typing it would.
void FormLineEdit::dropEvent(QDropEvent* event) {
    if (const std::optional<std::string> file = DroppedLocalFile(event->mimeData())) {
        Q_EMIT FileDropped(*file);
        event->acceptProposedAction();
    } else {
        QLineEdit::dropEvent(event);
    }
}

}  // namespace pelmora
