// Preloaded into the program by the journeys that hold it at a moment of a write, as a tester
// does with SIGSTOP: the first write to a file named VEKO74_HOLD_AT_WRITE_TO (names parted by
// ":"; one that ends in "*" is a start of names, such as the program's temporaries'; the first
// after
// that file's first fsync when VEKO74_HOLD_AFTER_SYNC is set) stops the whole program once the
// write is done, and the journey continues it with SIGCONT. Every call is the host's own.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);
using Sync = int (*)(int);

std::atomic<bool> synced{false};
std::atomic<bool> held{false};

// Whether the descriptor is open on a file of the name the journey gave.
bool isHeldFile(int fd) {
    const char* wanted = std::getenv("VEKO74_HOLD_AT_WRITE_TO");
    if (!wanted || !*wanted)
        return false;
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    std::string_view patterns = wanted;
    while (!patterns.empty()) {
        const auto colon = patterns.find(':');
        const std::string_view pattern = patterns.substr(0, colon);
        patterns.remove_prefix(colon == std::string_view::npos ? patterns.size() : colon + 1);
        if (pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1))
                                   : name == pattern)
            return true;
    }
    return false;
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const Write hostWrite = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const ssize_t written = hostWrite(fd, bytes, count);
    const bool afterSync = std::getenv("VEKO74_HOLD_AFTER_SYNC") != nullptr;
    // Sent to this thread, which so stops before it returns: sent to the process, the signal
    // woke the main thread alone, and a loaded host let this one write on, even close the file,
    // before that thread stopped the others.
    if (written > 0 && !held && (!afterSync || synced) && isHeldFile(fd) && !held.exchange(true))
        ::raise(SIGSTOP);
    return written;
}

extern "C" int fsync(int fd) {
    static const Sync hostSync = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
    const int result = hostSync(fd);
    if (isHeldFile(fd))
        synced = true;
    return result;
}
