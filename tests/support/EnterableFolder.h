#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// A folder that may be entered but not listed while this lives, as another user's home folder
// with mode 0711 is for us: here the folder is our own, so its owner loses the read permission
// too (mode 0311). The former mode comes back at the end, so that the folder can be removed.
// Root lists a folder whatever its mode, so tests of this skip as root.
class EnterableFolder {
public:
    explicit EnterableFolder(std::string hostPath) : path_(std::move(hostPath)) {
        struct stat status {};
        if (::stat(path_.c_str(), &status) != 0 || ::chmod(path_.c_str(), 0311) != 0)
            throw std::runtime_error("cannot take the read permission from " + path_);
        mode_ = status.st_mode & 07777;
    }
    ~EnterableFolder() { ::chmod(path_.c_str(), mode_); }
    EnterableFolder(const EnterableFolder&) = delete;
    EnterableFolder& operator=(const EnterableFolder&) = delete;

    // Why such a test cannot mean anything for the user running it, or empty when it can.
    static const char* whyMeaningless() {
        return ::geteuid() == 0 ? "root lists a folder whatever its mode; runs as an ordinary user"
                                : "";
    }

private:
    std::string path_;
    mode_t mode_ = 0755;
};
