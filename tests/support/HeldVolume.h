#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <string>

// The test file system (tests/support/held_volume) mounted at a folder, passing every request
// through to another folder. A test can hold its answers (every request then waits until it
// releases them), slow each one down, and read how many requests it got. The volume is
// unmounted and its daemon ended with the object, whatever was held; should the test program
// die, the daemon is killed with it, so nothing is left waiting.
class HeldVolume {
public:
    // Where the media lane lets a test mount one: /media/USER/HELD in a mount namespace of the
    // run's own (scripts/with-test-media.sh, the "held" medium); otherwise why not (the text
    // for GTEST_SKIP).
    static std::expected<std::string, std::string> laneMountPoint();

    // Mounts the volume, serving the folder, and waits until it answers; or why it could not.
    static std::expected<HeldVolume, std::string> mount(const std::string& servedFolder,
                                                        const std::string& mountPoint);

    HeldVolume(HeldVolume&& other) noexcept;
    HeldVolume& operator=(HeldVolume&&) = delete;
    HeldVolume(const HeldVolume&) = delete;
    HeldVolume& operator=(const HeldVolume&) = delete;
    ~HeldVolume();

    const std::string& mountPoint() const { return mountPoint_; }

    // From now on no request is answered until release().
    void hold();
    void release();
    // Each request is answered only after this pause, as across a slow link.
    void delayEachRequest(std::chrono::microseconds pause);
    // The requests the volume got since it was mounted or the counts were reset.
    unsigned long requests();
    // Those of them that one thread sent; a process's first thread (its window's, in the
    // program) has the process's own number.
    unsigned long requestsFrom(pid_t thread);
    // The same by kind, a "NAME COUNT" line for each kind it got.
    std::string requestsByKind();
    void resetCounts();

private:
    HeldVolume() = default;
    std::string command(const std::string& line);

    std::string mountPoint_;
    std::string controlFolder_; // the daemon's socket and its log
    int daemon_ = -1;           // its process id
};
