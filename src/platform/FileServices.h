#pragma once

#include "platform/CurrentPlaces.h"
#include "platform/DosError.h"
#include "platform/Drive.h"
#include "platform/HostPath.h"
#include "platform/SaveFailure.h"
#include "platform/Seam.h"
#include "platform/Text.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A handle of an open file, as the open and create services give it.
using FileHandle = int;

enum class ShareMode {
    DenyWrite, // while open, every create or write-open of the same file fails with code 5
    DenyNone,  // no lock (the editors' read)
};

// Why the source of a move stays after its bytes were copied.
enum class SourceStays {
    NotAsCopied, // its name leads to another file now, or the file changed while it was copied
    Refused,     // it is the file copied, unchanged, but it cannot be removed
};

// One entry of a directory listing, under its DOS name.
struct DirectoryEntry {
    Text name; // the DOS name: the host name when it is a valid 8.3 name, else its alias
    std::uint16_t attributes = 0; // FileAttributes bits
};

// The DOS file services the program calls. Paths are code page 932 texts in the DOS view:
// absolute ("C:\DIR\FILE.TXT"), or relative to the current drive and directory. A path of more
// than MaxPathLength bytes is refused with PathNotFound (code 3). Nothing here throws.
//
// The program uses the one instance fileServicesSeam.get() gives; tests may put in their own, or
// wrap it to count calls.
class FileServices {
public:
    virtual ~FileServices() = default;

    // The attribute word of a file or directory (links followed).
    virtual std::expected<std::uint16_t, DosError> attributes(std::string_view path) = 0;

    // Opens a regular file for reading. Directories and non-regular files are refused.
    virtual std::expected<FileHandle, DosError> openForReading(std::string_view path,
                                                               ShareMode share) = 0;

    // Creates a file (a valid 8.3 name, spelt as given) or cuts an existing one to length 0;
    // refuses read-only files, directories, non-regular files and files held with DenyWrite.
    virtual std::expected<FileHandle, DosError> create(std::string_view path) = 0;

    // Opens a handle for the whole new content of a file, length bytes long, refused as create()
    // refuses. The bytes go to a file beside it (without a name where the host allows it, else a
    // hidden one), which takes the file's place (or its name, when there was no file) at a
    // successful _lclose; so the name holds its former content or every byte written, never a
    // part. A failed write, a failed _lclose or discardReplacement leaves the file as it was.
    // Where a file beside it cannot work (as for replaceContents, and where the volume has no
    // room for a second copy of length bytes or no inode for it), the file is written in place:
    // only once its volume has given it room for length bytes (DiskFull before anything is
    // touched otherwise), over its old bytes, and cut to the new length at a successful _lclose;
    // a discard before any byte reached it leaves it as it was, a failure after that leaves it
    // under its name with the bytes that reached it and the rest of its old ones.
    // Like create(), it is not flushed to the disk.
    virtual std::expected<FileHandle, DosError> createReplacement(std::string_view path,
                                                                  std::int64_t length) = 0;

    // Reads up to count bytes; fewer at the end of the file, 0 at the end. A failure is an
    // error, never taken for the end.
    virtual std::expected<std::int32_t, DosError> _hread(FileHandle handle, void* buffer,
                                                         std::int32_t count) = 0;

    // Writes count bytes, all of them or an error (DiskFull when space runs out).
    virtual std::expected<std::int32_t, DosError> _hwrite(FileHandle handle, const void* buffer,
                                                          std::int32_t count) = 0;

    // The length of an open file in bytes.
    virtual std::expected<std::int64_t, DosError> length(FileHandle handle) = 0;

    // True while the file open on the handle still has the length and the modification time it
    // had when the handle was opened: nothing wrote to it, cut it or grew it meanwhile (a new
    // name or link for it, or another file saved over its name, leaves its bytes as they were).
    // False once it changed, and for a handle that is not open or a file that can no longer be
    // looked at.
    virtual bool bytesUnchangedSinceOpened(FileHandle handle) = 0;

    // Closes a handle. Any write the platform still buffers reaches the file or gives an error.
    virtual std::expected<void, DosError> _lclose(FileHandle handle) = 0;

    // Closes a handle without putting what was written in place: a handle from
    // createReplacement leaves its file as it was (the in-place form keeps its name and what
    // reached it); any other handle is closed as _lclose closes it.
    virtual std::expected<void, DosError> discardReplacement(FileHandle handle) = 0;

    // True once a handle from createReplacement that writes in place has put bytes over the
    // file's former content, which a discard can then no longer give back. False for every other
    // handle, and for services that never write in place.
    virtual bool formerContentOverwritten(FileHandle) { return false; }

    // Renames within one drive and one host file system; never replaces an existing entry, also
    // on media without the host's no-replace rename. The time stamps stay.
    virtual std::expected<void, DosError> rename(std::string_view from, std::string_view to) = 0;

    // Gives the file `to` the modification time the file `from` has (links followed); on a
    // medium that keeps no times, nothing, and no failure.
    virtual std::expected<void, DosError> copyModificationTime(std::string_view from,
                                                               std::string_view to) = 0;

    // Deletes a file; refuses read-only files, directories and files held with DenyWrite. The
    // file goes into the desktop's trash of its volume, where it can be restored; it is removed
    // for good only where no trash can take it.
    virtual std::expected<void, DosError> deleteFile(std::string_view path) = 0;

