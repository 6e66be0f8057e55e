/*
 * Builds a real directory tree for a test through std::filesystem and POSIX calls, and reads it
 * back. Each constructor obtains a unique directory from mkdtemp and keeps its path in root_, on
 * which path() builds the host path for the other methods. POSIX calls that fail go to fail(),
 * which turns errno into std::runtime_error, while the throwing std::filesystem calls raise
 * filesystem_error, which derives from it. The destructor ignores errors instead, because it may
 * run while an exception is already unwinding the test.
 */
#include "support/TemporaryTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must come straight after the failing call, before another call can overwrite
// it.
[[noreturn]] void fail(std::string_view what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

} // namespace

TemporaryTree::TemporaryTree() {
    // mkdtemp replaces the six X in place, so this has to be a writable array, and it holds the
    // real name afterwards.
    char pattern[] = "/tmp/v7XXXXXX";
    if (!::mkdtemp(pattern))
        fail("mkdtemp", pattern);
    root_ = pattern;
}

TemporaryTree::TemporaryTree(const std::string& folder) {
    // mkdtemp makes only the last component, so the folder given must exist already.
    std::string pattern = folder + "/v7XXXXXX";
    if (!::mkdtemp(pattern.data()))
        fail("mkdtemp", pattern);
    root_ = pattern;
}

// A folder gets its owner bits back before the iterator steps into it. Links are left out because
// fs::permissions follows them and would change a target that may lie outside the tree.
TemporaryTree::~TemporaryTree() {
    std::error_code ignored;
    // Read-only folders must be writable again before their entries can go.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

std::string TemporaryTree::path(std::string_view relative) const {
    // No slash is added for the empty name, so names() without an argument lists root_ itself.
    if (relative.empty())
        return root_;
    return root_ + "/" + std::string(relative);
}

void TemporaryTree::addFile(std::string_view relative, std::string_view bytes) {
    const std::string target = path(relative);
    fs::create_directories(fs::path(target).parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("write", target);
}

void TemporaryTree::addFolder(std::string_view relative) {
    fs::create_directories(path(relative));
}

void TemporaryTree::addLink(std::string_view relative, std::string_view target) {
    const std::string link = path(relative);
    if (::symlink(std::string(target).c_str(), link.c_str()) != 0)
        fail("symlink", link);
}

// Both names are taken relative to the root, unlike the target of addLink(), which is not passed
// through path().
void TemporaryTree::addHardLink(std::string_view relative, std::string_view existing) {
    const std::string link = path(relative);
    if (::link(path(existing).c_str(), link.c_str()) != 0)
        fail("link", link);
}

void TemporaryTree::addFifo(std::string_view relative) {
    const std::string fifo = path(relative);
    if (::mkfifo(fifo.c_str(), 0666) != 0)
        fail("mkfifo", fifo);
}

// The other permission bits stay as they are: 0755 becomes 0555. Both stat and chmod follow a
// link, so its target is changed.
void TemporaryTree::setReadOnly(std::string_view relative) {
    const std::string target = path(relative);
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 ||
        ::chmod(target.c_str(), status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        fail("chmod", target);
}

void TemporaryTree::remove(std::string_view relative) {
    // remove_all reports no error for a name that does not exist, so removing a missing entry is
    // not a failure.
    fs::remove_all(path(relative));
}

bool TemporaryTree::exists(std::string_view relative) const {
    struct stat status {};
    return ::lstat(path(relative).c_str(), &status) == 0;
}

std::string TemporaryTree::read(std::string_view relative) const {
    const std::string source = path(relative);
    std::ifstream in(source, std::ios::binary);
    if (!in)
        fail("read", source);
    std::ostringstream bytes;
    // For an empty file this sets the failbit of bytes, but str() still gives the empty string
    // that is wanted.
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> TemporaryTree::names(std::string_view relative) const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(path(relative)))
        result.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no specified order, so tests can compare lists only
    // after sorting.
    std::ranges::sort(result);
    return result;
}
