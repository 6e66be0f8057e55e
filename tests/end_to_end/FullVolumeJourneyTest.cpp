// The real program on a full drive: a copy onto a file with a second hard link, which can only
// be written in place, is refused with the write error before anything is cut, and both names
// keep their bytes.
#include "end_to_end/EndToEndFixture.h"
#include "support/ScratchVolume.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return {std::istreambuf_iterator<char>(in), {}};
}

// The DOS path of a host folder whose names are all valid 8.3 names, as the expansion gives
// it: "/tmp/v7Ab12Cd" is "C:\TMP\V7AB12CD".
std::string expanded(std::string host) {
    std::replace(host.begin(), host.end(), '/', '\\');
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "C:" + host;
}

using FullVolumeJourney = EndToEndFixture;

TEST_F(FullVolumeJourney, ACopyOntoAHardLinkedFileOnAFullDriveKeepsBothNamesWhole) {
    auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
    if (!opened)
        GTEST_SKIP() << opened.error();
    ScratchVolume volume = std::move(*opened);
    const std::string former = "8 bytes.";
    std::ofstream(volume.path("HL1.TXT"), std::ios::binary) << former;
    ASSERT_EQ(::link(volume.path("HL1.TXT").c_str(), volume.path("HL2.TXT").c_str()), 0);
    volume.fill();
    // The drive is reached through a folder of the start folder.
    files.addFile("BIG.TXT", std::string(139264, 'b'));
    files.addLink("VOL", volume.folder());

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type("vol\\hl1.txt"));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));

    EXPECT_TRUE(NextNoticeReads("ファイル " + expanded(files.root()) +
                                "\\VOL\\HL1.TXT に書き込めません。"));
    EXPECT_EQ(read(volume.path("HL1.TXT")), former);
    EXPECT_EQ(read(volume.path("HL2.TXT")), former);
    EXPECT_EQ(read(files.path("BIG.TXT")), std::string(139264, 'b'));
}

} // namespace
