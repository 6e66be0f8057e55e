// Interim drive table: only c: on "/" until the mount table reader lands.
#include "platform/DriveTable.h"

#include <algorithm>

namespace platform {

DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {
    std::ranges::sort(drives_, {}, &Drive::letter);
}

DriveTable DriveTable::readHost() {
    return DriveTable(std::vector<Drive>{Drive{'c', DriveKind::Fixed, "/", {}, {}}});
}

const Drive* DriveTable::find(char letter) const {
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    for (const auto& drive : drives_)
        if (drive.letter == letter)
            return &drive;
    return nullptr;
}

const Drive* DriveTable::driveHolding(std::string_view hostPath) const {
    const Drive* best = nullptr;
    for (const auto& drive : drives_) {
        std::string_view root = drive.hostRoot;
        bool inside =
            root == "/" || (hostPath.starts_with(root) &&
                            (hostPath.size() == root.size() || hostPath[root.size()] == '/'));
        if (inside && (!best || root.size() > best->hostRoot.size()))
            best = &drive;
    }
    return best;
}

} // namespace platform
