// The settings file's bytes: the writer's exact form and the reader's item rules.
#include <array>
#include <optional>
#include <variant>

#include "settings/SettingsFile.h"

namespace pelmora {
namespace {

struct SettingsItem {
    SettingsField field;
    bool endsLine;
};

// Every item in file order; the four options share the last line.
constexpr std::array<SettingsItem, kSettingsItemCount> kItems{{
    {&LaunchSettings::mainPlayerPath, true},
    {&LaunchSettings::musicFilePath, true},
    {&LaunchSettings::trackerPath, true},
    {&LaunchSettings::guiMode, true},
    {&LaunchSettings::allVoicesOff, true},
    {VoiceIndex{0}, true},
    {VoiceIndex{1}, true},
    {VoiceIndex{2}, true},
    {VoiceIndex{3}, true},
    {VoiceIndex{4}, true},
    {VoiceIndex{5}, true},
    {VoiceIndex{6}, true},
    {VoiceIndex{7}, true},
    {&LaunchSettings::timeLimitMinutes, true},
    {&LaunchSettings::timeLimitSeconds, true},
    {&LaunchSettings::frequency, true},
    {&LaunchSettings::updateRate, true},
    {&LaunchSettings::mono, false},
    {&LaunchSettings::swapStereo, false},
    {&LaunchSettings::eightBit, false},
    {&LaunchSettings::itDump, true},
}};

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

constexpr const char* kLineEnd = "\r\n";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The reader takes an unquoted value up to the next comma and passes over blanks in front,
// and a byte-order mark at the very start of the file, where the first value begins.
bool NeedsQuotes(std::string_view value) {
    return value.find(',') != std::string_view::npos || (!value.empty() && value.front() == ' ') ||
           value.starts_with(kByteOrderMark);
}

std::string FormatText(const std::string& value) {
    return NeedsQuotes(value) ? "\"" + value + "\"" : value;
}

// An integer item: a sign position (blank or "-"), the digits, then one blank.
std::string FormatInteger(int value) {
    const std::string digits = std::to_string(value);
    return value < 0 ? digits + " " : " " + digits + " ";
}

bool IsCheckState(int value) {
    return value >= 0 && value <= 2;
}

// Reads one item at a time from where the previous one ended; lines are not counted.
class ItemReader {
  public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    // A string item of at most kMostValueBytes. Writer-never-produces cases, as chosen here:
    // - a tab is no space: it is kept as part of the value;
    // - trailing spaces of an unquoted value are kept, since the writer writes them;
    // - a quote that the line ends before closing gives the rest of the line;
    // - text between a closing quote and the next comma or line end is passed over;
    // - a value that the end of the file ends without CR LF is read whole.
    std::optional<std::string> ReadText() {
        SkipSpaces();
        if (AtEnd()) {
            return std::nullopt;
        }
        if (text_[at_] == '"') {
            ++at_;
            const std::size_t end = FindValueEnd("\"\r\n");
            if (end - at_ > kMostValueBytes) {
                return std::nullopt;
            }
            std::string value(text_.substr(at_, end - at_));
            at_ = end;
            if (!AtEnd() && text_[at_] == '"') {
                at_ = FindFirst(",\r\n");
            }
            ConsumeSeparator();
            return value;
        }
        const std::size_t end = FindValueEnd(",\r\n");
        if (end - at_ > kMostValueBytes) {
            return std::nullopt;  // no value the loader writes; a longer one is junk
        }
        std::string value(text_.substr(at_, end - at_));
        at_ = end;
        ConsumeSeparator();
        return value;
    }

    // An integer item: an optional "-" and decimal digits fitting 16 bits, up to the next
    // space, comma or line end. Anything else (empty, "+1", "1.5", a tab) ends the reading.
    std::optional<int> ReadInteger() {
        SkipSpaces();
        if (AtEnd()) {
            return std::nullopt;
        }
        const std::size_t end = FindFirst(" ,\r\n");
        const std::optional<int> value = ParseInt16(text_.substr(at_, end - at_));
        if (!value) {
            return std::nullopt;
        }
        at_ = end;
        SkipSpaces();
        ConsumeSeparator();
        return value;
    }

  private:
    static std::optional<int> ParseInt16(std::string_view token) {
        const bool negative = !token.empty() && token.front() == '-';
        if (negative) {
            token.remove_prefix(1);
        }
        if (token.empty()) {
            return std::nullopt;
        }
        int magnitude = 0;
        for (const char c : token) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > 32768) {
                return std::nullopt;
            }
        }
        const int value = negative ? -magnitude : magnitude;
        if (value > 32767) {
            return std::nullopt;
        }
        return value;
    }

    bool AtEnd() const { return at_ >= text_.size(); }

    // Where a string value ends, looked for no further than one byte past the longest value,
    // so that a line of megabytes costs no more than the bound.
    std::size_t FindValueEnd(std::string_view stops) const {
        const std::string_view window = text_.substr(at_, kMostValueBytes + 1);
        const std::size_t found = window.find_first_of(stops);
        return at_ + (found == std::string_view::npos ? window.size() : found);
    }

    std::size_t FindFirst(std::string_view stops) const {
        const std::size_t found = text_.find_first_of(stops, at_);
        return found == std::string_view::npos ? text_.size() : found;
    }

    void SkipSpaces() {
        while (!AtEnd() && text_[at_] == ' ') {
            ++at_;
        }
    }

