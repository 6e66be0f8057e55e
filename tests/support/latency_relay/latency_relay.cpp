// A relay on 127.0.0.1 that hands every byte on after a fixed delay each way, as a slow link
// would: the test lane puts it in front of an sshd, so that an sshfs share answers each request
// a round trip later. Bytes keep their order; the link's throughput is left as it is.
//   veko74_latency_relay LISTEN_PORT TARGET_PORT DELAY_MS
// It prints "listening" once it takes connections, and serves until killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What one direction has read and not yet written, each piece with the time it is due.
struct Pending {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<Clock::time_point, std::string>> pieces;
    bool ended = false;
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void readInto(int from, Pending& pending, Clock::duration delay) {
    std::string buffer(65536, '\0');
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        const std::lock_guard lock(pending.mutex);
        if (got <= 0) {
            pending.ended = true;
            pending.arrived.notify_all();
            return;
        }
        pending.pieces.emplace_back(Clock::now() + delay,
                                    buffer.substr(0, static_cast<std::size_t>(got)));
        pending.arrived.notify_all();
    }
}

void writeFrom(Pending& pending, int to) {
    for (;;) {
        std::unique_lock lock(pending.mutex);
        pending.arrived.wait(lock, [&] { return !pending.pieces.empty() || pending.ended; });
        if (pending.pieces.empty()) {
            ::shutdown(to, SHUT_WR);
            return;
        }
        auto [due, bytes] = std::move(pending.pieces.front());
        pending.pieces.pop_front();
        lock.unlock();
        std::this_thread::sleep_until(due);
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t put = ::write(to, bytes.data() + sent, bytes.size() - sent);
            if (put <= 0) {
                ::shutdown(to, SHUT_RDWR);
                return;
            }
            sent += static_cast<std::size_t>(put);
        }
    }
}

void relay(int client, int targetPort, Clock::duration delay) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = loopback(targetPort);
    if (server < 0 ||
        ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto up = std::make_shared<Pending>();
    auto down = std::make_shared<Pending>();
    std::thread fromClient([=] { readInto(client, *up, delay); });
    std::thread fromServer([=] { readInto(server, *down, delay); });
    std::thread toServer([=] { writeFrom(*up, server); });
    std::thread toClient([=] { writeFrom(*down, client); });
    toServer.join();
    toClient.join();
    // Both ways are over: the readers see their ends and the sockets go.
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    fromClient.join();
    fromServer.join();
    ::close(client);
    ::close(server);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LISTEN_PORT TARGET_PORT DELAY_MS\n", argv[0]);
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const int targetPort = std::atoi(argv[2]);
    const auto delay = std::chrono::milliseconds(std::atoi(argv[3]));
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(listenPort);
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("veko74_latency_relay");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::thread([=] { relay(client, targetPort, delay); }).detach();
    }
}
