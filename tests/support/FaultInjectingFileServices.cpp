/*
 * Makes one chosen call of the file services fail, so that a test can see how the code above
 * copes. Apart from a close and a discard, which reach the inner services either way, each
 * override first asks due(), which counts the call and says whether its turn has come, and then
 * answers with the fault or forwards. What a fault is called and which code it gives come from one
 * table. The count, the chosen number and the fault are shared by all overrides and start afresh
 * with arm(), so the numbering follows the order of calls across every kind of call.
 */
#include "support/FaultInjectingFileServices.h"

#include <array>

using platform::DosError;
using platform::FileHandle;

namespace {

struct FaultRow {
    InjectedFault fault;
    std::string_view name;
    DosError error;
};

// A new InjectedFault needs a row here, or rowOf() takes it for the first one.
constexpr std::array<FaultRow, 5> faults{{
    {InjectedFault::FileNotFound, "file not found", DosError::FileNotFound},
    {InjectedFault::AccessDenied, "access denied", DosError::AccessDenied},
    {InjectedFault::DiskFull, "disk full", DosError::DiskFull},
    {InjectedFault::IoError, "I/O error", static_cast<DosError>(31)},
    {InjectedFault::ShortTransfer, "short transfer", DosError::DiskFull}, // its count tells
}};

const FaultRow& rowOf(InjectedFault fault) {
    for (const auto& row : faults)
        if (row.fault == fault)
            return row;
    // Reached only by a fault without a row, which would then pass as "file not found".
    return faults.front();
}

// About half of a count: fewer than asked, and more than 0 where the count allows it.
std::int32_t shortened(std::int32_t count) {
    // 7 gives 3, 2 gives 1 and 1 gives 0. A count of 0 would give -1, so callers pass only counts
    // above 0.
    return count / 2 > 0 ? count / 2 : count - 1;
}

} // namespace

std::string_view nameOf(InjectedFault fault) {
    return rowOf(fault).name;
}

// Arming again forgets the earlier run: its count and the text of its failed call are both
// cleared.
void FaultInjectingFileServices::arm(int failing, InjectedFault fault) {
    armed_ = true;
    failing_ = failing;
    fault_ = fault;
    calls_ = 0;
    injected_.clear();
}

// The count and the text of the failed call stay readable until the next arm().
void FaultInjectingFileServices::disarm() {
    armed_ = false;
}

bool FaultInjectingFileServices::due(std::string_view call, Transfer transfer) {
    if (!armed_)
        return false;
    ++calls_;
    // The count moves past the chosen number, so at most one call fails for each arm(). A number
    // beyond the last call, or 0, fails nothing and only counts.
    if (calls_ != failing_)
        return false;
    // The call has already been counted, so its turn is used up: no later transfer is shortened in
    // its place, and injected() stays empty.
    if (fault_ == InjectedFault::ShortTransfer && transfer == Transfer::No)
        return false;
    injected_ = std::string(call) + " #" + std::to_string(calls_) + " (" +
                std::string(nameOf(fault_)) + ")";
    return true;
}

// Meant for use after due() has said true. The code in the short transfer's row is not returned,
// because _hread and _hwrite answer that fault with a count first.
DosError FaultInjectingFileServices::error() const {
    return rowOf(fault_).error;
}

std::expected<std::uint16_t, DosError>
FaultInjectingFileServices::attributes(std::string_view path) {
    if (due("attributes", Transfer::No))
        return std::unexpected(error());
    return inner().attributes(path);
}

std::expected<FileHandle, DosError>
FaultInjectingFileServices::openForReading(std::string_view path, platform::ShareMode share) {
    if (due("openForReading", Transfer::No))
        return std::unexpected(error());
    return inner().openForReading(path, share);
}

std::expected<FileHandle, DosError> FaultInjectingFileServices::create(std::string_view path) {
    if (due("create", Transfer::No))
        return std::unexpected(error());
    return inner().create(path);
}

std::expected<FileHandle, DosError>
FaultInjectingFileServices::createReplacement(std::string_view path, std::int64_t length) {
    if (due("createReplacement", Transfer::No))
        return std::unexpected(error());
    return inner().createReplacement(path, length);
}

std::expected<std::int32_t, DosError>
FaultInjectingFileServices::_hread(FileHandle handle, void* buffer, std::int32_t count) {
    // A read of 1 byte cannot be shortened and still give a byte, and a count of 0 would look like
    // the end of the file. It therefore goes through under a short transfer, while the other
    // faults still fail it.
    if (due("_hread", count > 1 ? Transfer::Yes : Transfer::No)) {
        if (fault_ == InjectedFault::ShortTransfer)
            return inner()._hread(handle, buffer, shortened(count));
        return std::unexpected(error());
    }
    return inner()._hread(handle, buffer, count);
}

std::expected<std::int32_t, DosError>
FaultInjectingFileServices::_hwrite(FileHandle handle, const void* buffer, std::int32_t count) {
    if (due("_hwrite", count > 0 ? Transfer::Yes : Transfer::No)) {
        if (fault_ == InjectedFault::ShortTransfer) {
            const std::int32_t part = shortened(count);
            // A write of 1 byte is shortened to 0, which is answered here without a call to the
            // inner services.
            if (part == 0)
                return 0;
            return inner()._hwrite(handle, buffer, part);
        }
        return std::unexpected(error());
    }
    return inner()._hwrite(handle, buffer, count);
}

