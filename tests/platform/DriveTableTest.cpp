/*
 * Checks how the host's mounts become DOS drives and how a drive is then found by letter or by
 * host path. Mount lists in two text formats go through DriveTable::fromMountTable and
 * DriveTable::fromMountInfo, with FakeProbe answering the questions about devices, so the outcome
 * does not depend on the machine. Table rows compare the complete drive list, while separate tests
 * look at which questions the probe was asked. The last tests use the real HostDriveProbe and the
 * real host table, and so assert only what does not depend on the disks present.
 */
#include "platform/private/DriveTable.h"
#include "platform/private/HostDriveProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace platform {

// GoogleTest finds this by the argument's namespace, so it has to stay in platform. The kind is
// used as an index without a check: the names must follow the order of DriveKind, and a new kind
// needs a new name here.
void PrintTo(const Drive& drive, std::ostream* out) {
    static const char* const kinds[] = {"Removable", "Fixed", "Network", "CdRom", "RamDisk"};
    *out << drive.letter << ": " << kinds[static_cast<int>(drive.kind)] << " root \""
         << drive.hostRoot.bytes() << "\" label \"" << drive.volumeLabel << "\" network \""
         << drive.networkName << "\"";
}

// Comparing vectors of drives looks this up in the namespace of Drive. A field added to Drive has
// to be added here too, or the tables would not notice a wrong value in it.
bool operator==(const Drive& a, const Drive& b) {
    return a.letter == b.letter && a.kind == b.kind && a.hostRoot == b.hostRoot &&
           a.volumeLabel == b.volumeLabel && a.networkName == b.networkName;
}

} // namespace platform

namespace {

using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;
using platform::HostPath;

// Answers what a test's own machine would: labels and removable disks by device, and the mount
// points that are single files.
class FakeProbe : public platform::DriveProbe {
public:
    // A device that is not listed has no label. std::less<> lets the lookup take a string_view
    // without building a string first.
    std::map<std::string, std::string, std::less<>> labels{
        {"/dev/sdb1", "DATA"},
        {"/dev/sdc1", "STICK"},
        {"/dev/sr0", "DISC_1"},
        {"/dev/sde1", "写真"},
        {"/dev/sdf1", "photos \xF0\x9F\x93\xB7"}, // an emoji code page 932 cannot hold
    };
    // /dev/sdc1 is removable with a label and /dev/sdd1 removable without one; devices not named
    // here count as fixed.
    std::set<std::string, std::less<>> removable{"/dev/sdc1", "/dev/sdd1"};
    std::set<std::string, std::less<>> singleFiles{"/mnt/hosts"};
    // The probe's methods are const, so the records of their calls have to be mutable.
    mutable std::vector<std::string> askedAbout;       // devices
    mutable std::vector<std::string> mountPointsAsked; // whether each holds a single file

