// Opens one file of a folder of 1,000, 10,000 and 100,000 files by the kinds of name the
// program hands over: an 8.3 name in upper case as the host spells it (found by that spelling
// alone), the same typed in lower case (found among the folder's DOS names, so the folder is
// read), an alias (the folder's DOS names worked out) and a long host name typed in full (found
// by its spelling alone). Prints the time of one open and close. Half the names are long, half
// 8.3 names in upper case.
#include "SampleFolder.h"
#include "platform/DosFileSystem.h"
#include "platform/DosNames.h"
#include "platform/DriveTable.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main() {
    std::printf("%10s %16s %16s %16s %16s\n", "files", "as spelt (ms)", "lower case (ms)",
                "alias (ms)", "long name (ms)");
    for (int count : {1000, 10000, 100000}) {
        const std::string root = bench::makeSampleFolder(count);
        platform::DosFileSystem services = bench::servicesOver(root);
        bool allOpened = true;
        auto openAndClose = [&](const std::string& path) {
            auto handle = services.openForReading(path, platform::ShareMode::DenyNone);
            allOpened = allOpened && handle.has_value();
            if (handle)
                (void)services._lclose(*handle);
        };
        char spelt[32], shortName[32], longName[64];
        std::snprintf(spelt, sizeof spelt, "D:\\F%07d.TXT", count - 1);
        std::snprintf(shortName, sizeof shortName, "D:\\f%07d.txt", count - 1);
        std::snprintf(longName, sizeof longName, "D:\\document number %06d.text", count - 2);
        const std::string alias =
            "D:\\" + platform::DosNames::alias(platform::HostPath(std::string(longName).substr(3)));
        const double bySpelling = bench::bestOf(5, [&] { openAndClose(spelt); });
        const double byShortName = bench::bestOf(5, [&] { openAndClose(shortName); });
        const double byAlias = bench::bestOf(5, [&] { openAndClose(alias); });
        const double byLongName = bench::bestOf(5, [&] { openAndClose(longName); });
        std::printf("%10d %16.3f %16.3f %16.3f %16.3f%s\n", count, bySpelling * 1e3,
                    byShortName * 1e3, byAlias * 1e3, byLongName * 1e3,
                    allOpened ? "" : "  (an open failed!)");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return 0;
}
