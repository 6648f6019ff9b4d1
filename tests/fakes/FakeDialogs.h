// Stand-ins for the modal message box and file picker: they record what they were asked
// and answer at once, logging each step so tests can check the order of prompts and pickers.
#pragma once

#include <QStringList>
#include <deque>
#include <vector>

#include "ui/PlatformServices.h"

namespace pelmora::testing_fakes {

class FakeMessageBox : public MessageBoxService {
  public:
    explicit FakeMessageBox(QStringList& log) : log_(log) {}

    struct Shown {
        QString title, text;
    };

    void Show(QWidget*, const QString& text, const QString& title) override {
        shown.push_back({title, text});
        log_ << QStringLiteral("message: ") + text;
    }

    std::vector<Shown> shown;

  private:
    QStringList& log_;
};

class FakeFilePicker : public FilePickerService {
  public:
    explicit FakeFilePicker(QStringList& log) : log_(log) {}

    // Each open takes the next answer; a missing answer or an empty one is a cancel.
    std::optional<QString> OpenFile(QWidget*, const FileDialog& dialog) override {
        opened.push_back(dialog);
        log_ << QStringLiteral("picker: ") + dialog.title;
        if (answers.empty()) {
            return std::nullopt;
        }
        const QString answer = answers.front();
        answers.pop_front();
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    }

    std::deque<QString> answers;
    std::vector<FileDialog> opened;

  private:
    QStringList& log_;
};

}  // namespace pelmora::testing_fakes
