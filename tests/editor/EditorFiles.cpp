#include "editor/EditorFiles.h"

#include "platform/FileServices.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

EditorFiles::EditorFiles() {
    std::string pattern = "/tmp/edXXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary directory");
    root_ = pattern;
}

EditorFiles::~EditorFiles() {
    if (!formerCurrent_.empty())
        (void)platform::fileServices().setCurrentDirectory(formerCurrent_);
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

fs::path EditorFiles::host(std::string_view relative) const {
    std::string name(relative);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return relative.empty() ? root_ : root_ / name;
}

platform::Text EditorFiles::dos(std::string_view relative) const {
    platform::Text path = "C:" + root_.string();
    if (!relative.empty())
        path += "/" + std::string(relative);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string EditorFiles::relative(std::string_view dosPath) const {
    const platform::Text prefix = dos() + "\\";
    if (!dosPath.starts_with(prefix))
        throw std::runtime_error("not inside the temporary directory");
    std::string name(dosPath.substr(prefix.size()));
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

void EditorFiles::setCurrent() const {
    auto& services = platform::fileServices();
    if (formerCurrent_.empty())
        formerCurrent_ = services.currentDirectory().value();
    if (!services.setCurrentDirectory(dos()))
        throw std::runtime_error("cannot enter the temporary directory");
}

void EditorFiles::write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write fixture file");
}

std::string EditorFiles::read(std::string_view relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read fixture file");
    return {std::istreambuf_iterator<char>(in), {}};
}

bool EditorFiles::exists(std::string_view relative) const {
    return fs::exists(fs::symlink_status(host(relative)));
}

void EditorFiles::makeDirectory(std::string_view relative) const {
    fs::create_directories(host(relative));
}

void EditorFiles::makeFifo(std::string_view relative) const {
    if (mkfifo(host(relative).c_str(), 0666) != 0)
        throw std::runtime_error("cannot make fifo");
}

void EditorFiles::makeReadOnly(std::string_view relative) const {
    fs::permissions(host(relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

platform::Text EditorFiles::dosPathOfLength(std::size_t length) const {
    const std::string leaf = "\\A.TX";
    const std::size_t fixed = dos().size() + leaf.size();
    if (length < fixed || length == fixed + 1)
        throw std::runtime_error("cannot build a path of that length");
    // Each directory level adds a backslash and a name of one to eight letters: 2 to 9 bytes.
    std::size_t missing = length - fixed;
    std::string relative;
    while (missing > 0) {
        std::size_t step = missing <= 9 ? missing : (missing == 10 ? 8 : 9);
        relative += (relative.empty() ? "" : "/") + std::string(step - 1, 'D');
        makeDirectory(relative);
        missing -= step;
    }
    return dos(relative) + leaf;
}
