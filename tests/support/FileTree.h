#pragma once

// What the tests compare a folder against: every file below it, name to bytes, folders as
// "NAME/". Hidden entries count too, so a file left beside a target shows.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using Tree = std::map<std::string, std::string>;

// A file's bytes, or "(missing)".
inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return {std::istreambuf_iterator<char>(in), {}};
}

// The tree below a host folder (below: a relative folder ending in "/", or empty).
inline Tree treeOf(const std::string& folder, const std::string& below = {}) {
    Tree tree;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + below)) {
        const std::string name = below + entry.path().filename().string();
        if (entry.is_directory()) {
            tree[name + "/"] = "";
            for (const auto& [inner, bytes] : treeOf(folder, name + "/"))
                tree[inner] = bytes;
        } else {
            tree[name] = contentOf(entry.path().string());
        }
    }
    return tree;
}

// A tree as one line for a failure message; long contents by their size.
inline std::string describe(const Tree& tree) {
    std::string text;
    for (const auto& [name, bytes] : tree)
        text += name + "=\"" +
                (bytes.size() > 40 ? std::to_string(bytes.size()) + " bytes" : bytes) + "\" ";
    return text;
}

// Makes the tree in a host folder: its folders, and its files with their bytes.
inline void put(const std::string& folder, const Tree& tree) {
    for (const auto& [name, bytes] : tree) {
        if (name.ends_with('/'))
            std::filesystem::create_directories(folder + "/" + name);
        else
            std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
}
