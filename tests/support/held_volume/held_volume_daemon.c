// A FUSE file system for the tests of media that answer slowly or not at all: it passes every
// request through to a folder, counts the requests it gets, and answers none while a test holds
// it. A test steers it through a control socket, one command a connection:
//   hold            every request from now on waits until release (those under way finish)
//   release         the waiting requests go on, and new ones are answered again
//   delay MICROS    each request waits this long before it is answered (a slow link)
//   count           the number of requests since the start or the last reset
//   counts          the same per kind of request, "NAME COUNT" a line
//   from TID        the number of those that the thread TID sent (a process's first thread has
//                   the process's number: a program's window thread)
//   reset           the counts start again from 0
// Every command is answered with one line: "ok", a number, or the per-kind lines, then "end".
//   veko74_held_volume SERVED-FOLDER CONTROL-SOCKET MOUNT-POINT [FUSE OPTIONS...]
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

enum Request {
    GETATTR,
    READLINK,
    MKDIR,
    UNLINK,
    RMDIR,
    SYMLINK,
    RENAME,
    LINK,
    CHMOD,
    CHOWN,
    TRUNCATE,
    OPEN,
    READ,
    WRITE,
    STATFS,
    FLUSH,
    RELEASE,
    FSYNC,
    OPENDIR,
    READDIR,
    RELEASEDIR,
    ACCESS,
    CREATE,
    UTIMENS,
    FALLOCATE,
    REQUEST_KINDS
};

static const char* const requestNames[REQUEST_KINDS] = {
    "getattr", "readlink", "mkdir",   "unlink",    "rmdir",   "symlink", "rename",
    "link",    "chmod",    "chown",   "truncate",  "open",    "read",    "write",
    "statfs",  "flush",    "release", "fsync",     "opendir", "readdir", "releasedir",
    "access",  "create",   "utimens", "fallocate",
};

static int served = -1;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t released = PTHREAD_COND_INITIALIZER;
static int held;
static long delayMicros;
static unsigned long counts[REQUEST_KINDS];

// The requests of each thread that sent any, as far as there is room.
enum { THREADS_KEPT = 1024 };
static struct {
    pid_t thread;
    unsigned long count;
} byThread[THREADS_KEPT];
static int threadsKept;

static void countThread(pid_t thread) {
    for (int i = 0; i < threadsKept; ++i)
        if (byThread[i].thread == thread) {
            ++byThread[i].count;
            return;
        }
    if (threadsKept < THREADS_KEPT) {
        byThread[threadsKept].thread = thread;
        byThread[threadsKept].count = 1;
        ++threadsKept;
    }
}

