#include "fileops/FileTransfer.h"

#include "fileops/CopyBuffer.h"
#include "fileops/DestinationPath.h"
#include "platform/DosPath.h"
#include "platform/FileAttributes.h"
#include "platform/FileServices.h"
#include "platform/ScopedFileHandle.h"
#include "toolkit/EFCantMove.h"
#include "toolkit/EFCreateError.h"
#include "toolkit/EFOpenError.h"
#include "toolkit/EFReadError.h"
#include "toolkit/EFWriteError.h"
#include "toolkit/EOutOfMemory.h"

using fileops::CopyBuffer;
using fileops::DestinationPath;
using platform::FileServices;
using platform::ScopedFileHandle;
namespace FileAttributes = platform::FileAttributes;

namespace {

// A copy that stopped half-way must not look like a good one: the destination is closed, so
// nothing more reaches it, and removed before the failure goes on.
template <class Failure>
[[noreturn]] void abandonCopy(FileServices& services, ScopedFileHandle& destination,
                              const DestinationPath& path, const Failure& failure) {
    static_cast<void>(destination.close());
    static_cast<void>(services.deleteFile(path.path()));
    throw failure;
}

enum class AfterCopy { DeleteSource, KeepSource };

void renameOrCopy(std::string_view fromFile, std::string_view toFile, AfterCopy afterCopy) {
    FileServices& services = platform::fileServices();
    const DestinationPath destination = DestinationPath::expand(toFile);
    // A failed rename is no error: the bytes are copied instead.
    if (destination.fits() && services.rename(fromFile, destination.path()))
        return;
    if (FileHasAttributes(fromFile, FileAttributes::ReadOnly))
        throw EFCantMove::forFile(fromFile);
    CopyFile(fromFile, destination.path());
    // Only reached after a complete copy; a source that cannot be deleted stays, unreported.
    if (afterCopy == AfterCopy::DeleteSource)
        static_cast<void>(DeleteFile(fromFile));
}

} // namespace

bool FileHasAttributes(std::string_view path, std::uint16_t mask) {
    const auto attributes = platform::fileServices().attributes(path);
    return attributes && (*attributes & mask) == mask;
}

void CopyFile(std::string_view fromFile, std::string_view toFile) {
    FileServices& services = platform::fileServices();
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
    const auto destinationHandle = services.create(destination.path());
    if (!destinationHandle)
        throw EFCreateError::forFile(destination.held());
    ScopedFileHandle target(services, *destinationHandle);

    std::int32_t count = 0;
    do {
        const auto read = services._hread(source.handle(), buffer.data(), ChunkSize);
        if (!read)
            abandonCopy(services, target, destination, EFReadError::forFile(fromFile));
        count = *read;
        if (count > 0) {
            const auto written = services._hwrite(target.handle(), buffer.data(), count);
            if (!written || *written != count)
                abandonCopy(services, target, destination,
                            EFWriteError::forFile(destination.held()));
        }
    } while (count >= ChunkSize);

    // What the platform still buffers can fail here; the copy is good only once it is closed.
    if (!target.close()) {
        static_cast<void>(services.deleteFile(destination.path()));
        throw EFWriteError::forFile(destination.held());
    }
}

void MoveFile(std::string_view fromFile, std::string_view toFile) {
    renameOrCopy(fromFile, toFile, AfterCopy::DeleteSource);
}

void CopyOrRenameFile(std::string_view fromFile, std::string_view toFile) {
    renameOrCopy(fromFile, toFile, AfterCopy::KeepSource);
}

bool DeleteFile(std::string_view path) {
    return platform::fileServices().deleteFile(path).has_value();
}
