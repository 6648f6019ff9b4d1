#include "core/Terminal.h"

#include <sys/wait.h>

#include <array>
#include <sstream>
#include <string_view>

namespace pelmora {
namespace {

// How one terminal takes a title and a command given as separate arguments.
struct TerminalForm {
    std::string_view name;
    std::string_view titleOption;  // "" when it has none; ending in "=" when joined to it
    std::string_view commandLead;  // "" when the command simply follows
    bool rereadsCommand = false;   // joins the command's words into shell text: never used
};

// Searched in this order after the user's own variable, and looked up by the file name that
// a chain of links ends at. x-terminal-emulator is Debian's choice; Debian asks every
// terminal behind it to take "-T title" and "-e command ...", which is the form for one this
// table does not know. qterminal has no title option and zutty spells it "-title".
// terminology and sakura join the words after -e and split or run them as shell text, so a
// path could become a command: they are passed over as if they were not installed.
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
    {"terminology", "", "", true},
    {"sakura", "", "", true},
}};

// Runs "$@", closes at once when it succeeds, and otherwise keeps the window open with one
// line that says how the program ended, until Enter. Nothing from outside is part of it:
// the program and its arguments arrive as the positional parameters.
constexpr const char* kHoldScript =
    "\"$@\"\n"
    "status=$?\n"
    "[ \"$status\" -eq 0 ] && exit 0\n"
    "if [ \"$status\" -eq 126 ] || [ \"$status\" -eq 127 ]; then\n"
    "    how=\"could not be run (status $status)\"\n"
    "elif [ \"$status\" -gt 128 ]; then\n"
    "    how=\"was stopped by signal $((status - 128))\"\n"
    "else\n"
    "    how=\"ended with status $status\"\n"
    "fi\n"
    "printf '\\nPelmora %s. Press Enter to close this window.\\n' \"$how\"\n"
    "read -r answer\n";

constexpr const char* kShell = "/bin/sh";

std::string TrimBlanks(const std::string& text) {
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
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
// was found by when the table does not know that program. Nothing for a dangling link, a
// loop, or a terminal that would read the command as shell text.
std::optional<Terminal> UsableTerminal(const std::string& path, const TerminalForm& foundAs,
                                       const SystemView& system) {
    const std::optional<std::string> real = FollowLinks(path, system);
    if (!real || !system.isExecutableFile(*real)) {
        return std::nullopt;
    }
    const std::string name = FileName(*real);
    const TerminalForm* known = FormNamed(name);
    const TerminalForm& form = known != nullptr ? *known : foundAs;
    if (form.rereadsCommand) {
        return std::nullopt;
    }
    Terminal terminal{path, name, std::string(form.titleOption), {}};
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

std::optional<Terminal> UsersTerminal(const std::string& command, const SystemView& system) {
    const std::vector<std::string> words = SplitOnBlanks(command);
    if (words.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> program = FindProgram(words.front(), system);
    if (!program) {
        return std::nullopt;
    }
    // The user's words say how the command is given; only a shell re-reader is refused.
    std::optional<Terminal> terminal = UsableTerminal(*program, TerminalForm{}, system);
    if (!terminal) {
        return std::nullopt;
    }
    terminal->titleOption.clear();
    terminal->commandLead.assign(words.begin() + 1, words.end());
    return terminal;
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

std::optional<Terminal> FindTerminal(const SystemView& system) {
    const std::string chosen = TrimBlanks(system.environment(kTerminalVariable).value_or(""));
    if (chosen == "none") {
        return std::nullopt;
    }
    if (!chosen.empty()) {
        if (std::optional<Terminal> terminal = UsersTerminal(chosen, system)) {
            return terminal;
        }
    }
    return KnownTerminal(system);
}

LaunchCommand InTerminal(const Terminal& terminal, const LaunchCommand& console) {
    LaunchCommand wrapped{terminal.program, {}, console.windowTitle};
    std::vector<std::string>& arguments = wrapped.arguments;
    if (!terminal.titleOption.empty() && !console.windowTitle.empty()) {
        if (terminal.titleOption.back() == '=') {
            arguments.push_back(terminal.titleOption + console.windowTitle);
        } else {
            arguments.insert(arguments.end(), {terminal.titleOption, console.windowTitle});
        }
    }
    arguments.insert(arguments.end(), terminal.commandLead.begin(), terminal.commandLead.end());
    arguments.insert(arguments.end(), {kShell, "-c", kHoldScript, "sh", console.program});
    arguments.insert(arguments.end(), console.arguments.begin(), console.arguments.end());
    return wrapped;
}

std::string TerminalFailedMessage(const Terminal& terminal, int waitStatus) {
    std::string named = terminal.name;
    if (FileName(terminal.program) != terminal.name) {
        named += " (started as " + terminal.program + ")";
    }
    const std::string how =
        WIFSIGNALED(waitStatus)
            ? "was stopped by signal " + std::to_string(WTERMSIG(waitStatus))
            : "ended at once with status " + std::to_string(WEXITSTATUS(waitStatus));
    return "The terminal " + named + " " + how +
           ", so Pelmora could not be shown.\n\nChoose another terminal with the " +
           kTerminalVariable +
           " variable, or for the whole desktop with:\nupdate-alternatives --config "
           "x-terminal-emulator";
}

StartResult TerminalStarter::Start(const LaunchCommand& command) {
    const std::optional<Terminal> terminal = FindTerminal(system_);
    if (!terminal) {
        return direct_.Start(command);
    }
    return terminals_.StartTerminal(*terminal, InTerminal(*terminal, command));
}

}  // namespace pelmora