// Every request passes here first: it is counted even when it is then held.
static void enter(enum Request request) {
    const struct fuse_context* context = fuse_get_context();
    pthread_mutex_lock(&lock);
    ++counts[request];
    if (context)
        countThread(context->pid);
    while (held)
        pthread_cond_wait(&released, &lock);
    const long delay = delayMicros;
    pthread_mutex_unlock(&lock);
    if (delay > 0) {
        struct timespec pause = {delay / 1000000, (delay % 1000000) * 1000};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
}

// FUSE names paths from the mount's root ("/a/b"); the served folder takes them relative.
static const char* relative(const char* path) {
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

static int result(int outcome) {
    return outcome < 0 ? -errno : outcome;
}

static void* init(struct fuse_conn_info* connection, struct fuse_config* config) {
    (void)connection;
    // The files' own inode numbers, and nothing cached: every lookup and status the program asks
    // for reaches the daemon, as on a share that caches nothing, so the counts are its own.
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return NULL;
}

static int doGetattr(const char* path, struct stat* status, struct fuse_file_info* file) {
    enter(GETATTR);
    if (file)
        return result(fstat((int)file->fh, status));
    return result(fstatat(served, relative(path), status, AT_SYMLINK_NOFOLLOW));
}

static int doReadlink(const char* path, char* buffer, size_t size) {
    enter(READLINK);
    const ssize_t length = readlinkat(served, relative(path), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

static int doMkdir(const char* path, mode_t mode) {
    enter(MKDIR);
    return result(mkdirat(served, relative(path), mode));
}

static int doUnlink(const char* path) {
    enter(UNLINK);
    return result(unlinkat(served, relative(path), 0));
}

static int doRmdir(const char* path) {
    enter(RMDIR);
    return result(unlinkat(served, relative(path), AT_REMOVEDIR));
}

static int doSymlink(const char* target, const char* path) {
    enter(SYMLINK);
    return result(symlinkat(target, served, relative(path)));
}

static int doRename(const char* from, const char* to, unsigned int flags) {
    enter(RENAME);
    return result(renameat2(served, relative(from), served, relative(to), flags));
}

static int doLink(const char* from, const char* to) {
    enter(LINK);
    return result(linkat(served, relative(from), served, relative(to), 0));
}

static int doChmod(const char* path, mode_t mode, struct fuse_file_info* file) {
    enter(CHMOD);
    if (file)
        return result(fchmod((int)file->fh, mode));
    return result(fchmodat(served, relative(path), mode, 0));
}

static int doChown(const char* path, uid_t owner, gid_t group, struct fuse_file_info* file) {
    enter(CHOWN);
    if (file)
        return result(fchown((int)file->fh, owner, group));
    return result(fchownat(served, relative(path), owner, group, AT_SYMLINK_NOFOLLOW));
}

static int doTruncate(const char* path, off_t length, struct fuse_file_info* file) {
    enter(TRUNCATE);
    if (file)
        return result(ftruncate((int)file->fh, length));
    const int fd = openat(served, relative(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int outcome = result(ftruncate(fd, length));
    close(fd);
    return outcome;
}

static int doOpen(const char* path, struct fuse_file_info* file) {
    enter(OPEN);
    const int fd = openat(served, relative(path), file->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int doCreate(const char* path, mode_t mode, struct fuse_file_info* file) {
    enter(CREATE);
    const int fd = openat(served, relative(path), file->flags | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    file->fh = (uint64_t)fd;
    return 0;
}

static int doRead(const char* path, char* bytes, size_t size, off_t offset,
                  struct fuse_file_info* file) {
    (void)path;
    enter(READ);
    return result((int)pread((int)file->fh, bytes, size, offset));
}

static int doWrite(const char* path, const char* bytes, size_t size, off_t offset,
                   struct fuse_file_info* file) {
    (void)path;
    enter(WRITE);
    return result((int)pwrite((int)file->fh, bytes, size, offset));
}

static int doStatfs(const char* path, struct statvfs* volume) {
    (void)path;
    enter(STATFS);
    return result(fstatvfs(served, volume));
}

static int doFlush(const char* path, struct fuse_file_info* file) {
    (void)path;
    (void)file;
    enter(FLUSH);
    return 0;
}

static int doRelease(const char* path, struct fuse_file_info* file) {
    (void)path;
    enter(RELEASE);
    close((int)file->fh);
    return 0;
}

static int doFsync(const char* path, int dataOnly, struct fuse_file_info* file) {
    (void)path;
    enter(FSYNC);
    return result(dataOnly ? fdatasync((int)file->fh) : fsync((int)file->fh));
}

static int doOpendir(const char* path, struct fuse_file_info* file) {
    enter(OPENDIR);
    const int fd = openat(served, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        const int error = errno;
        close(fd);
        return -error;
    }
    file->fh = (uint64_t)(uintptr_t)folder;
    return 0;
}

// The whole folder in one answer: entries with their types, no status (the program asks for
// what it needs, and that is what is counted).
static int doReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                     struct fuse_file_info* file, enum fuse_readdir_flags flags) {
    (void)path;
    (void)offset;
    (void)flags;
    enter(READDIR);
    DIR* folder = (DIR*)(uintptr_t)file->fh;
    rewinddir(folder);
    errno = 0;
    for (struct dirent* entry = readdir(folder); entry; entry = readdir(folder)) {
        struct stat status;
        memset(&status, 0, sizeof status);
        status.st_ino = entry->d_ino;
        status.st_mode = (mode_t)(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, 0, 0))
            break;
    }
    return -errno;
}

static int doReleasedir(const char* path, struct fuse_file_info* file) {
    (void)path;
    enter(RELEASEDIR);
    closedir((DIR*)(uintptr_t)file->fh);
    return 0;
}

static int doAccess(const char* path, int mode) {
    enter(ACCESS);
    return result(faccessat(served, relative(path), mode, 0));
}

static int doUtimens(const char* path, const struct timespec times[2],
                     struct fuse_file_info* file) {
    enter(UTIMENS);
    if (file)
        return result(futimens((int)file->fh, times));
    return result(utimensat(served, relative(path), times, AT_SYMLINK_NOFOLLOW));
}

static int doFallocate(const char* path, int mode, off_t offset, off_t length,
                       struct fuse_file_info* file) {
    (void)path;
    enter(FALLOCATE);
    return result(fallocate((int)file->fh, mode, offset, length));
}

static const struct fuse_operations operations = {
    .init = init,
    .getattr = doGetattr,
    .readlink = doReadlink,
    .mkdir = doMkdir,
    .unlink = doUnlink,
    .rmdir = doRmdir,
    .symlink = doSymlink,
    .rename = doRename,
    .link = doLink,
    .chmod = doChmod,
    .chown = doChown,
    .truncate = doTruncate,
    .open = doOpen,
    .read = doRead,
    .write = doWrite,
    .statfs = doStatfs,
    .flush = doFlush,
    .release = doRelease,
    .fsync = doFsync,
    .opendir = doOpendir,
    .readdir = doReaddir,
    .releasedir = doReleasedir,
    .access = doAccess,
    .create = doCreate,
    .utimens = doUtimens,
    .fallocate = doFallocate,
};

// One command of a test, answered on the same connection.
static void serve(int connection) {
    char command[64] = {0};
    size_t got = 0;
    while (got < sizeof command - 1) {
        const ssize_t n = read(connection, command + got, sizeof command - 1 - got);
        if (n <= 0)
            break;
        got += (size_t)n;
        if (memchr(command, '\n', got))
            break;
    }
    command[strcspn(command, "\n")] = '\0';
    char answer[2048] = "ok\n";
    pthread_mutex_lock(&lock);
    if (strcmp(command, "hold") == 0) {
        held = 1;
    } else if (strcmp(command, "release") == 0) {
        held = 0;
        pthread_cond_broadcast(&released);
    } else if (strncmp(command, "delay ", 6) == 0) {
        delayMicros = atol(command + 6);
    } else if (strcmp(command, "reset") == 0) {
        memset(counts, 0, sizeof counts);
        threadsKept = 0;
    } else if (strncmp(command, "from ", 5) == 0) {
        const pid_t thread = (pid_t)atol(command + 5);
        unsigned long count = 0;
        for (int i = 0; i < threadsKept; ++i)
            if (byThread[i].thread == thread)
                count = byThread[i].count;
        snprintf(answer, sizeof answer, "%lu\n", count);
    } else if (strcmp(command, "count") == 0) {
        unsigned long total = 0;
        for (int kind = 0; kind < REQUEST_KINDS; ++kind)
            total += counts[kind];
        snprintf(answer, sizeof answer, "%lu\n", total);
    } else if (strcmp(command, "counts") == 0) {
        size_t used = 0;
        for (int kind = 0; kind < REQUEST_KINDS; ++kind)
            if (counts[kind] > 0)
                used += (size_t)snprintf(answer + used, sizeof answer - used, "%s %lu\n",
                                         requestNames[kind], counts[kind]);
        snprintf(answer + used, sizeof answer - used, "end\n");
    } else {
        snprintf(answer, sizeof answer, "unknown command\n");
    }
    pthread_mutex_unlock(&lock);
    (void)!write(connection, answer, strlen(answer));
}

static void* control(void* listening) {
    for (;;) {
        const int connection = accept4(*(int*)listening, NULL, NULL, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return NULL;
        }
        serve(connection);
        close(connection);
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s SERVED-FOLDER CONTROL-SOCKET MOUNT-POINT [FUSE OPTIONS...]\n",
                argv[0]);
        return 2;
    }
    served = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (served < 0) {
        perror(argv[1]);
        return 1;
    }
    static int listening;
    listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (listening < 0 || strlen(argv[2]) >= sizeof address.sun_path) {
        fprintf(stderr, "%s: cannot make the control socket\n", argv[2]);
        return 1;
    }
    strcpy(address.sun_path, argv[2]);
    unlink(argv[2]);
    if (bind(listening, (struct sockaddr*)&address, sizeof address) != 0 ||
        listen(listening, 8) != 0) {
        perror(argv[2]);
        return 1;
    }
    pthread_t controller;
    if (pthread_create(&controller, NULL, control, &listening) != 0) {
        fprintf(stderr, "cannot start the control thread\n");
        return 1;
    }
    // fuse_main takes the mount point and the options; the daemon stays in the foreground so
    // that whoever started it can end it.
    char* fuseArguments[64];
    int count = 0;
    fuseArguments[count++] = argv[0];
    fuseArguments[count++] = "-f";
    for (int i = 3; i < argc && count < 63; ++i)
        fuseArguments[count++] = argv[i];
    fuseArguments[count] = NULL;
    const int status = fuse_main(count, fuseArguments, &operations, NULL);
    unlink(argv[2]);
    return status;
}
