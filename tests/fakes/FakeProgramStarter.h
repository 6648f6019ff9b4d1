// Records every start instead of starting anything, and answers with a chosen result.
#pragma once

#include <vector>

#include "core/Launching.h"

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

}  // namespace pelmora::testing_fakes
