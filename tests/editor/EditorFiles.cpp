/*
 * Maps names in the temporary tree to DOS paths and back, and can make the tree's root the current
 * directory, which the destructor undoes. Both directions and the path builder start from dos(),
 * so they agree on the root's prefix.
 */
#include "editor/EditorFiles.h"

#include "platform/FileServices.h"
#include "support/HostDrives.h"

#include <stdexcept>

EditorFiles::~EditorFiles() {
    if (!formerCurrent_.empty())
        (void)platform::fileServicesSeam.get().setCurrentDirectory(formerCurrent_);
}

platform::Text EditorFiles::dos(std::string_view relative) const {
    return dosPathOnC(relative.empty() ? root() : this->path(relative));
}

std::string EditorFiles::relative(std::string_view dosPath) const {
    const platform::Text prefix = dos() + "\\";
    if (!dosPath.starts_with(prefix))
        throw std::runtime_error("not inside the temporary tree");
    std::string name(dosPath.substr(prefix.size()));
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

void EditorFiles::setCurrent() const {
    auto& services = platform::fileServicesSeam.get();
    // Stored on the first call only, so that a second call does not take the root itself for the
    // former directory.
    if (formerCurrent_.empty())
        formerCurrent_ = services.currentDirectory().value();
    if (!services.setCurrentDirectory(dos()))
        throw std::runtime_error("cannot enter the temporary tree");
}

platform::Text EditorFiles::dosPathOfLength(std::size_t length) {
    const std::string leaf = "\\A.TX";
    const std::size_t fixed = dos().size() + leaf.size();
    if (length < fixed || length == fixed + 1)
        throw std::runtime_error("cannot build a path of that length");
    // Each folder level adds a backslash and a name of one to eight letters: 2 to 9 bytes.
    std::size_t missing = length - fixed;
    std::string relative;
    while (missing > 0) {
        // A remainder of 1 could not be filled, so 10 splits into 8 and 2, and 19 into 9, 8 and 2.
        const std::size_t step = missing <= 9 ? missing : (missing == 10 ? 8 : 9);
        relative += (relative.empty() ? "" : "/") + std::string(step - 1, 'D');
        missing -= step;
    }
    if (!relative.empty())
        addFolder(relative);
    return dos(relative) + leaf;
}
