// Start-up beside a bare Qt window and beside that window with one line of text: each program is
// started in turn on an Xvfb of its own, in the same folder of 20 files and the same environment,
// and timed from just before exec to its window being mapped and to the first time it draws into
// that window (the window visible, its contents painted); its peak resident memory is read once
// it has run on for a while. Prints every round, the medians and their ratios to the bare window,
// the time ratios last.
//
//   startup_bench [--rounds N] [--program PATH] [--bare PATH] [--text PATH] [--settle MS]
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(1);
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A child in a process group of its own, ended with its group and reaped when the guard goes.
class Child {
public:
    Child() = default;
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child& operator=(Child&& other) noexcept {
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~Child() { stop(); }

    // Ends the group with SIGTERM and gives the child's peak resident memory in KiB.
    long stop() {
        if (pid_ <= 0)
            return 0;
        ::kill(-pid_, SIGTERM);
        int status = 0;
        rusage usage{};
        while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return usage.ru_maxrss;
    }

    bool hasEnded() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ <= 0;
    }

private:
    pid_t pid_ = -1;
};

pid_t startChild(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                 const std::string& directory, const std::string& log, int descriptorForThree) {
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::setpgid(0, 0);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (descriptorForThree >= 0)
            ::dup2(descriptorForThree, 3);
        if (arguments[0].find('/') == std::string::npos)
            ::execvpe(argv[0], argv.data(), envp.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    return pid;
}

// An Xvfb of 1024 x 768 x 24 at 96 dpi, as the end-to-end tests use, and its display name.
struct Server {
    Child process;
    std::string display;
};

void startServer(Server& server, const std::string& log) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        fail("pipe");
    server.process = Child(startChild({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                                       "-dpi", "96", "-nolisten", "tcp", "-noreset"},
                                      {"PATH=/usr/local/bin:/usr/bin:/bin"}, "/", log, ready[1]));
    ::close(ready[1]);
    std::string number;
    while (number.find('\n') == std::string::npos) {
        pollfd wait{ready[0], POLLIN, 0};
        if (::poll(&wait, 1, 30000) <= 0)
            fail("Xvfb did not report a display (see " + log + ")");
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
            fail("Xvfb ended (see " + log + ")");
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    server.display = ":" + number.substr(0, number.find('\n'));
}

// The two requests of the DAMAGE extension needed here, sent by hand so that the benchmark needs
// nothing beyond the core xcb library.
xcb_extension_t damageExtension = {"DAMAGE", 0};

struct DamageNotify {
    std::uint8_t responseType;
    std::uint8_t level;
    std::uint16_t sequence;
    std::uint32_t drawable;
    std::uint32_t damage;
    std::uint32_t timestamp;
    std::int16_t x, y;
    std::uint16_t width, height;
    std::int16_t geometryX, geometryY;
    std::uint16_t geometryWidth, geometryHeight;
};

unsigned sendDamageRequest(xcb_connection_t* connection, std::uint8_t opcode, void* body,
                           std::size_t size, bool hasReply) {
    iovec parts[4];
    parts[2].iov_base = body;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = (-size) & 3;
    xcb_protocol_request_t request{2, &damageExtension, opcode, std::uint8_t(hasReply ? 0 : 1)};
    return xcb_send_request(connection, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &request);
}

void negotiateDamage(xcb_connection_t* connection) {
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t clientMajor, clientMinor;
    } query{0, 0, 0, 1, 1};
    const unsigned sequence = sendDamageRequest(connection, 0, &query, sizeof query, true);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(connection, sequence, &error);
    if (!reply)
        fail("the display refuses the DAMAGE extension");
    std::free(reply);
}

// Reports every drawing into the window from now on.
void watchDrawing(xcb_connection_t* connection, xcb_window_t window) {
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t damage, drawable;
        std::uint8_t level, pad[3];
    } create{0, 0, 0, xcb_generate_id(connection), window, 0 /* raw rectangles */, {}};
    sendDamageRequest(connection, 1, &create, sizeof create, false);
}

struct Round {
    double mapped = 0;  // ms from exec to the window being mapped
    double painted = 0; // ms from exec to the first drawing into it after the map
    double peakMiB = 0;
};

struct Setting {
    std::string folder, home, runtime, logs;
    int settleMilliseconds = 500;
    bool verbose = false;
};

