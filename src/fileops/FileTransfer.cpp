#include "fileops/FileTransfer.h"

#include "core/EAbort.h"
#include "core/EFCantMove.h"
#include "core/EFCreateError.h"
#include "core/EFOpenError.h"
#include "core/EFReadError.h"
#include "core/EFWriteError.h"
#include "core/EOutOfMemory.h"
#include "fileops/CopyBuffer.h"
#include "fileops/CopyProgress.h"
#include "fileops/DestinationPath.h"
#include "fileops/OffThreadWork.h"
#include "platform/CodePage932.h"
#include "platform/DosPath.h"
#include "platform/FileAttributes.h"
#include "platform/FileServices.h"
#include "platform/ScopedFileHandle.h"
#include "platform/ScopedReplacement.h"
#include "platform/TerminationSignals.h"

using fileops::CopyBuffer;
using fileops::CopyProgress;
using fileops::DestinationPath;
using platform::FileServices;
using platform::ScopedFileHandle;
using platform::ScopedReplacement;
namespace FileAttributes = platform::FileAttributes;

namespace {

// A read that brings fewer bytes than asked normally means the end of the file; one that stops
// short of the file's length (a driver that gives part of a request) must not end the copy.
bool atEnd(FileServices& services, ScopedFileHandle& source, std::int64_t copied,
           std::string_view fromFile) {
    const auto size = services.length(source.handle());
    if (!size)
        throw EFReadError::forFile(fromFile);
    return copied >= *size;
}

// What a copy does once every byte is in place.
enum class AfterCopy { RemoveSource, KeepSource };
enum class TimeStamp { New, Source };

// A rename between two places of one drive fails as "not the same device" only where another
// host file system is mounted below the drive's root: the user sees one drive, on which a move
// keeps the file's time stamp.
bool crossesHostFileSystemsOfOneDrive(FileServices& services, std::string_view fromFile,
                                      const DestinationPath& destination,
                                      const std::expected<void, platform::DosError>& renamed) {
    if (renamed || renamed.error() != platform::DosError::NotSameDevice)
        return false;
    const platform::Text source = services.expandPath(fromFile);
    return !source.empty() && !destination.path().empty() &&
           platform::CodePage932::equalsIgnoringCase(source.substr(0, 1),
                                                     destination.path().substr(0, 1));
}

// The copy itself, on its own thread: from the destination's expansion to the commit (and, for
// a move, the removal of the source), every file service call and every handle of the copy are
// this thread's.
void copyBytes(std::string_view fromFile, std::string_view toFile,
               const platform::TerminationSignals& termination, AfterCopy afterCopy,
               TimeStamp stamp) {
    FileServices& services = platform::fileServicesSeam.get();
    DestinationPath destination = DestinationPath::expand(toFile);
    if (destination.fits() && FileHasAttributes(destination.path(), FileAttributes::Directory))
        destination.appendFileName(platform::DosPath::extractFileName(fromFile));

    // Declared in this order so that, on every path out, the destination is closed first, then
    // the source, and the buffer goes back last.
    CopyBuffer buffer = CopyBuffer::take(ChunkSize);
    if (!buffer)
        throw EOutOfMemory();

    const auto sourceHandle = services.openForReading(fromFile, platform::ShareMode::DenyWrite);
    if (!sourceHandle)
        throw EFOpenError::forFile(fromFile);
    ScopedFileHandle source(services, *sourceHandle);

    if (!destination.fits())
        throw EFCreateError::forFile(destination.held());
    // The room a destination written in place needs is known before anything is cut; so is
    // the count of bytes that makes the copy complete.
    const auto sourceLength = services.length(source.handle());
    if (!sourceLength)
        throw EFReadError::forFile(fromFile);
    // The bytes take the destination's place only once every one of them is written, so a
    // failure never costs an existing destination its content.
    const auto destinationHandle = services.createReplacement(destination.path(), *sourceLength);
    if (!destinationHandle) {
        // A volume without room for the copy is a write that cannot be done, not a refusal of
        // the name.
        if (destinationHandle.error() == platform::DosError::DiskFull)
            throw EFWriteError::forFile(destination.held());
        throw EFCreateError::forFile(destination.held());
    }
    // Dropped, so that the destination stays as it was, on every way out but a complete copy.
    ScopedReplacement target(services, *destinationHandle);

    CopyProgress progress(termination, fromFile, destination.held(), *sourceLength);

    std::int64_t copied = 0;
    std::int32_t count = 0;
    do {
        const auto read = services._hread(source.handle(), buffer.data(), ChunkSize);
        if (!read)
            throw EFReadError::forFile(fromFile);
        count = *read;
        if (count > 0) {
            const auto written = services._hwrite(target.handle(), buffer.data(), count);
            if (!written || *written != count)
                throw EFWriteError::forFile(destination.held());
            copied += count;
            // A copy the user stopped changes nothing and shows no box. Once a destination
            // written in place has lost its former bytes, stopping would leave it (and every
            // other name of it) half old, half new: the copy then goes on to its end.
            if (!progress.GoOn(copied) && !services.formerContentOverwritten(target.handle()))
                throw EAbort();
        }
    } while (count >= ChunkSize || (count > 0 && !atEnd(services, source, copied, fromFile)));

    // An end before the length the source had when it was opened (a medium that has gone can
    // end a file early), or a source that was written, grew or shrank meanwhile, is no complete
    // copy: what was read may be half one version and half the next.
    if (copied != *sourceLength || !services.bytesUnchangedSinceOpened(source.handle()))
        throw EFReadError::forFile(fromFile);

    if (termination.received() && !services.formerContentOverwritten(target.handle()))
        throw EAbort();
    // What the platform still buffers can fail here; then the destination stays as it was.
    if (!target.commit())
        throw EFWriteError::forFile(destination.held());
    // The copy stands in for a rename, so it keeps the time stamp too; the bytes are all there,
    // so a time that cannot be set is no failure.
    if (stamp == TimeStamp::Source)
        static_cast<void>(services.copyModificationTime(fromFile, destination.path()));
    if (afterCopy == AfterCopy::KeepSource)
        return;
    // Removed while the source is still open, and only when its name still leads to the file
    // just copied, unchanged: a file saved over it or written meanwhile is never lost. Its
    // bytes live on at the destination, so it is removed for good, not put into the trash; one
    // that cannot be removed stays, unreported, under both names.
    if (const auto removed = services.removeCopiedSource(fromFile, source.handle());
        !removed && removed.error() == platform::SourceStays::NotAsCopied)
        throw EFCantMove::forFile(fromFile);
}

void renameOrCopy(std::string_view fromFile, std::string_view toFile, AfterCopy afterCopy) {
    FileServices& services = platform::fileServicesSeam.get();
    const DestinationPath destination = DestinationPath::expand(toFile);
    // A failed rename is no error: the bytes are copied instead.
    std::expected<void, platform::DosError> renamed =
        std::unexpected(platform::DosError::PathNotFound);
    if (destination.fits()) {
        renamed = services.rename(fromFile, destination.path());
        if (renamed)
            return;
    }
    if (FileHasAttributes(fromFile, FileAttributes::ReadOnly))
        throw EFCantMove::forFile(fromFile);
    const TimeStamp stamp =
        crossesHostFileSystemsOfOneDrive(services, fromFile, destination, renamed)
            ? TimeStamp::Source
            : TimeStamp::New;
    // As in CopyFile: made first and so gone last.
    const platform::TerminationSignals termination;
    fileops::OffThreadWork::Run(
        [&] { copyBytes(fromFile, destination.path(), termination, afterCopy, stamp); });
}

} // namespace

bool FileHasAttributes(std::string_view path, std::uint16_t mask) {
    const auto attributes = platform::fileServicesSeam.get().attributes(path);
    return attributes && (*attributes & mask) == mask;
}

void CopyFile(std::string_view fromFile, std::string_view toFile) {
    // Made first and so gone last: a signal that asks the program to end stops the copy as
    // Cancel does, and ends the program only once the files are let go and nothing is left.
    const platform::TerminationSignals termination;
    // Off the window's thread, so that the window stays alive through a long copy; the caller
    // still sees one call, with its failure or its cancellation.
    fileops::OffThreadWork::Run(
        [&] { copyBytes(fromFile, toFile, termination, AfterCopy::KeepSource, TimeStamp::New); });
}

void MoveFile(std::string_view fromFile, std::string_view toFile) {
    renameOrCopy(fromFile, toFile, AfterCopy::RemoveSource);
}

void CopyOrRenameFile(std::string_view fromFile, std::string_view toFile) {
    renameOrCopy(fromFile, toFile, AfterCopy::KeepSource);
}

bool DeleteFile(std::string_view path) {
    return platform::fileServicesSeam.get().deleteFile(path).has_value();
}
