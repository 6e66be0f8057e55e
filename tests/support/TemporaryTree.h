#pragma once

#include <string>
#include <string_view>
#include <vector>

// A fresh directory under /tmp with a short name (paths stay well below 79 bytes), filled with
// files and folders by the test and removed with all it holds when the tree goes. Names are
// host names (UTF-8), relative to the root, "/" between folders. Any failure throws
// std::runtime_error, which fails the test that made the call.
class TemporaryTree {
public:
    TemporaryTree();
    // A fresh directory inside the folder given (a host path), on whatever volume it lies.
    explicit TemporaryTree(const std::string& folder);
    ~TemporaryTree();
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

    // The root's absolute host path, such as "/tmp/v7Ab12Cd".
    const std::string& root() const { return root_; }
    // The absolute host path of a name below the root.
    std::string path(std::string_view relative) const;

    // Makes a file with these bytes (folders on the way as needed), replacing any old one.
    void addFile(std::string_view relative, std::string_view bytes = {});
    // Makes a folder and the folders on the way.
    void addFolder(std::string_view relative);
    // Makes a symbolic link holding target as it stands.
    void addLink(std::string_view relative, std::string_view target);
    // Makes a second name for an existing file.
    void addHardLink(std::string_view relative, std::string_view existing);
    // Makes a FIFO.
    void addFifo(std::string_view relative);
    // Clears every write bit (what the program shows as read-only).
    void setReadOnly(std::string_view relative);
    // Removes a file, a link or a whole folder.
    void remove(std::string_view relative);

    bool exists(std::string_view relative) const; // the entry itself, a dangling link counts
    std::string read(std::string_view relative) const;
    // The names in a folder, sorted byte for byte.
    std::vector<std::string> names(std::string_view relative = {}) const;

private:
    std::string root_;
};
