#pragma once

#include "fileops/ExecuteFile.h"
#include "fileops/Launcher.h"
#include "platform/Seam.h"

#include <cstdint>
#include <string>
#include <vector>

// For as long as it lives, takes note of every launch and passes it on to the launcher that
// was in place before, so a test sees at once what was asked and whether it started; the
// former launcher is back once it goes, on every path.
class LaunchRecorder : public Launcher {
public:
    // One launch as asked, with the result the launcher behind gave.
    struct Launch {
        std::string file;
        std::string parameters;
        std::string directory;
        std::int16_t showCommand;
        int result;
        // Above 32: something was started.
        bool Started() const { return result > 32; }
    };

    LaunchRecorder() = default;
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    int Execute(std::string_view file, std::string_view parameters, std::string_view directory,
                std::int16_t showCommand) override {
        const int result = previous_.Execute(file, parameters, directory, showCommand);
        launches_.push_back({std::string(file), std::string(parameters), std::string(directory),
                             showCommand, result});
        return result;
    }

    // Every launch in the order asked.
    const std::vector<Launch>& Launches() const { return launches_; }

    void Clear() { launches_.clear(); }

private:
    Launcher& previous_ = launcherSeam.get();
    const platform::SeamGuard<Launcher> inPlace_{launcherSeam, *this};
    std::vector<Launch> launches_;
};