    // Consumes one comma or line end. CR LF is the line end the writer writes; a lone CR or
    // a lone LF is taken as a line end too, so a file saved by another editor still reads.
    void ConsumeSeparator() {
        if (AtEnd()) {
            return;
        }
        if (text_[at_] == ',' || text_[at_] == '\n') {
            ++at_;
        } else if (text_[at_] == '\r') {
            ++at_;
            if (!AtEnd() && text_[at_] == '\n') {
                ++at_;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Reads one item into its field; false ends the reading with the field unchanged.
bool ReadItem(ItemReader& reader, const SettingsField& field, LaunchSettings& settings) {
    const auto readCheck = [&reader](CheckState& target) {
        const std::optional<int> value = reader.ReadInteger();
        if (!value || !IsCheckState(*value)) {
            return false;
        }
        target = static_cast<CheckState>(*value);
        return true;
    };
    return std::visit(
        Overloaded{
            [&](std::string LaunchSettings::*text) {
                std::optional<std::string> value = reader.ReadText();
                if (value) {
                    settings.*text = std::move(*value);
                }
                return value.has_value();
            },
            [&](int LaunchSettings::*number) {
                // Any 16-bit value counts as read; only a valid GUI mode is taken.
                const std::optional<int> value = reader.ReadInteger();
                if (value && IsCheckState(*value)) {
                    settings.*number = *value;
                }
                return value.has_value();
            },
            [&](CheckState LaunchSettings::*check) { return readCheck(settings.*check); },
            [&](VoiceIndex voice) { return readCheck(settings.voiceOff[voice.index]); },
        },
        field);
}

// The item that keeps a field, counted from 1; 0 for none.
template <class Field>
int NumberOf(const Field& field) {
    for (std::size_t at = 0; at < kItems.size(); ++at) {
        const Field* held = std::get_if<Field>(&kItems[at].field);
        if (held != nullptr && *held == field) {
            return static_cast<int>(at) + 1;
        }
    }
    return 0;
}

}  // namespace

const std::array<SettingsField, kSettingsItemCount>& SettingsItemFields() {
    static const std::array<SettingsField, kSettingsItemCount> fields = [] {
        std::array<SettingsField, kSettingsItemCount> inOrder;
        for (std::size_t at = 0; at < kItems.size(); ++at) {
            inOrder[at] = kItems[at].field;
        }
        return inOrder;
    }();
    return fields;
}

int ItemNumber(std::string LaunchSettings::*field) {
    return NumberOf(field);
}

int ItemNumber(CheckState LaunchSettings::*field) {
    return NumberOf(field);
}

int ItemNumber(VoiceIndex voice) {
    return NumberOf(voice);
}

std::optional<ValueProblem> ProblemKeeping(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        return ValueProblem::LineBreak;
    }
    if (value.find('\0') != std::string_view::npos) {
        return ValueProblem::NulByte;
    }
    if (!value.empty() && value.front() == '"') {
        return ValueProblem::LeadingQuote;
    }
    if (NeedsQuotes(value) && value.find('"') != std::string_view::npos) {
        return ValueProblem::QuoteNeedingQuotes;
    }
    if (value.size() > kMostValueBytes) {
        return ValueProblem::TooLong;
    }
    return std::nullopt;
}

std::optional<UnkeepableValue> FindUnkeepableValue(const LaunchSettings& settings) {
    for (const SettingsItem& item : kItems) {
        if (const auto* text = std::get_if<std::string LaunchSettings::*>(&item.field)) {
            if (const std::optional<ValueProblem> problem = ProblemKeeping(settings.**text)) {
                return UnkeepableValue{*text, *problem};
            }
        }
    }
    return std::nullopt;
}

std::string DescribeProblem(ValueProblem problem) {
    switch (problem) {
        case ValueProblem::LineBreak:
            return "holds a line break";
        case ValueProblem::NulByte:
            return "holds a NUL character";
        case ValueProblem::LeadingQuote:
            return "begins with a double quote";
        case ValueProblem::QuoteNeedingQuotes:
            return "holds a double quote as well as a comma or leading blanks";
        case ValueProblem::TooLong:
            break;
    }
    return "is longer than " + std::to_string(kMostValueBytes) + " bytes";
}

std::string FormatSettings(const LaunchSettings& settings) {
    std::string bytes;
    for (const SettingsItem& item : kItems) {
        std::visit(
            Overloaded{
                [&](std::string LaunchSettings::*text) { bytes += FormatText(settings.*text); },
                [&](int LaunchSettings::*number) { bytes += FormatInteger(settings.*number); },
                [&](CheckState LaunchSettings::*check) {
                    bytes += FormatInteger(static_cast<int>(settings.*check));
                },
                [&](VoiceIndex voice) {
                    bytes += FormatInteger(static_cast<int>(settings.voiceOff[voice.index]));
                },
            },
            item.field);
        if (item.endsLine) {
            bytes += kLineEnd;
        }
    }
    return bytes;
}

int ParseSettings(std::string_view text, LaunchSettings& settings) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    ItemReader reader(text);
    int itemsRead = 0;
    for (const SettingsItem& item : kItems) {
        if (!ReadItem(reader, item.field, settings)) {
            break;
        }
        ++itemsRead;
    }
    return itemsRead;
}

}  // namespace pelmora