    // Removes a file for good, never into the trash, with deleteFile's refusals: read-only
    // files, directories and files held with DenyWrite stay. For what lives on elsewhere (the
    // source of a move whose bytes were copied).
    virtual std::expected<void, DosError> removeFile(std::string_view path) = 0;

    // Removes for good, with removeFile's refusals, the source of a move whose bytes were copied
    // through `source`, its handle still open: only when the name still leads to the very file
    // open on that handle (same device and inode), and that file still has the length and the
    // modification and change times it had when the handle was opened. Otherwise the file stays
    // (NotAsCopied), as it does when it cannot be removed (Refused). The handle itself does not
    // count as holding the file with writing denied.
    virtual std::expected<void, SourceStays> removeCopiedSource(std::string_view path,
                                                                FileHandle source) = 0;

    // Writes a whole file so that an existing one keeps its former content unless every byte
    // was written: the bytes go to a file beside it, which then replaces it with its
    // permissions. Refused as create() refuses; a new file that the volume has no room to make
    // is refused with AccessDenied. Where a file beside it cannot work, the file is written in
    // place as createReplacement does it, refused with DiskFull before anything is touched when
    // the volume lacks room for the bytes: when it has further hard links (they see the new
    // bytes too), when its folder refuses the file beside it, and when the volume has no room
    // for a second copy or no inode (also found only while the file beside it is written: the
    // bytes are then written again, in place). A medium that keeps no modes or owners takes the
    // bytes without them.
    // The failure says its step: a refusal of the name or of the entry is of making it; a lack of
    // room for the bytes, or a failure while they are written or put in place, is of writing.
    virtual std::expected<void, SaveFailure> replaceContents(std::string_view path,
                                                             std::string_view bytes) = 0;
    // The same, unless path names the same file as original (as isSameFile(original, path)
    // tells), which then keeps its bytes: the backup of a file just read. Services that can look
    // path up once for both questions do.
    virtual std::expected<void, SaveFailure> replaceContentsUnlessSameAs(std::string_view path,
                                                                         std::string_view original,
                                                                         std::string_view bytes);

    // Makes a drive ("d:") or a directory (absolute or relative, with or without a drive)
    // current. The directory becomes that drive's current directory, the drive the current
    // drive, and the process's working directory follows.
    virtual std::expected<void, DosError> setCurrentDirectory(std::string_view path) = 0;

    // The current directory of a drive ('a' to 'z', either case; 0 for the current drive) as an
    // absolute DOS path, the letter in upper case and each name as the listing gives it:
    // "C:\" for a root, "C:\home\USER~AB1" below it.
    virtual std::expected<Text, DosError> currentDirectory(char drive = 0) = 0;

    // The current drive, lower case.
    virtual char currentDrive() = 0;

    // The current drive and directories as they are now, asking no medium itself; where the walk
    // to the start directory is still under way, as it arrives. Null only where the waiting
    // services gave up waiting for that walk.
    virtual std::unique_ptr<CurrentPlaces> currentPlaces() = 0;

    // Makes the places taken by currentPlaces of these services current again, asking no
    // medium, so it can neither fail nor wait. The process's working directory is left where it
    // is (followCurrentDirectory takes it there), except by the waiting services, which have it
    // follow behind the caller's back.
    virtual void returnTo(const CurrentPlaces& places) = 0;

    // Has the process's working directory follow the current directory of the current drive,
    // changing nothing the services keep.
    virtual std::expected<void, DosError> followCurrentDirectory() = 0;

    // The entries of a directory whose DOS names match the pattern ("*" any run, "?" any one
    // character, "*.*" every name; case ignored). "." and ".." are not listed; links that lead
    // nowhere are.
    virtual std::expected<std::vector<DirectoryEntry>, DosError>
    listDirectory(std::string_view directory, std::string_view pattern) = 0;

    // The entries listDirectory gives, their attribute words without the read-only bit, which
    // stays clear. The lists of the browser tell their entries apart by kind only (directory,
    // hidden, system), and most media tell the kind as the folder is read, where the read-only
    // bit takes a look at every entry of the folder.
    virtual std::expected<std::vector<DirectoryEntry>, DosError>
    listEntryKinds(std::string_view directory, std::string_view pattern);

    // True when both paths name existing entries and they are one file (same device and inode),
    // whatever the spelling, alias or link.
    virtual bool isSameFile(std::string_view a, std::string_view b) = 0;

    // Every drive, in letter order.
    virtual std::vector<Drive> drives() = 0;

    // True when the drive's volume can be entered now (not vanished).
    virtual bool isDriveReady(char drive) = 0;

    // Path expansion: the absolute, upper-case DOS path of a text (no length check, no cut).
    virtual Text expandPath(std::string_view path) = 0;

    // The host path (UTF-8) that a DOS path names. For an existing entry its real host name;
    // for a missing last name, that name converted to UTF-8.
    virtual std::expected<HostPath, DosError> hostPath(std::string_view path) = 0;
};

// Where the program's file services come from: the host's drives and files once the program's
// start has installed them (HostFileServices), unless a SeamGuard has put another instance in
// their place (tests). Asked for with nothing installed, it ends the process with a message.
extern Seam<FileServices> fileServicesSeam;

} // namespace platform
