#pragma once

#include <expected>
#include <string>
#include <string_view>

// A file system of its own for a test: the small one that may be filled (VEKO74_SMALL_VOLUME),
// another one that is never filled (VEKO74_OTHER_VOLUME), or the test medium mounted where a
// desktop mounts it (VEKO74_MEDIA_ROOT, of the kind VEKO74_MEDIA_KIND names; small, and may be
// filled). Without the variable, a test run as root mounts a tmpfs of its own for the first two
// in a private temporary folder, which goes again with the object; anyone else, and every test
// without a medium, gets the reason to skip (VEKO74_MEDIA_SKIP when the lane could not mount
// the medium). The test works in a fresh folder on the volume, which goes with all it holds, so
// the volume is left as it was found.
class ScratchVolume {
public:
    enum class Kind { Small, Other, Medium };

    // The kind of the test medium (VEKO74_MEDIA_KIND, such as "exfat"), or "none".
    static std::string mediumKind();

    // The volume, or why there is none (the text for GTEST_SKIP).
    static std::expected<ScratchVolume, std::string> open(Kind kind);

    ScratchVolume(ScratchVolume&& other) noexcept;
    ScratchVolume& operator=(ScratchVolume&&) = delete;
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;
    ~ScratchVolume();

    // The test's folder on the volume (an absolute host path, short).
    const std::string& folder() const { return folder_; }
    // The host path of a name in that folder.
    std::string path(std::string_view relative) const;
    // Writes a file of the folder with these bytes, as another program would.
    void write(std::string_view relative, const std::string& bytes) const;
    // The bytes of a file of the folder, or "(missing)".
    std::string read(std::string_view relative) const;

    // Fills every free block with a file of its own (named to sort last, "~FILLER").
    void fill();
    // After fill(): gives back this many bytes (rounded down to whole blocks).
    void leaveFree(long long bytes);
    // Takes every free inode with empty files (in a folder "~INODES"); false when the volume
    // has too many to take in a test's time, or keeps no count that a new file lowers.
    bool takeEveryInode();

private:
    ScratchVolume() = default;

    std::string mountedHere_; // our own mount point, empty for a volume given by the variable
    std::string folder_;
    bool onMedium_ = false;
};
