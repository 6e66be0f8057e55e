// The file services on a real medium: VEKO74_MEDIA_ROOT names a folder on a mounted exFAT, NTFS
// or FAT medium or a network share (the media lane mounts them). Every operation that names an
// entry works there as on ext4; without the variable the test is skipped, saying so.
#include "NamingOperations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The top of the mount a folder lies on, where its trash is.
std::string topOfMount(const std::string& folder) {
    fs::path top = fs::canonical(folder);
    struct stat here {};
    if (::stat(top.c_str(), &here) != 0)
        return top.string();
    while (top.has_parent_path() && top != top.parent_path()) {
        struct stat above {};
        if (::stat(top.parent_path().c_str(), &above) != 0 || above.st_dev != here.st_dev)
            break;
        top = top.parent_path();
    }
    return top.string();
}

// The entries of the trash folders at the top of the medium, so that the test takes out of the
// trash exactly what it put in.
std::set<fs::path> trashEntries(const std::string& top) {
    const std::string uid = std::to_string(::geteuid());
    std::set<fs::path> entries;
    for (const std::string& trash : {top + "/.Trash-" + uid, top + "/.Trash/" + uid})
        for (const char* part : {"/files", "/info"}) {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(trash + part, ignored))
                entries.insert(entry.path());
        }
    return entries;
}

class OnTheMedium : public ::testing::Test {
protected:
    void SetUp() override {
        const char* given = std::getenv("VEKO74_MEDIA_ROOT");
        if (given == nullptr || *given == '\0')
            GTEST_SKIP() << "set VEKO74_MEDIA_ROOT to a folder on a mounted medium to run this";
        folder_ = given;
        top_ = topOfMount(folder_);
        trashBefore_ = trashEntries(top_);
    }
    void TearDown() override {
        if (folder_.empty())
            return;
        std::error_code ignored;
        for (const auto& entry : trashEntries(top_))
            if (!trashBefore_.contains(entry))
                fs::remove_all(entry, ignored);
    }

    bool takesSymbolicLinks() const {
        const std::string probe = folder_ + "/v7-link-probe";
        const bool made = ::symlink("nowhere", probe.c_str()) == 0;
        if (made)
            ::unlink(probe.c_str());
        return made;
    }

    // Whether a folder renamed by the host keeps its entries: the FUSE FAT driver of Debian 12
    // (fusefat 0.1a) loses them.
    bool keepsFoldersOverRenames() const {
        const std::string from = folder_ + "/v7-folder-probe";
        const std::string to = folder_ + "/v7-folder-probe2";
        std::error_code ignored;
        fs::create_directories(from, ignored);
        std::ofstream(from + "/in") << "in";
        if (::rename(from.c_str(), to.c_str()) != 0)
            return false;
        // Listed, not looked up: the lookup still finds what the folder no longer lists.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(to, ignored))
            kept = kept || entry.path().filename() == "in";
        fs::remove_all(from, ignored);
        fs::remove_all(to, ignored);
        return kept;
    }

    // Whether a file renamed by the host keeps its time stamp (that driver gives it the time of
    // the rename).
    naming::Stamps stampsOverRenames() const {
        const std::string from = folder_ + "/v7-stamp-probe";
        const std::string to = folder_ + "/v7-stamp-probe2";
        std::ofstream(from) << "stamped";
        naming::stamp(from);
        const bool kept =
            ::rename(from.c_str(), to.c_str()) == 0 && naming::modifiedAt(to) == naming::Stamp;
        ::unlink(from.c_str());
        ::unlink(to.c_str());
        return kept ? naming::Stamps::Checked : naming::Stamps::NotChecked;
    }

    // Whether a symbolic link can be given a time stamp of its own: sshfs gives the stamp to the
    // link's target (the protocol's setstat follows links; touch -h does the same there), so the
    // link keeps the time it was made at, and a renamed one can show no other.
    bool stampsSymbolicLinks() const {
        const std::string target = folder_ + "/v7-link-stamp-target";
        const std::string link = folder_ + "/v7-link-stamp-probe";
        std::ofstream(target) << "target";
        bool stamped = false;
        if (::symlink("v7-link-stamp-target", link.c_str()) == 0) {
            const timespec times[2] = {{naming::Stamp, 0}, {naming::Stamp, 0}};
            stamped = ::utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 &&
                      naming::modifiedAt(link) == naming::Stamp;
            ::unlink(link.c_str());
        }
        ::unlink(target.c_str());
        return stamped;
    }

    std::string folder_;
    std::string top_;
    std::set<fs::path> trashBefore_;
};

TEST_F(OnTheMedium, EveryOperationThatNamesAnEntryWorks) {
    const bool links = takesSymbolicLinks();
    const bool folders = keepsFoldersOverRenames();
    const naming::Stamps stamps = stampsOverRenames();
    const bool linkStamps = links && stampsSymbolicLinks();
    if (stamps == naming::Stamps::NotChecked)
        std::cout
            << "time stamps not checked: the medium's driver gives a renamed file a new one\n";
    for (const naming::Operation& operation : naming::operations()) {
        if (operation.needs == naming::Needs::SymbolicLinks && !links) {
            std::cout << "skipped (the medium keeps no symbolic links): " << operation.name << "\n";
            continue;
        }
        if (operation.needs == naming::Needs::FolderRenames && !folders) {
            std::cout << "skipped (the medium's driver loses the entries of a folder it renames): "
                      << operation.name << "\n";
            continue;
        }
        if (operation.needs == naming::Needs::SymbolicLinks && !linkStamps) {
            std::cout << "time stamp not checked (the medium stamps a link's target, not the "
                         "link): "
                      << operation.name << "\n";
            naming::check(operation, folder_, naming::Stamps::NotChecked);
            continue;
        }
        naming::check(operation, folder_, stamps);
    }
}

} // namespace
