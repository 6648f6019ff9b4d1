// The settings file: 18 lines of bytes ending in CR LF holding the 21 items of LaunchSettings.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/LaunchSettings.h"

namespace pelmora {

inline constexpr int kSettingsItemCount = 21;

// Where an item lives in the record. A voice is named by its index into voiceOff.
struct VoiceIndex {
    std::size_t index;

    friend bool operator==(VoiceIndex, VoiceIndex) = default;
};
using SettingsField = std::variant<std::string LaunchSettings::*, int LaunchSettings::*,
                                   CheckState LaunchSettings::*, VoiceIndex>;

// The field of every item, in file order: item n is at n - 1. The one list of item places;
// the window applies a read in this order, and the load rules name items by it.
const std::array<SettingsField, kSettingsItemCount>& SettingsItemFields();

// The number (1 to 21) of the item that keeps a field.
int ItemNumber(std::string LaunchSettings::*field);
int ItemNumber(CheckState LaunchSettings::*field);
int ItemNumber(VoiceIndex voice);

// The longest string value the file keeps, far above any path: a longer one is refused by
// the writer and ends the reading.
inline constexpr std::size_t kMostValueBytes = 64 * 1024;

// The most of a file that is ever read: 21 items at that bound, each with its quotes and
// line end. Whatever lies beyond is no settings the loader wrote.
inline constexpr std::size_t kMostFileBytes = kSettingsItemCount * (kMostValueBytes + 4);

// Why a string value cannot be kept by any form of the file.
enum class ValueProblem {
    LineBreak,           // a CR or an LF would end the line early
    NulByte,             // a NUL makes the file read as binary junk
    LeadingQuote,        // read back as the quoted part only
    QuoteNeedingQuotes,  // a comma or a leading blank needs quotes, and the quotes end at it
    TooLong,             // longer than kMostValueBytes
};

// What the file cannot keep of these values: the first such field, and why.
struct UnkeepableValue {
    std::string LaunchSettings::*field;
    ValueProblem problem;
};

// The problem of one value, or nothing when the file keeps it exactly.
std::optional<ValueProblem> ProblemKeeping(std::string_view value);

// The first string field, in file order, that the file cannot keep.
std::optional<UnkeepableValue> FindUnkeepableValue(const LaunchSettings& settings);

// The problem in words, to follow "the value in <box>".
std::string DescribeProblem(ValueProblem problem);

// The file's exact bytes for these values. A string value that holds a comma or begins with
// a blank is put in double quotes, so that it reads back whole; every other one is written
// as it is.
std::string FormatSettings(const LaunchSettings& settings);

// Reads items in file order into settings until one fails; returns how many were read (0-21).
// Fields of the items after that keep the values passed in. A UTF-8 byte-order mark at the
// start, as some editors write, is passed over.
int ParseSettings(std::string_view text, LaunchSettings& settings);

// ParseSettings on the first kMostFileBytes of the file. A file that is missing, cannot be
// read, is not a regular file or is binary (it holds a NUL byte) reads as 0 items. When the
// file exists but cannot be read, unreadable says why; otherwise it is left empty. Links are
// followed as a save follows them: at most 40, and in a shared folder only the user's own.
int ReadSettings(const std::filesystem::path& file, LaunchSettings& settings,
                 std::string& unreadable);

// What the window holds once it has applied a read of the file over `before`, item by item
// as the user's own edits: the items read; "All", when it changed, copied into the voices
// the reading did not reach; the frequency and the update rate cut to their boxes' lengths;
// and the update rate held within 0 to 100.
LaunchSettings SettingsAsApplied(const LaunchSettings& before, const LaunchSettings& read,
                                 int itemsRead);

// The settings file read and applied over `before`, as the window does when it opens.
struct LoadedSettings {
    LaunchSettings settings;
    int itemsRead = 0;
    std::string unreadable;  // why a file that exists could not be read
    std::string unsavable;   // for such a file, why a save could not replace it either
};
LoadedSettings LoadSettings(const std::filesystem::path& file, const LaunchSettings& before = {});

// What a save did: written; refused, because the file cannot keep a value; or failed, with
// the system's reason.
struct WriteResult {
    std::optional<UnkeepableValue> refused;
    std::string failure;

    explicit operator bool() const { return !refused && failure.empty(); }
};

// Replaces the file atomically: a temporary file in the same folder, flushed to disk, then
// renamed over the old one. Where the file is a symbolic link, or a chain of them, the file
// it ends at is replaced and the links stay; links are followed as the kernel follows them
// (at most 40; in a sticky folder that others may write to, only the user's own or the
// folder owner's). A replaced regular file keeps its mode, a new one gets 0666 less the
// umask, and either has the owner's read and write bits. A file that is not the user's to
// write (read-only, 000) is not replaced, nor is anything but a regular file. Missing folders
// are created with mode 0700. A value the file cannot keep is refused before anything is
// written. On failure or refusal the previous file stays whole and no temporary file is
// left behind.
WriteResult WriteSettings(const std::filesystem::path& file, const LaunchSettings& settings);

// Why a save could not replace the file, by the same checks as WriteSettings; empty when it
// could.
std::string WhySettingsCannotBeSaved(const std::filesystem::path& file);

// Where the file lives: pelmoral.cfg in the user's configuration folder.
std::filesystem::path SettingsFilePath();

}  // namespace pelmora