    // The device is noted before the lookup, so a question that finds no label is recorded too.
    // isRemovable writes to the same list, and an empty list therefore means that neither was
    // called.
    std::optional<std::string> volumeLabel(std::string_view device) const override {
        askedAbout.emplace_back(device);
        auto found = labels.find(device);
        return found == labels.end() ? std::nullopt : std::optional(found->second);
    }
    bool isRemovable(std::string_view device) const override {
        askedAbout.emplace_back(device);
        return removable.contains(device);
    }
    // Mount points not in singleFiles are answered as folders.
    bool holdsSingleFile(const HostPath& mountPoint) const override {
        mountPointsAsked.push_back(mountPoint.bytes());
        return singleFiles.contains(mountPoint.bytes());
    }
};

// The plain c: that rows expect when the root is on an ordinary disk or has no line at all.
// /dev/sda1 is unknown to FakeProbe, hence Fixed and no label.
Drive root() {
    return Drive{'c', DriveKind::Fixed, HostPath("/"), "", ""};
}

// mounts is the whole text in the format of the function under test. Its octal escapes are written
// with a doubled backslash: \\040 stands for a space, \\011 for a tab and \\134 for a backslash.
// expected is compared in order, so it must be listed by letter.
struct MountTableCase {
    const char* name;
    const char* mounts;
    std::vector<Drive> expected;
};

// Rows print as their names in test listings and failures.
void PrintTo(const MountTableCase& row, std::ostream* out) {
    *out << row.name;
}

// Letters follow the sorted mount points, not the lines: /media/DISK gets d: before
// /media/user/STICK although its line comes later. The last line for a mount point decides, with a
// trailing slash ignored: /mnt/b is first /dev/sdb1, then /dev/sdd1, and ends up removable without
// a label. At /mnt/c the later autofs line removes the network drive. A final line with three
// fields and no newline is still read.
const MountTableCase mountTableCases[] = {
    {"FixedWithAndWithoutLabel",
     "/dev/sda1 / ext4 rw,relatime 0 0\n"
     "/dev/sdb1 /mnt/data ext4 rw,relatime 0 0\n",
     {root(), {'d', DriveKind::Fixed, HostPath("/mnt/data"), "DATA", ""}}},
    {"RemovableInEachMediaFolder",
     "/dev/sda1 / ext4 rw 0 0\n"
     "/dev/sdc1 /media/user/STICK vfat rw 0 0\n"
     "/dev/sdd1 /run/media/user/CARD exfat rw 0 0\n"
     "/dev/sdg1 /media/DISK ext4 rw 0 0\n",
     {root(),
      {'d', DriveKind::Fixed, HostPath("/media/DISK"), "", ""},
      {'e', DriveKind::Removable, HostPath("/media/user/STICK"), "STICK", ""},
      {'f', DriveKind::Removable, HostPath("/run/media/user/CARD"), "", ""}}},
    {"CdRomInMediaFolderAndAnywhere",
     "/dev/sda1 / ext4 rw 0 0\n"
     "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
     "/dev/sr1 /srv/dvd udf ro 0 0\n",
     {root(),
      {'d', DriveKind::CdRom, HostPath("/media/cdrom"), "DISC_1", ""},
      {'e', DriveKind::CdRom, HostPath("/srv/dvd"), "", ""}}},
    {"NetworkAnywhereWithItsName",
     "/dev/sda1 / ext4 rw 0 0\n"
     "//server/share /mnt/share cifs rw 0 0\n"
     "fileserver:/export /srv/nfs nfs4 rw 0 0\n"
     "user@host:/home/user /home/user/remote fuse.sshfs rw 0 0\n",
     {root(),
      {'d', DriveKind::Network, HostPath("/home/user/remote"), "", "user@host:/home/user"},
      {'e', DriveKind::Network, HostPath("/mnt/share"), "", "//server/share"},
      {'f', DriveKind::Network, HostPath("/srv/nfs"), "", "fileserver:/export"}}},
    {"RamDiskOnlyInMediaFolders",
     "/dev/sda1 / ext4 rw 0 0\n"
     "tmpfs /mnt/ram tmpfs rw 0 0\n"
     "none /media/scratch ramfs rw 0 0\n"
     "tmpfs /tmp tmpfs rw 0 0\n"
     "tmpfs /run/user/1000 tmpfs rw 0 0\n",
     {root(),
      {'d', DriveKind::RamDisk, HostPath("/media/scratch"), "", ""},
      {'e', DriveKind::RamDisk, HostPath("/mnt/ram"), "", ""}}},
    {"SystemMountsAreNoDrives",
     "proc /proc proc rw 0 0\n"
     "sysfs /sys sysfs rw 0 0\n"
     "devtmpfs /dev devtmpfs rw 0 0\n"
     "tmpfs /dev/shm tmpfs rw 0 0\n"
     "devpts /dev/pts devpts rw 0 0\n"
     "/dev/sda1 / ext4 rw 0 0\n"
     "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
     "tmpfs /run/lock tmpfs rw 0 0\n"
     "systemd-1 /mnt/auto autofs rw 0 0\n"
     "fileserver:/x /run/user/1000/nfs nfs rw 0 0\n"
     "/dev/sr0 /proc/cd iso9660 ro 0 0\n"
     "/dev/sdb1 /mnt/deep/inside ext4 rw 0 0\n"
     "/dev/sdb1 /media/user/name/deeper ext4 rw 0 0\n"
     "/dev/sda1 /mnt/hosts ext4 rw 0 0\n"
     "/dev/sdb1 /home ext4 rw 0 0\n",
     {root()}},
    {"EscapesAndLabelConversion",
     "/dev/sda1 / ext4 rw 0 0\n"
     "/dev/sde1 /media/user/My\\040Photos ext4 rw 0 0\n"
     "/dev/sdf1 /mnt/cam\\011era ext4 rw 0 0\n"
     "//server/my\\040share /mnt/net\\134work cifs rw 0 0\n",
     {root(),
      {'d', DriveKind::Fixed, HostPath("/media/user/My Photos"), "\x8e\xca\x90\x5e", ""},
      {'e', DriveKind::Fixed, HostPath("/mnt/cam\tera"), "", ""},
      {'f', DriveKind::Network, HostPath("/mnt/net\\work"), "", "//server/my share"}}},
    {"LettersFollowMountPointsAndTheLastMountWins",
     "/dev/sdb1 /mnt/b ext4 rw 0 0\n"
     "/dev/sdb1 /mnt/a ext4 rw 0 0\n"
     "/dev/sda1 / ext4 rw 0 0\n"
     "/dev/sdd1 /mnt/b/ vfat rw 0 0\n"
     "//server/c /mnt/c cifs rw 0 0\n"
     "systemd-1 /mnt/c autofs rw 0 0\n",
     {root(),
      {'d', DriveKind::Fixed, HostPath("/mnt/a"), "DATA", ""},
      {'e', DriveKind::Removable, HostPath("/mnt/b"), "", ""}}},
    {"RootAlwaysCEvenWhenMissing",
     "/dev/sdb1 /mnt/data ext4 rw 0 0\n",
     {root(), {'d', DriveKind::Fixed, HostPath("/mnt/data"), "DATA", ""}}},
    {"RootKindAndLabelFromItsMount",
     "/dev/sda1 / ext4 rw 0 0\n"
     "/dev/sdc1 / vfat rw 0 0\n",
     {{'c', DriveKind::Removable, HostPath("/"), "STICK", ""}}},
    {"LinesThatCannotBeReadAreSkipped",
     "\n"
     "garbage\n"
     "/dev/sdb1 relative/point ext4 rw 0 0\n"
     "/dev/sdb1 /mnt/data ext4",
     {root(), {'d', DriveKind::Fixed, HostPath("/mnt/data"), "DATA", ""}}},
    {"EmptyTable", "", {root()}},
};

class MountTable : public testing::TestWithParam<MountTableCase> {};

// Where a mount may be depends on its kind. A fixed disk counts at /mnt/data but not at /home or
// /mnt/deep/inside, and under /media one or two levels down but not three. Network shares and
// discs also count elsewhere, such as /srv, yet not below /run/user or /proc.
TEST_P(MountTable, GivesTheDrivesAUserWouldExpect) {
    FakeProbe probe;
    DriveTable table = DriveTable::fromMountTable(GetParam().mounts, probe);
    EXPECT_EQ(table.drives(), GetParam().expected);
}

// GoogleTest builds the test names from the row names, so these must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DriveTable, MountTable, testing::ValuesIn(mountTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text has no line for the root on purpose, as a disk mounted there would bring its own
// questions about label and removability.
TEST(DriveTable, NeitherLabelNorRemovableIsAskedOfNetworkOrRamDisks) {
    FakeProbe probe;
    DriveTable::fromMountTable("//server/share /mnt/share cifs rw 0 0\n"
                               "tmpfs /mnt/ram tmpfs rw 0 0\n",
                               probe);
    EXPECT_EQ(probe.askedAbout, std::vector<std::string>{});
}

// The number of optional fields before the lone dash varies, from none to shared:20 master:3, so
// the type and device are found from the dash; without it, or without a device after the type, the
// line is skipped. The fourth field is the part of the file system that is mounted: /etc/hosts
// there is a single file and no drive, /photos a folder and a drive. FUSE mounts stay drives even
// where the probe would report a file.
const MountTableCase mountInfoCases[] = {
    {"SameDrivesAsTheMountTable",
     "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
     "40 22 8:33 / /media/user/STICK rw,nosuid shared:20 master:3 - vfat /dev/sdc1 rw\n"
     "41 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
     "42 22 0:51 / /mnt/ram rw - tmpfs tmpfs rw\n"
     "43 22 0:52 / /proc rw - proc proc rw\n",
     {root(),
      {'d', DriveKind::Removable, HostPath("/media/user/STICK"), "STICK", ""},
      {'e', DriveKind::RamDisk, HostPath("/mnt/ram"), "", ""},
      {'f', DriveKind::Network, HostPath("/mnt/share"), "", "//server/share"}}},
    {"SingleFileBindsAreNoDrivesButTheirFoldersAre",
     "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
     "50 22 8:1 /etc/hosts /mnt/hosts rw - ext4 /dev/sda1 rw\n"
     "51 22 8:17 /photos /mnt/photos rw - ext4 /dev/sdb1 rw\n",
     {root(), {'d', DriveKind::Fixed, HostPath("/mnt/photos"), "DATA", ""}}},
    {"FuseVolumesAreDrivesWhateverTheyShow",
     "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
     "60 22 0:60 / /media/user/HELD rw,nosuid - fuse.veko74 held rw,user_id=0\n"
     "61 22 7:0 / /media/user/STICK rw - fuseblk /dev/sdc1 rw\n"
     "62 22 0:60 /hosts /mnt/hosts rw - fuse.veko74 held rw\n",
     {root(),
      {'d', DriveKind::Fixed, HostPath("/media/user/HELD"), "", ""},
      {'e', DriveKind::Removable, HostPath("/media/user/STICK"), "STICK", ""},
      {'f', DriveKind::Fixed, HostPath("/mnt/hosts"), "", ""}}},
    {"EscapesAndTrailingSlash",
     "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
     "70 22 8:65 / /media/user/My\\040Photos/ rw - ext4 /dev/sde1 rw\n",
     {root(), {'d', DriveKind::Fixed, HostPath("/media/user/My Photos"), "\x8e\xca\x90\x5e", ""}}},
    {"LinesWithoutTheSeparatorAreSkipped",
     "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
     "80 22 8:17 / /mnt/data rw shared:1 ext4 /dev/sdb1 rw\n"
     "81 22 8:17 / /mnt/other rw - ext4\n"
     "garbage\n",
     {root()}},
};

// An instantiation runs its rows through the tests of the fixture it names, so rows in this other
// format need a fixture of their own.
class MountInfo : public testing::TestWithParam<MountTableCase> {};

TEST_P(MountInfo, GivesTheDrivesAUserWouldExpect) {
    FakeProbe probe;
    // Two rows use this path: the ext4 bind is dropped because of it, while the FUSE mount is
    // kept.
    probe.singleFiles.insert("/mnt/hosts");
    DriveTable table = DriveTable::fromMountInfo(GetParam().mounts, probe);
    EXPECT_EQ(table.drives(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DriveTable, MountInfo, testing::ValuesIn(mountInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A FUSE daemon that stopped answering holds whoever looks at its mount point, and a file
// system's own root is always a folder: neither is looked at.
TEST(DriveTable, LooksOnlyAtBindMountsTheKernelAnswersFor) {
    FakeProbe probe;
    // Mounts 22, 60 and 63 show their file system's root, and 61 and 62 are FUSE types although
    // they show /sub. That leaves mount 64, a bind of /etc/hosts on ext4.
    DriveTable::fromMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                              "60 22 0:60 / /media/user/HELD rw - fuse.veko74 held rw\n"
                              "61 22 0:61 /sub /media/user/PART rw - fuse.sshfs u@h:/ rw\n"
                              "62 22 7:0 /sub /media/user/BLOCK rw - fuseblk /dev/sdz1 rw\n"
                              "63 22 8:17 / /mnt/data rw - ext4 /dev/sdb1 rw\n"
                              "64 22 8:17 /etc/hosts /mnt/hosts rw - ext4 /dev/sdb1 rw\n",
                              probe);
    // The complete list is compared, so a second question about the same mount point would fail as
    // well.
    EXPECT_EQ(probe.mountPointsAsked, std::vector<std::string>{"/mnt/hosts"});
}

// With c: taken by the root, d: to z: leave 23 letters for 30 disks. Disks 00 to 22 get one, and
// the last seven are left out without an error.
TEST(DriveTable, StopsAtZ) {
    std::string mounts = "/dev/sda1 / ext4 rw 0 0\n";
    for (int i = 0; i < 30; ++i) {
        char name[32];
        // The two digits make text order equal number order; unpadded, disk10 would sort before
        // disk2 and z: would fall to another disk.
        std::snprintf(name, sizeof name, "/mnt/disk%02d", i);
        mounts += std::string("/dev/sdx ") + name + " ext4 rw 0 0\n";
    }
    FakeProbe probe;
    DriveTable table = DriveTable::fromMountTable(mounts, probe);
    ASSERT_EQ(table.drives().size(), 24u); // c: and d: to z:
    EXPECT_EQ(table.drives().back().letter, 'z');
    EXPECT_EQ(table.drives().back().hostRoot.bytes(), "/mnt/disk22");
}

// The drives are given as e, c, d to show that the constructor sorts them itself.
TEST(DriveTable, KeepsGivenDrivesInLetterOrderAndFindsEitherCase) {
    DriveTable table({{'e', DriveKind::Fixed, HostPath("/mnt/e"), "", ""},
                      {'c', DriveKind::Fixed, HostPath("/"), "", ""},
                      {'d', DriveKind::CdRom, HostPath("/mnt/d"), "", ""}});
    std::string letters;
    for (const Drive& drive : table.drives()) {
        letters += drive.letter;
    }
    EXPECT_EQ(letters, "cde");
    ASSERT_NE(table.find('D'), nullptr);
    EXPECT_EQ(table.find('D')->hostRoot.bytes(), "/mnt/d");
    // These are pointers, so both cases must lead to the same entry and not just to equal ones.
    EXPECT_EQ(table.find('d'), table.find('D'));
    EXPECT_EQ(table.find('a'), nullptr);
    // A table built without drives stays empty; the c: that is always there comes from reading
    // mounts, not from the constructor.
    EXPECT_EQ(DriveTable().find('c'), nullptr);
}

struct HoldingCase {
    const char* name;
    const char* hostPath;
    char expected; // 0 for none
};

// Rows print as their names in test listings and failures.
void PrintTo(const HoldingCase& row, std::ostream* out) {
    *out << row.name;
}

// A root must match whole names: /mnt/database/x begins with /mnt/data but goes on with a letter
// instead of a slash, so it falls back to c:. /mnt/data/inner/x lies below c:, d: and f:, and the
// longest root wins. A relative or empty path is in no drive, not even c:.
const HoldingCase holdingCases[] = {
    {"Root", "/", 'c'},
    {"FileOnRoot", "/etc/hosts", 'c'},
    {"MountPointItself", "/mnt/data", 'd'},
    {"MountPointWithSlash", "/mnt/data/", 'd'},
    {"DeepInsideMount", "/mnt/data/a/b.txt", 'd'},
    {"MountInsideMount", "/mnt/data/inner/x", 'f'},
    {"NameThatOnlyBeginsLikeAMount", "/mnt/database/x", 'c'},
    {"SiblingWithLongerName", "/mnt/data2/x", 'e'},
    {"RelativePath", "mnt/data", 0},
    {"Empty", "", 0},
};

class DriveHolding : public testing::TestWithParam<HoldingCase> {};

TEST_P(DriveHolding, IsTheLongestRootContainingThePath) {
    DriveTable table({{'c', DriveKind::Fixed, HostPath("/"), "", ""},
                      {'d', DriveKind::Fixed, HostPath("/mnt/data"), "", ""},
                      {'e', DriveKind::Fixed, HostPath("/mnt/data2"), "", ""},
                      {'f', DriveKind::Fixed, HostPath("/mnt/data/inner"), "", ""}});
    const Drive* drive = table.driveHolding(HostPath(GetParam().hostPath));
    // Rows without a drive are checked apart, as a null result has no letter to compare.
    if (GetParam().expected == 0) {
        EXPECT_EQ(drive, nullptr);
    } else {
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->letter, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(DriveTable, DriveHolding, testing::ValuesIn(holdingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Exactly two hex digits of either case follow \x, so in \x5Cc the last c is an ordinary letter.
// Each escape gives one byte, and three of them here make up one UTF-8 character. An escape with
// other characters or cut short stays as it is.
TEST(HostDriveProbe, UnescapesLabelNamesAsUdevWritesThem) {
    using platform::HostDriveProbe;
    EXPECT_EQ(HostDriveProbe::unescapeLabel("My\\x20Disk"), "My Disk");
    EXPECT_EQ(HostDriveProbe::unescapeLabel("a\\x2fb\\x5Cc"), "a/b\\c");
    EXPECT_EQ(HostDriveProbe::unescapeLabel("\\xe5\\x86\\x99"), "\xe5\x86\x99");
    EXPECT_EQ(HostDriveProbe::unescapeLabel("odd\\xZZ\\x2"), "odd\\xZZ\\x2");
}

TEST(HostDriveProbe, TellsASingleFileMountFromAFolderAndAnswersForMissingDevices) {
    auto folder = std::filesystem::temp_directory_path() / "veko74-probe-test";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // probe looks at it.
    std::ofstream(folder / "hosts") << "x";
    platform::HostDriveProbe probe;
    EXPECT_TRUE(probe.holdsSingleFile(HostPath((folder / "hosts").string())));
    EXPECT_FALSE(probe.holdsSingleFile(HostPath(folder.string())));
    // A device that does not exist, or a share that is no device, gives a plain no or an empty
    // label instead of an error.
    EXPECT_FALSE(probe.isRemovable("/dev/veko74-no-such-device"));
    EXPECT_FALSE(probe.isRemovable("//server/share"));
    EXPECT_EQ(probe.volumeLabel("/dev/veko74-no-such-device"), std::nullopt);
    // The checks above are EXPECT, which does not leave the test, so the folder is removed even
    // when one of them fails.
    std::filesystem::remove_all(folder);
}

// This reads the mounts of the machine running the test, so nothing is said about other letters.
// No longer root can contain "/" itself, which makes c: the one possible holder.
TEST(DriveTable, HostTableHasTheRootAsC) {
    DriveTable table = DriveTable::readHost();
    ASSERT_NE(table.find('c'), nullptr);
    EXPECT_EQ(table.find('c')->hostRoot.bytes(), "/");
    EXPECT_EQ(table.driveHolding(HostPath("/"))->letter, 'c');
}

} // namespace
