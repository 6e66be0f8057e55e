// Preloaded into the program by the journeys that need a copy of several seconds: reads of a
// large regular file (256 MiB or more, such as a sparse source) wait a while each, as a slow
// medium would, so that a copy of a source small enough for any test machine's disk lasts most
// of a minute. Every other read (fonts, settings, small files) is the host's own.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace {

using Read = ssize_t (*)(int, void*, size_t);

constexpr off_t Large = off_t{256} << 20;
// The program reads half a MiB at a time: about 12 MiB a second.
constexpr long PausePerRead = 40'000'000; // nanoseconds

Read hostRead() {
    static const Read read = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    return read;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    struct stat status {};
    if (count >= 65536 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size >= Large) {
        const timespec pause{0, PausePerRead};
        ::nanosleep(&pause, nullptr);
    }
    return hostRead()(fd, buffer, count);
}
