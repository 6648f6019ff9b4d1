// Records every start instead of starting anything, and answers with a chosen result.
#pragma once

#include <vector>

#include "core/Launching.h"
#include "core/Terminal.h"

namespace pelmora::testing_fakes {

class FakeProgramStarter : public ProgramStarter {
  public:
    StartResult Start(const LaunchCommand& command) override {
        started.push_back(command);
        return result;
    }

    StartResult result = StartResult::Started;
    std::vector<LaunchCommand> started;
};

// Records every terminal start with the terminal it was for.
class FakeTerminalLauncher : public TerminalLauncher {
  public:
    StartResult StartTerminal(const Terminal& terminal, const LaunchCommand& command,
                              const std::string& scriptFolder) override {
        terminals.push_back(terminal);
        started.push_back(command);
        scriptFolders.push_back(scriptFolder);
        return result;
    }
    bool AwaitWatches() override { return failedAtOnce; }

    StartResult result = StartResult::Started;
    bool failedAtOnce = false;
    std::vector<Terminal> terminals;
    std::vector<LaunchCommand> started;
    std::vector<std::string> scriptFolders;
};

}  // namespace pelmora::testing_fakes
