#pragma once

#include "support/FaultInjectingFileServices.h"

#include <functional>
#include <string>
#include <string_view>

// Runs an operation under every single failure of the file services: first with none, then for
// N = 1, 2, 3, … and each InjectedFault with call N failing, until a run makes fewer than N
// calls. Before every run `prepare` makes the files and the window afresh (nothing counted);
// after it `check` names the invariant that broke, or gives "" when all hold. Prints one line
// with the number of failure points tried. Gives "" when every run kept every invariant, else
// the first run that broke one: "call N failing as <fault>, <the call>: <what broke>".
class FaultSweep {
public:
    FaultSweep(FaultInjectingFileServices& services, std::string operation)
        : services_(services), operation_(std::move(operation)) {}

    std::string run(const std::function<void()>& prepare, const std::function<void()>& operation,
                    const std::function<std::string()>& check);

    // The runs in which a call was made to fail, in the last run().
    int failurePointsTried() const { return tried_; }

private:
    FaultInjectingFileServices& services_;
    std::string operation_;
    int tried_ = 0;
};
