#include "core/Terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "core/Process.h"
#include "core/Text.h"

namespace pelmora {
namespace {

// How one terminal takes a title and a command given as separate arguments.
struct TerminalForm {
    std::string_view name;
    std::string_view titleOption;  // "" when it has none; ending in "=" when joined to it
    std::string_view commandLead;  // "" when the command simply follows
    bool rereadsCommand = false;   // joins the command's words into shell text
};

// Searched in this order after the user's own variable, and looked up by the file name that
// a chain of links ends at. x-terminal-emulator is Debian's choice; Debian asks every
// terminal behind it to take "-T title" and "-e command ...", which is the form for one this
// table does not know. qterminal has no title option and zutty spells it "-title".
// terminology and sakura join the words after -e and split or run them as shell text, so a
// path could become a command: they get one word, a script file that holds the command.
constexpr std::array<TerminalForm, 14> kTerminals{{
    {"xdg-terminal-exec", "", ""},
    {"x-terminal-emulator", "-T", "-e"},
    {"gnome-terminal", "--title=", "--"},
    {"konsole", "", "-e"},
    {"xfce4-terminal", "--title=", "-x"},
    {"mate-terminal", "--title=", "-x"},
    {"kitty", "--title=", ""},
    {"alacritty", "--title=", "-e"},
    {"foot", "--title=", ""},
    {"xterm", "-T", "-e"},
    {"qterminal", "", "-e"},
    {"zutty", "-title", "-e"},
    {"terminology", "-T", "-e", true},
    {"sakura", "-t", "-e", true},
}};

// Runs "$@", closes at once when it succeeds, and otherwise keeps the window open with one
// line that says how the program ended, until Enter. Nothing from outside is part of it:
// the program and its arguments arrive as the positional parameters.
constexpr const char* kHoldScript =
    "\"$@\"\n"
    "status=$?\n"
    "[ \"$status\" -eq 0 ] && exit 0\n"
    "if [ \"$status\" -gt 128 ]; then\n"
    "    how=\"was stopped by signal $((status - 128))\"\n"
    "else\n"
    "    how=\"ended with status $status\"\n"
    "fi\n"
    "printf '\\nPelmora %s. Press Enter to close this window.\\n' \"$how\"\n"
    "read -r answer\n";

constexpr const char* kScriptFolderPrefix = "pelmora-loader-terminal.";

std::string TrimBlanks(const std::string& text) {
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

const TerminalForm* FormNamed(std::string_view name) {
    for (const TerminalForm& form : kTerminals) {
        if (form.name == name) {
            return &form;
        }
    }
    return nullptr;
}

// The terminal found at path, in the form of the program its links end at, or in the form it
// was found by when the table does not know that program. Nothing for a dangling link or a
// loop.
std::optional<Terminal> UsableTerminal(const std::string& path, const TerminalForm& foundAs,
                                       const SystemView& system) {
    const std::optional<std::string> real = FollowLinks(path, system);
    if (!real || !system.isExecutableFile(*real)) {
        return std::nullopt;
    }
    const std::string name = BaseName(*real);
    const TerminalForm* known = FormNamed(name);
    const TerminalForm& form = known != nullptr ? *known : foundAs;
    Terminal terminal{path, name, std::string(form.titleOption), {}, form.rereadsCommand};
    if (!form.commandLead.empty()) {
        terminal.commandLead.emplace_back(form.commandLead);
    }
    return terminal;
}

std::vector<std::string> SplitOnBlanks(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> split;
    for (std::string word; words >> word;) {
        split.push_back(word);
    }
    return split;
}

// The user's words say how the command is given; a terminal that reads it as shell text
// takes its one word after them, or after its usual options when there are none.
std::optional<Terminal> UsersTerminal(const std::string& command, const SystemView& system) {
    const std::vector<std::string> words = SplitOnBlanks(command);
    const std::optional<std::string> program = FindProgram(words.front(), system);
    if (!program) {
        return std::nullopt;
    }
    std::optional<Terminal> terminal = UsableTerminal(*program, TerminalForm{}, system);
    if (!terminal) {
        return std::nullopt;
    }
    terminal->titleOption.clear();
    if (words.size() > 1 || !terminal->needsScriptFile) {
        terminal->commandLead.assign(words.begin() + 1, words.end());
    }
    return terminal;
}

// The options before the command: the title, then the command's lead.
std::vector<std::string> TerminalOptions(const Terminal& terminal, const std::string& title) {
    std::vector<std::string> options;
    if (!terminal.titleOption.empty() && !title.empty()) {
        if (terminal.titleOption.back() == '=') {
            options.push_back(terminal.titleOption + title);
        } else {
            options.insert(options.end(), {terminal.titleOption, title});
        }
    }
    options.insert(options.end(), terminal.commandLead.begin(), terminal.commandLead.end());
    return options;
}

// The text in single quotes, which a shell reads as exactly that text.
std::string SingleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A private folder for a script file, at a path that a shell reads as one word.
std::optional<std::string> ScriptFolder(const SystemView& system) {
    for (const std::string& base : PrivateFolderBases(system)) {
        if (IsOneShellWord(base + "/" + kScriptFolderPrefix + "XXXXXX/play")) {
            if (std::optional<std::string> folder = MakePrivateFolder(base, kScriptFolderPrefix)) {
                return folder;
            }
        }
    }
    return std::nullopt;
}

// Writes a new file that only this user may read, write and run.
bool WriteNewPrivateFile(const std::string& path, const std::string& text) {
    const FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    return fd && WriteAll(fd.get(), text);
}

std::optional<Terminal> KnownTerminal(const SystemView& system) {
    for (const TerminalForm& form : kTerminals) {
        const std::optional<std::string> program = FindProgram(std::string(form.name), system);
        if (!program) {
            continue;
        }
        if (std::optional<Terminal> terminal = UsableTerminal(*program, form, system)) {
            return terminal;
        }
    }
    return std::nullopt;
}

}  // namespace

TerminalChoice FindTerminal(const SystemView& system) {
    const std::string chosen = TrimBlanks(system.environment(kTerminalVariable).value_or(""));
    if (chosen == "none") {
        return {};
    }
    if (chosen.empty()) {
        return {KnownTerminal(system), {}};
    }
    if (std::optional<Terminal> terminal = UsersTerminal(chosen, system)) {
        return {terminal, {}};
    }
    TerminalChoice choice{KnownTerminal(system), {}};
    choice.unusableChoice = std::string(kTerminalVariable) + " is \"" + chosen +
                            "\", which names no program that can be run. Pelmora " +
                            (choice.terminal ? "plays in " + choice.terminal->name + " instead."
                                             : "is started without a terminal.");
    return choice;
}

LaunchCommand InTerminal(const Terminal& terminal, const LaunchCommand& console) {
    LaunchCommand wrapped{terminal.program, TerminalOptions(terminal, console.windowTitle),
                          console.windowTitle};
    std::vector<std::string>& arguments = wrapped.arguments;
    arguments.insert(arguments.end(), {kShell, "-c", kHoldScript, "sh", console.program});
    arguments.insert(arguments.end(), console.arguments.begin(), console.arguments.end());
    return wrapped;
}

LaunchCommand InTerminalByScript(const Terminal& terminal, const LaunchCommand& console,
                                 const std::string& script) {
    LaunchCommand wrapped{terminal.program, TerminalOptions(terminal, console.windowTitle),
                          console.windowTitle};
    wrapped.arguments.push_back(script);
    return wrapped;
}

std::string ScriptFileText(const LaunchCommand& console, const std::string& script,
                           const std::string& folder) {
    // "command -p" finds rm and rmdir on the system's own PATH, whatever the user's is.
    std::string text = "#!/bin/sh\ncommand -p rm -f -- " + SingleQuoted(script) +
                       "\ncommand -p rmdir -- " + SingleQuoted(folder) + "\nset -- " +
                       SingleQuoted(console.program);
    for (const std::string& argument : console.arguments) {
        text.append(" ").append(SingleQuoted(argument));
    }
    return text + "\n" + kHoldScript;
}

void RemoveScriptFolder(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool IsOneShellWord(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
    });
}

std::string TerminalFailedMessage(const Terminal& terminal, int waitStatus) {
    std::string named = terminal.name;
    if (BaseName(terminal.program) != terminal.name) {
        named += " (started as " + terminal.program + ")";
    }
    const std::string how = HowItEnded(waitStatus, "ended at once");
    return "The terminal " + named + " " + how +
           ", so Pelmora could not be shown.\n\nChoose another terminal with the " +
           kTerminalVariable +
           " variable, or for the whole desktop with:\nupdate-alternatives --config "
           "x-terminal-emulator";
}

StartResult TerminalStarter::Start(const LaunchCommand& command) {
    const TerminalChoice choice = FindTerminal(system_);
    if (!choice.unusableChoice.empty()) {
        tell_(choice.unusableChoice);
    }
    if (!choice.terminal) {
        return direct_.Start(command);
    }
    if (choice.terminal->needsScriptFile) {
        return StartByScript(*choice.terminal, command);
    }
    return terminals_.StartTerminal(*choice.terminal, InTerminal(*choice.terminal, command), {});
}

StartResult TerminalStarter::StartByScript(const Terminal& terminal, const LaunchCommand& command) {
    const std::optional<std::string> folder = ScriptFolder(system_);
    if (!folder) {
        return StartResult::Failed;
    }
    const std::string script = *folder + "/play";
    if (!WriteNewPrivateFile(script, ScriptFileText(command, script, *folder))) {
        RemoveScriptFolder(*folder);
        return StartResult::Failed;
    }
    return terminals_.StartTerminal(terminal, InTerminalByScript(terminal, command, script),
                                    *folder);
}

}  // namespace pelmora
