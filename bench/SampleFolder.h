#pragma once

// What the listing and name benchmarks share: a folder of their usual mix of names with the file
// services over it.
#include "platform/private/DosFileSystem.h"
#include "support/HostDrives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// A new folder under /tmp with count empty files: half long names ("document number 000000.text"),
// half 8.3 names in upper case ("F0000001.TXT"). Exits the program when no folder can be made.
inline std::string makeSampleFolder(int count) {
    char pattern[] = "/tmp/v7bXXXXXX";
    if (!mkdtemp(pattern))
        std::exit(1);
    for (int i = 0; i < count; ++i) {
        char name[64];
        if (i % 2 == 0)
            std::snprintf(name, sizeof name, "%s/document number %06d.text", pattern, i);
        else
            std::snprintf(name, sizeof name, "%s/F%07d.TXT", pattern, i);
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0)
            close(fd);
    }
    return pattern;
}

// The file services with the folder as drive d: and its current directory.
inline platform::DosFileSystem servicesOver(const std::string& root) {
    return platform::DosFileSystem{twoDrives(root), platform::HostPath(root)};
}

} // namespace bench
