// Pelmora is a console program: it runs in a terminal window, found on PATH as listed here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "core/PelmoraLoaderModule.h"
#include "core/System.h"

namespace pelmora {

// The environment variable that names the user's terminal command, or "none" for no terminal.
inline constexpr const char* kTerminalVariable = "PELMORA_LOADER_TERMINAL";

// A terminal command: its program, found, and how it takes a window title and a command.
struct Terminal {
    std::string program;
    std::string name;                      // the real terminal's file name, for messages
    std::string titleOption;               // "" when it takes none; ending in "=" when joined
    std::vector<std::string> commandLead;  // the options before the command and its arguments
    // It joins the words of its command and reads them again as shell text, so it is given
    // one word: a script file that holds the command.
    bool needsScriptFile = false;

    friend bool operator==(const Terminal&, const Terminal&) = default;
};

// The terminal to run Pelmora in, and what the user must be told about the choice.
struct TerminalChoice {
    std::optional<Terminal> terminal;
    std::string unusableChoice;  // the user's variable names nothing that can run: why
};

// The terminal to run Pelmora in: the user's variable, then xdg-terminal-exec, Debian's
// x-terminal-emulator, then the known terminals. No terminal when there is none, or the
// variable says "none".
TerminalChoice FindTerminal(const SystemView& system);

// The terminal running the console command through a fixed sh script, which closes the
// window when the command succeeds and otherwise says how it ended and waits for Enter.
LaunchCommand InTerminal(const Terminal& terminal, const LaunchCommand& console);

// The same for a terminal that needs a script file: its one word is the script, at a path
// that is a single word to a shell (IsOneShellWord).
LaunchCommand InTerminalByScript(const Terminal& terminal, const LaunchCommand& console,
                                 const std::string& script);

// The script file's text: it removes itself and its folder as it starts, sets the console
// command as its positional parameters, each single-quoted, and then holds the window as
// InTerminal's script does. Nothing of a path is ever read as a command.
std::string ScriptFileText(const LaunchCommand& console, const std::string& script,
                           const std::string& folder);

// Removes a script file's folder with all in it: the script removes it as it starts, so this
// is for a terminal that never ran it. Nothing for an empty name.
void RemoveScriptFolder(const std::string& folder);

// Whether a shell reads the text as one word that is the text itself.
bool IsOneShellWord(const std::string& text);

// What the user is told when a terminal ended at once with this wait status.
std::string TerminalFailedMessage(const Terminal& terminal, int waitStatus);

// Starts terminal commands; the real one also watches each terminal for a moment and tells
// the user when it fails at once. `scriptFolder`, when not empty, holds the command's script
// file: it is the launcher's to remove when the terminal fails at once.
class TerminalLauncher {
  public:
    virtual ~TerminalLauncher() = default;
    virtual StartResult StartTerminal(const Terminal& terminal, const LaunchCommand& command,
                                      const std::string& scriptFolder) = 0;
    // Waits until every terminal started here has had its watch; whether one of them failed
    // at once (and was told).
    virtual bool AwaitWatches() = 0;
};

// Starts a console program in a terminal window, or directly when there is no terminal. The
// program comes as the launch decision found it, so that no terminal opens for a program
// that cannot run. A terminal variable that names nothing runnable is told through `tell`.
class TerminalStarter : public ProgramStarter {
  public:
    TerminalStarter(ProgramStarter& direct, TerminalLauncher& terminals, SystemView system,
                    std::function<void(const std::string&)> tell)
        : direct_(direct),
          terminals_(terminals),
          system_(std::move(system)),
          tell_(std::move(tell)) {}
    StartResult Start(const LaunchCommand& command) override;

  private:
    StartResult StartByScript(const Terminal& terminal, const LaunchCommand& command);

    ProgramStarter& direct_;
    TerminalLauncher& terminals_;
    SystemView system_;
    std::function<void(const std::string&)> tell_;
};

}  // namespace pelmora
