#include "core/Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace pelmora {
namespace {

// How one terminal takes a title and a command given as separate arguments.
struct TerminalForm {
    std::string_view name;
    std::string_view titleOption;  // "" when it has none; ending in "=" when joined to it
    std::string_view commandLead;  // "" when the command simply follows
};

// Searched in this order after the user's own variable. x-terminal-emulator is Debian's
// choice, and Debian asks every terminal behind it to take "-T title" and "-e command ...".
constexpr std::array<TerminalForm, 10> kTerminals{{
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

std::vector<std::string> SplitOnBlanks(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> split;
    for (std::string word; words >> word;) {
        split.push_back(word);
    }
    return split;
}

std::optional<std::string> FindOnPath(const std::string& name, const SystemView& system) {
    const std::string path = system.environment("PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        // An empty PATH entry is the current folder, which a desktop program never searches.
        if (end > start) {
            const std::string candidate = path.substr(start, end - start) + "/" + name;
            if (system.isExecutableFile(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<Terminal> UsersTerminal(const std::string& command, const SystemView& system) {
    std::vector<std::string> words = SplitOnBlanks(command);
    if (words.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> program = FindProgram(words.front(), system);
    if (!program) {
        return std::nullopt;
    }
    words.erase(words.begin());
    return Terminal{*program, "", std::move(words)};
}

std::optional<Terminal> KnownTerminal(const SystemView& system) {
    for (const TerminalForm& form : kTerminals) {
        if (std::optional<std::string> program = FindOnPath(std::string(form.name), system)) {
            Terminal terminal{std::move(*program), std::string(form.titleOption), {}};
            if (!form.commandLead.empty()) {
                terminal.commandLead.emplace_back(form.commandLead);
            }
            return terminal;
        }
    }
    return std::nullopt;
}

}  // namespace

SystemView RealSystem() {
    return {
        [](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) {
            struct stat status {};
            return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                   access(path.c_str(), X_OK) == 0;
        },
    };
}

std::optional<std::string> FindProgram(const std::string& name, const SystemView& system) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return system.isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    return FindOnPath(name, system);
}

std::optional<Terminal> FindTerminal(const SystemView& system) {
    const std::string chosen = system.environment(kTerminalVariable).value_or("");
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

StartResult TerminalStarter::Start(const LaunchCommand& command) {
    // The terminal itself would start whatever the program is, so check the program first.
    const std::optional<std::string> program = FindProgram(command.program, system_);
    if (!program) {
        return StartResult::NotFound;
    }
    const std::optional<Terminal> terminal = FindTerminal(system_);
    if (!terminal) {
        return starter_.Start(command);
    }
    LaunchCommand found = command;
    found.program = *program;
    return starter_.Start(InTerminal(*terminal, found));
}

}  // namespace pelmora
