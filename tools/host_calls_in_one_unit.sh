#!/usr/bin/env bash
# Fails when an object other than HostCalls' calls the host itself: every host call is made in
# the platform's HostCalls.cpp, so that there is one place to read, wrap and play them, and no
# layer above the platform calls the host at all. Arguments: a layer's object files. The names are the C library's, with the checked forms
# that _FORTIFY_SOURCE builds call instead. The C++ standard library (threads, clocks, streams) is
# not the host in this sense and is not looked at.
set -euo pipefail
host_calls='open|open64|openat|openat64|creat|close|read|write|pread|pread64|pwrite|pwrite64|readv|writev|lseek|lseek64|stat|stat64|fstat|fstat64|lstat|lstat64|fstatat|fstatat64|statx|statvfs|fstatvfs|realpath|opendir|fdopendir|readdir|readdir64|closedir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|readlink|readlinkat|mkdir|mkdirat|rmdir|ftruncate|ftruncate64|truncate|truncate64|fsync|fdatasync|fchmod|fchmodat|chmod|fchown|fchownat|chown|lchown|utimensat|futimens|utimes|access|faccessat|umask|mkstemp|mkstemp64|mkostemp|mkostemp64|mkdtemp|fcntl|fcntl64|ioctl|fallocate|fallocate64|posix_fallocate|getrlimit|getrlimit64|setrlimit|getpid|geteuid|getegid|getuid|getgid|getcwd|chdir|fchdir|getenv|secure_getenv|setenv|pipe|pipe2|fork|vfork|setsid|dup|dup2|dup3|execv|execve|execvp|execl|posix_spawn|posix_spawnp|_exit|waitpid|wait|sigaction|sigprocmask|sigemptyset|raise|kill|localtime_r|localtime|mount|umount|setmntent|getmntent|time|clock_gettime|fopen|fopen64|fdopen|signal|sigaddset|sigfillset|pthread_sigmask|getpwuid|getpwuid_r|getpwnam|getpwnam_r|statfs|fstatfs|scandir|mmap|munmap|__open_2|__open64_2|__openat_2|__openat64_2|__read_chk|__pread_chk|__pread64_chk|__realpath_chk|__getcwd_chk|__readlink_chk|__readlinkat_chk'
status=0
for object in "$@"; do
  case "$object" in */HostCalls.cpp.o) continue ;; esac
  calls=$(nm -u "$object" | awk '{print $NF}' | sed 's/@.*//' | grep -xE "$host_calls" | sort -u | tr '\n' ' ' || true)
  if [ -n "$calls" ]; then
    echo "${object##*/}: calls the host directly (${calls% }); only the platform's HostCalls calls the host" >&2
    status=1
  fi
done
exit "$status"
