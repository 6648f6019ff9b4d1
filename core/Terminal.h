// Pelmora is a console program: it runs in a terminal window, found on PATH as listed here.
#pragma once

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

    friend bool operator==(const Terminal&, const Terminal&) = default;
};

// The terminal to run Pelmora in: the user's variable, then xdg-terminal-exec, Debian's
// x-terminal-emulator, then the known terminals. A terminal that would read the command as
// shell text is passed over. Nothing when there is none, or "none".
std::optional<Terminal> FindTerminal(const SystemView& system);

// The terminal running the console command through a fixed sh script, which closes the
// window when the command succeeds and otherwise says how it ended and waits for Enter.
LaunchCommand InTerminal(const Terminal& terminal, const LaunchCommand& console);

// What the user is told when a terminal ended at once with this wait status.
std::string TerminalFailedMessage(const Terminal& terminal, int waitStatus);

// Starts terminal commands; the real one also watches each terminal for a moment and tells
// the user when it fails at once.
class TerminalLauncher {
  public:
    virtual ~TerminalLauncher() = default;
    virtual StartResult StartTerminal(const Terminal& terminal, const LaunchCommand& command) = 0;
};

// Starts a console program in a terminal window, or directly when there is no terminal. The
// program comes as the launch decision found it, so that no terminal opens for a program
// that cannot run.
class TerminalStarter : public ProgramStarter {
  public:
    TerminalStarter(ProgramStarter& direct, TerminalLauncher& terminals, SystemView system)
        : direct_(direct), terminals_(terminals), system_(std::move(system)) {}
    StartResult Start(const LaunchCommand& command) override;

  private:
    ProgramStarter& direct_;
    TerminalLauncher& terminals_;
    SystemView system_;
};

}  // namespace pelmora
