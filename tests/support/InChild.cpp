/*
 * Carries the body's text from the child to the parent through a pipe; the child leaves by _exit,
 * so inherited exit handlers do not run in it.
 */
#include "support/InChild.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

std::string inChild(const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "SKIP no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "SKIP no child";
    if (child == 0) {
        ::close(pipe[0]);
        std::string said;
        // A new namespace can still propagate mounts to the old one until its whole tree is made
        // private.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            said = "SKIP no mount namespace of its own";
        else
            said = body();
        static_cast<void>(::write(pipe[1], said.data(), said.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string said;
    char chunk[256];
    // Read to the end before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the child did not end by itself";
    return said;
}