Round measure(const std::string& executable, const Setting& setting) {
    Server server;
    startServer(server, setting.logs + "/xvfb.log");
    xcb_connection_t* connection = xcb_connect(server.display.c_str(), nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot reach " + server.display);
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(connection, &damageExtension);
    if (!damage || !damage->present)
        fail("the display has no DAMAGE extension");
    negotiateDamage(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const std::vector<std::string> environment = {"DISPLAY=" + server.display,
                                                  "HOME=" + setting.home,
                                                  "XDG_RUNTIME_DIR=" + setting.runtime,
                                                  "PATH=/usr/local/bin:/usr/bin:/bin",
                                                  "LANG=C.UTF-8",
                                                  "QT_QPA_PLATFORM=xcb"};
    const std::string name = std::filesystem::path(executable).filename();
    const Clock::time_point start = Clock::now();
    Child program(startChild({executable}, environment, setting.folder,
                             setting.logs + "/" + name + ".log", -1));

    Round round;
    xcb_window_t shown = XCB_NONE;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (round.painted == 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                fail("lost the display");
            if (Clock::now() > deadline || program.hasEnded())
                fail(name + " showed no window (see " + setting.logs + ")");
            pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        const Clock::time_point now = Clock::now();
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // Watched from its creation, so no drawing can come before the watch.
            if (created->parent == root)
                watchDrawing(connection, created->window);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY) {
            auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (shown == XCB_NONE && mapped->event == root && !mapped->override_redirect) {
                shown = mapped->window;
                round.mapped = millisecondsBetween(start, now);
            }
        } else if (type == damage->first_event) {
            auto* drawn = reinterpret_cast<DamageNotify*>(event);
            if (setting.verbose)
                std::printf("  %8.2f ms damage on %x: %dx%d at %d,%d (shown %x)\n",
                            millisecondsBetween(start, now), drawn->drawable, drawn->width,
                            drawn->height, drawn->x, drawn->y, shown);
            if (shown != XCB_NONE && drawn->drawable == shown)
                round.painted = millisecondsBetween(start, now);
        }
        std::free(event);
    }
    // Whatever the program does once its window is up counts towards its peak too.
    std::this_thread::sleep_for(std::chrono::milliseconds(setting.settleMilliseconds));
    if (program.hasEnded())
        fail(name + " ended by itself (see " + setting.logs + ")");
    round.peakMiB = static_cast<double>(program.stop()) / 1024.0;
    xcb_disconnect(connection);
    return round;
}

std::string makeSetting(Setting& setting) {
    char pattern[] = "/tmp/v7suXXXXXX";
    if (!::mkdtemp(pattern))
        fail("mkdtemp");
    const std::string top = pattern;
    setting.folder = top + "/files";
    setting.home = top + "/home";
    setting.runtime = top + "/runtime";
    setting.logs = top + "/logs";
    for (const std::string& folder : {setting.folder, setting.home, setting.runtime, setting.logs})
        if (::mkdir(folder.c_str(), 0700) != 0)
            fail("mkdir " + folder);
    // Twenty files, as a folder of documents holds them: 8.3 names and long names.
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, i % 2 ? "/MEMO%02d.TXT" : "/Letter to a friend %02d.txt",
                      i);
        const int fd = ::open((setting.folder + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0 || ::write(fd, "text\n", 5) != 5)
            fail("cannot make the folder's files");
        ::close(fd);
    }
    return top;
}

} // namespace

int main(int argc, char** argv) {
    // The bare window is the yardstick; the text window shows what a single line of text costs.
    std::vector<std::string> programs = {BARE_WINDOW_PATH, TEXT_WINDOW_PATH, PROGRAM_PATH};
    int rounds = 11;
    Setting setting;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--verbose") {
            setting.verbose = true;
            continue;
        }
        if (option == "--rounds")
            rounds = std::max(1, std::atoi(value));
        else if (option == "--program")
            programs[2] = value;
        else if (option == "--bare")
            programs[0] = value;
        else if (option == "--text")
            programs[1] = value;
        else if (option == "--settle")
            setting.settleMilliseconds = std::max(0, std::atoi(value));
        else
            fail("unknown option " + option);
        ++i;
    }
    ::signal(SIGPIPE, SIG_IGN);
    const std::string top = makeSetting(setting);
    const std::size_t count = programs.size();

    // One round of each first, uncounted, so that all find the same caches warm.
    for (const std::string& program : programs)
        measure(program, setting);

    std::vector<std::vector<Round>> runs(count);
    std::printf("%6s %27s %27s %27s\n", "round", "bare: paint  map ms   MiB",
                "text: paint  map ms   MiB", "prog: paint  map ms   MiB");
    for (int round = 0; round < rounds; ++round) {
        // Turning the order round by round keeps a drift of the machine from favouring any.
        for (std::size_t turn = 0; turn < count; ++turn) {
            const std::size_t which = (turn + static_cast<std::size_t>(round)) % count;
            runs[which].push_back(measure(programs[which], setting));
        }
        std::printf("%6d", round + 1);
        for (const std::vector<Round>& run : runs)
            std::printf(" %11.1f %8.1f %6.1f", run.back().painted, run.back().mapped,
                        run.back().peakMiB);
        std::printf("\n");
    }
    auto medianOf = [](const std::vector<Round>& of, double Round::*field) {
        std::vector<double> values;
        for (const Round& run : of)
            values.push_back(run.*field);
        return median(values);
    };
    const std::string name = std::filesystem::path(programs[2]).filename();
    std::printf("\nmedians of %d rounds        %11s %11s %11s %8s %8s\n", rounds, "bare window",
                "text window", name.c_str(), "ratio", "text");
    const struct {
        const char* what;
        double Round::*field;
    } lines[] = {{"exec to window mapped, ms", &Round::mapped},
                 {"peak resident memory, MiB", &Round::peakMiB},
                 {"exec to window painted, ms", &Round::painted}};
    // Both ratios are to the bare window: the program's, then the text window's.
    for (const auto& line : lines) {
        const double bare = medianOf(runs[0], line.field), text = medianOf(runs[1], line.field),
                     program = medianOf(runs[2], line.field);
        std::printf("%-27s %11.1f %11.1f %11.1f %8.2f %8.2f\n", line.what, bare, text, program,
                    program / bare, text / bare);
    }
    std::error_code ignored;
    std::filesystem::remove_all(top, ignored);
    return 0;
}