std::expected<std::int64_t, DosError> FaultInjectingFileServices::length(FileHandle handle) {
    if (due("length", Transfer::No))
        return std::unexpected(error());
    return inner().length(handle);
}

bool FaultInjectingFileServices::bytesUnchangedSinceOpened(FileHandle handle) {
    if (due("bytesUnchangedSinceOpened", Transfer::No))
        return false;
    return inner().bytesUnchangedSinceOpened(handle);
}

std::expected<void, DosError> FaultInjectingFileServices::_lclose(FileHandle handle) {
    // Asked before the inner close, whose own result is dropped when the fault is due. The handle
    // has been handed to the inner close by then, so the caller must not close it again.
    const bool failing = due("_lclose", Transfer::No);
    auto closed = inner()._lclose(handle);
    if (failing)
        return std::unexpected(error());
    return closed;
}

std::expected<void, DosError> FaultInjectingFileServices::discardReplacement(FileHandle handle) {
    const bool failing = due("discardReplacement", Transfer::No);
    auto discarded = inner().discardReplacement(handle);
    if (failing)
        return std::unexpected(error());
    return discarded;
}

std::expected<void, DosError> FaultInjectingFileServices::rename(std::string_view from,
                                                                 std::string_view to) {
    if (due("rename", Transfer::No))
        return std::unexpected(error());
    return inner().rename(from, to);
}

std::expected<void, DosError>
FaultInjectingFileServices::copyModificationTime(std::string_view from, std::string_view to) {
    if (due("copyModificationTime", Transfer::No))
        return std::unexpected(error());
    return inner().copyModificationTime(from, to);
}

std::expected<void, DosError> FaultInjectingFileServices::deleteFile(std::string_view path) {
    if (due("deleteFile", Transfer::No))
        return std::unexpected(error());
    return inner().deleteFile(path);
}

std::expected<void, DosError> FaultInjectingFileServices::removeFile(std::string_view path) {
    if (due("removeFile", Transfer::No))
        return std::unexpected(error());
    return inner().removeFile(path);
}

std::expected<void, platform::SourceStays>
FaultInjectingFileServices::removeCopiedSource(std::string_view path, FileHandle source) {
    // The answer is the same refusal whichever fault is armed; only injected() tells them apart.
    if (due("removeCopiedSource", Transfer::No))
        return std::unexpected(platform::SourceStays::Refused);
    return inner().removeCopiedSource(path, source);
}

std::expected<void, platform::SaveFailure>
FaultInjectingFileServices::replaceContents(std::string_view path, std::string_view bytes) {
    // A missing name or a denied access refuses to make the file; a full disk or a failing
    // medium strikes while the bytes are written, as they do on a real system.
    if (due("replaceContents", Transfer::No)) {
        // A full disk gives Writing with its own code, an access denied gives Making. The whole
        // save counts as one call, and a failed one never reaches the inner services, so the
        // former contents stay.
        const bool refused =
            fault_ == InjectedFault::FileNotFound || fault_ == InjectedFault::AccessDenied;
        return std::unexpected(platform::SaveFailure{
            refused ? platform::SaveStep::Making : platform::SaveStep::Writing, error()});
    }
    return inner().replaceContents(path, bytes);
}

std::expected<void, DosError>
FaultInjectingFileServices::setCurrentDirectory(std::string_view path) {
    if (due("setCurrentDirectory", Transfer::No))
        return std::unexpected(error());
    return inner().setCurrentDirectory(path);
}

std::expected<platform::Text, DosError> FaultInjectingFileServices::currentDirectory(char drive) {
    if (due("currentDirectory", Transfer::No))
        return std::unexpected(error());
    return inner().currentDirectory(drive);
}

std::expected<std::vector<platform::DirectoryEntry>, DosError>
FaultInjectingFileServices::listDirectory(std::string_view directory, std::string_view pattern) {
    // The failure comes as an error and not as an empty list, so a caller can tell it from a
    // folder without matches.
    if (due("listDirectory", Transfer::No))
        return std::unexpected(error());
    return inner().listDirectory(directory, pattern);
}

bool FaultInjectingFileServices::isSameFile(std::string_view a, std::string_view b) {
    // A query that fails cannot tell: the answer is no.
    if (due("isSameFile", Transfer::No))
        return false;
    return inner().isSameFile(a, b);
}

bool FaultInjectingFileServices::isDriveReady(char drive) {
    // There is no room for an error code here, so every fault that strikes looks like a drive that
    // is not ready.
    if (due("isDriveReady", Transfer::No))
        return false;
    return inner().isDriveReady(drive);
}

std::expected<platform::HostPath, DosError>
FaultInjectingFileServices::hostPath(std::string_view path) {
    if (due("hostPath", Transfer::No))
        return std::unexpected(error());
    return inner().hostPath(path);
}
