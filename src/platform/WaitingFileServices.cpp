/*
 * Carries file service calls to a worker while the calling thread waits through the installed
 * MediumWaiter, and lets the user give up a call that the medium does not answer. The usual method
 * presets a failure, hands wait a lambda owning copies of its arguments, and returns whatever then
 * stands in the result. A few lookups skip the waiter and take ServicesLock on the calling thread.
 * Handles link the calls: handlesMutex_ guards their paths and the set of those given up, and
 * reads, writes and closes of a handle in that set no longer reach the inner services until its
 * number is opened anew.
 */
#include "platform/WaitingFileServices.h"

#include "platform/MediumWaiter.h"
#include "platform/private/MediumWorkers.h"
#include "platform/private/ServicesLock.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace platform {

namespace {

// What a call fails with when its wait was cancelled: the drive is not ready.
std::unexpected<DosError> notReady() {
    return std::unexpected(DosError::InvalidDrive);
}

// The text a wait shows for a call that names a drive and no path: 'C' gives "C:", and 0, which
// names no letter, gives an empty text.
std::string pathOfDrive(char drive) {
    return drive == 0 ? std::string() : std::string(1, drive) + ":";
}

} // namespace

WaitingFileServices::WaitingFileServices(FileServices& inner) : inner_(inner) {}

void WaitingFileServices::install() {
    // The instance in place is taken as the inner one before setStandard changes the seam; the
    // other way round, this object would be asked for while still being made. Being static, it is
    // built once, so a second install does not wrap the services twice.
    static WaitingFileServices waiting(fileServicesSeam.get());
    fileServicesSeam.setStandard([]() -> FileServices& { return waiting; });
}

// Gives the first lookup of the current directory a head start of at most limit. When the time
// runs out the job is not abandoned: it goes on behind, and its answer is dropped either way.
// Without a worker there is no wait at all.
void WaitingFileServices::startWithin(std::chrono::milliseconds limit) {
    FileServices* services = &fileServicesSeam.get();
    auto job = std::make_shared<MediumJob>([services] { (void)services->currentDirectory(0); });
    if (MediumWorkers::StartBehind(job))
        (void)job->BlockUntilFinishedFor(limit);
}

bool WaitingFileServices::callsStuck() {
    return MediumWorkers::Stuck() > 0;
}

// For calls whose answer leaves nothing to let go when the caller is gone: the undo handed on does
// nothing.
template <class Result, class Call>
WaitingFileServices::Outcome WaitingFileServices::wait(std::string_view path, Result& result,
                                                       Call call) {
    return wait(path, result, std::move(call), [](Result&) {});
}

// Makes call by the course the waiter names and stores its answer in result. Result is written
// only when Answered is returned; Refused and GivenUp leave it as it came, which is why callers
// preset it with their failure. Undo gets an answer that arrives after the caller has given up,
// and runs on the worker.
template <class Result, class Call, class Undo>
WaitingFileServices::Outcome WaitingFileServices::wait(std::string_view path, Result& result,
                                                       Call call, Undo undo) {
    // A call made from inside a job already holds the lock on its worker.
    if (MediumWorkers::OnWorker()) {
        result = call();
        return Outcome::Answered;
    }
    MediumWaiter& waiter = mediumWaiterSeam.get();
    switch (waiter.Course()) {
    case WaitCourse::Refused:
        return Outcome::Refused;
    case WaitCourse::InPlace: {
        const ServicesLock::Hold hold;
        result = call();
        return Outcome::Answered;
    }
    case WaitCourse::OnWorker:
        break;
    }
    // The job owns its call and where its answer goes: given up, it may outlive this frame.
    auto answer = std::make_shared<std::optional<Result>>();
    // The call is copied into the job, not moved, because the fallback below still needs it when
    // no worker can be started.
    auto job = std::make_shared<MediumJob>([answer, call]() mutable { answer->emplace(call()); });
    // Set before Start, since the job may reach its end at once. The answer is still empty if the
    // call threw, and then there is nothing to undo.
    job->UndoIfGivenUp([answer, undo]() mutable {
        if (answer->has_value())
            undo(**answer);
    });
    if (!MediumWorkers::Start(job)) {
        // No thread to be had: the call is made here rather than not at all.
        const ServicesLock::Hold hold;
        result = call();
        return Outcome::Answered;
    }
    // From a cancel on, the worker may still write to the answer, so this frame leaves it alone
    // and result keeps its preset failure.
    if (waiter.Await(*job, path) == WaitEnd::Cancelled) {
        MediumWorkers::NoteAbandoned();
        return Outcome::GivenUp;
    }
    // The job finished without an answer, which happens when the call threw: Run keeps the
    // exception on the worker. Callers treat this as a call given up.
    if (!answer->has_value())
        return Outcome::GivenUp;
    result = std::move(**answer);
    return Outcome::Answered;
}

// Runs work as a single job, so that file service calls made inside it find themselves on the
// worker and go straight through, with one wait for the whole. The value of refused comes back
// after a refusal and after a cancel alike, and in the second case work may still be running.
int WaitingFileServices::runAsOneCall(std::string_view path, int refused,
                                      std::function<int()> work) {
    int result = refused;
    wait(path, result, std::move(work));
    return result;
}

// Returns a copy, so the mutex is free again before the wait that shows the text begins. A handle
// not recorded gives an empty text.
Text WaitingFileServices::pathOf(FileHandle handle) {
    const std::lock_guard lock(handlesMutex_);
    const auto found = paths_.find(handle);
    return found == paths_.end() ? Text() : found->second;
}

// Handle numbers can come round again. The old mark has to go here, or calls on the newly opened
// file would fail as not ready.
void WaitingFileServices::opened(FileHandle handle, std::string_view path) {
    const std::lock_guard lock(handlesMutex_);
    paths_[handle] = Text(path);
    givenUp_.erase(handle);
}

// Forgets the path but leaves a given-up mark standing, so that a late call with the old number is
// still turned away until opened clears it.
void WaitingFileServices::closed(FileHandle handle) {
    const std::lock_guard lock(handlesMutex_);
    paths_.erase(handle);
}

void WaitingFileServices::givenUp(FileHandle handle) {
    const std::lock_guard lock(handlesMutex_);
    givenUp_.insert(handle);
}

bool WaitingFileServices::isGivenUp(FileHandle handle) {
    const std::lock_guard lock(handlesMutex_);
    return givenUp_.contains(handle);
}

std::expected<std::uint16_t, DosError> WaitingFileServices::attributes(std::string_view path) {
    std::expected<std::uint16_t, DosError> result = notReady();
    // The lambda owns its copy of the path: after a cancel this method returns, and the caller's
    // view may end while the worker is still using it.
    wait(path, result, [this, path = Text(path)] { return inner_.attributes(path); });
    return result;
}

std::expected<FileHandle, DosError> WaitingFileServices::openForReading(std::string_view path,
                                                                        ShareMode share) {
    std::expected<FileHandle, DosError> result = notReady();
    // A handle made for a caller who gave up is closed, not kept for the rest of the run.
    auto closeIfMade = [this](const std::expected<FileHandle, DosError>& made) {
        if (made)
            (void)inner_._lclose(*made);
    };
    wait(
        path, result,
        [this, path = Text(path), share] { return inner_.openForReading(path, share); },
        closeIfMade);
    // Recorded only for a caller who really receives the handle; one that arrives after a cancel
    // goes to closeIfMade and never enters the map. When this runs inside a job, the map is
    // changed from the worker, hence the mutex.
    if (result)
        opened(*result, path);
    return result;
}

std::expected<FileHandle, DosError> WaitingFileServices::create(std::string_view path) {
    std::expected<FileHandle, DosError> result = notReady();
    auto closeIfMade = [this](const std::expected<FileHandle, DosError>& made) {
        if (made)
            (void)inner_._lclose(*made);
    };
    wait(
        path, result, [this, path = Text(path)] { return inner_.create(path); }, closeIfMade);
    if (result)
        opened(*result, path);
    return result;
}

std::expected<FileHandle, DosError> WaitingFileServices::createReplacement(std::string_view path,
                                                                           std::int64_t length) {
    std::expected<FileHandle, DosError> result = notReady();
    // The replacement's temporary goes with it.
    auto closeIfMade = [this](const std::expected<FileHandle, DosError>& made) {
        // Discarded and not closed, because closing a replacement would put its bytes in the
        // file's place although the caller has given up.
        if (made)
            (void)inner_.discardReplacement(*made);
    };
    wait(
        path, result,
        [this, path = Text(path), length] { return inner_.createReplacement(path, length); },
        closeIfMade);
    if (result)
        opened(*result, path);
    return result;
}

std::expected<std::int32_t, DosError> WaitingFileServices::_hread(FileHandle handle, void* buffer,
                                                                  std::int32_t count) {
    // The call given up may still be inside the host with this handle, so a second one must not
    // join it.
    if (isGivenUp(handle))
        return notReady();
    // Here the read ends before this method returns, so the caller's buffer can be filled directly
    // and the copy through the job's memory is saved.
    if (MediumWorkers::OnWorker() || mediumWaiterSeam.get().Course() == WaitCourse::InPlace) {
        const ServicesLock::Hold hold;
        return inner_._hread(handle, buffer, count);
    }
    // The bytes come into the job's own memory: a read given up may still be filled later.
    using Read = std::pair<std::expected<std::int32_t, DosError>, std::string>;
    Read result{notReady(), {}};
    const auto outcome = wait(pathOf(handle), result, [this, handle, count] {
        // A negative count gives an empty buffer instead of a huge size from the cast; the count
        // itself is passed on unchanged.
        std::string bytes(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)), '\0');
        auto got = inner_._hread(handle, bytes.data(), count);
        return Read{got, std::move(bytes)};
    });
    // A refusal is not handled here: no call was made, so the handle stays usable and the preset
    // error is returned below.
    if (outcome == Outcome::GivenUp) {
        givenUp(handle);
        return notReady();
    }
    // Copies just what was read: with a count of 512 and 100 bytes read, the other 412 bytes of
    // the caller's buffer stay untouched, as does the whole buffer on an error or at the end of
    // the file.
    if (result.first && *result.first > 0)
        std::memcpy(buffer, result.second.data(), static_cast<std::size_t>(*result.first));
    return result.first;
}

std::expected<std::int32_t, DosError>
WaitingFileServices::_hwrite(FileHandle handle, const void* buffer, std::int32_t count) {
    if (isGivenUp(handle))
        return notReady();
    if (MediumWorkers::OnWorker() || mediumWaiterSeam.get().Course() == WaitCourse::InPlace) {
        const ServicesLock::Hold hold;
        return inner_._hwrite(handle, buffer, count);
    }
    std::expected<std::int32_t, DosError> result = notReady();
    std::string bytes;
    // The bytes are copied before the wait, as the caller may reuse its buffer after a cancel.
    // With a count of zero or less the buffer is not looked at, yet the call is still made with
    // that count.
    if (count > 0)
        bytes.assign(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    // After a cancel it is unknown how much reached the file, so the handle is marked and later
    // writes cannot continue from an uncertain position.
    if (wait(pathOf(handle), result, [this, handle, count, bytes = std::move(bytes)] {
            return inner_._hwrite(handle, bytes.data(), count);
        }) == Outcome::GivenUp)
        givenUp(handle);
    return result;
}

std::expected<std::int64_t, DosError> WaitingFileServices::length(FileHandle handle) {
    if (isGivenUp(handle))
        return notReady();
    std::expected<std::int64_t, DosError> result = notReady();
    // Even a plain query bars the handle once given up, since it may still be busy in the host.
    if (wait(pathOf(handle), result, [this, handle] { return inner_.length(handle); }) ==
        Outcome::GivenUp)
        givenUp(handle);
    return result;
}

std::expected<void, DosError> WaitingFileServices::_lclose(FileHandle handle) {
    if (isGivenUp(handle)) {
        // Left open: the call given up may still use its descriptor and buffer.
        closed(handle);
        return {};
    }
    std::expected<void, DosError> result = notReady();
    const auto outcome =
        wait(pathOf(handle), result, [this, handle] { return inner_._lclose(handle); });
    // After a cancel the close may still be under way, so the handle is only marked. After a
    // refusal no close was begun, and it must be seen to here: ScopedFileHandle has already
    // forgotten the handle and will not ask again.
    if (outcome == Outcome::GivenUp)
        givenUp(handle);
    else if (outcome == Outcome::Refused)
        releaseBehind(handle, Release::Close);
    closed(handle);
    return result;
}

std::expected<void, DosError> WaitingFileServices::discardReplacement(FileHandle handle) {
    if (isGivenUp(handle)) {
        closed(handle);
        return {};
    }
    std::expected<void, DosError> result = notReady();
    const auto outcome =
        wait(pathOf(handle), result, [this, handle] { return inner_.discardReplacement(handle); });
    // The same split as in _lclose, but the release behind discards, so a refusal cannot make the
    // new bytes replace the file.
    if (outcome == Outcome::GivenUp)
        givenUp(handle);
    else if (outcome == Outcome::Refused)
        releaseBehind(handle, Release::Discard);
    closed(handle);
    return result;
}

// The outcome is dropped: the caller has already been given the failure of the refused call.
void WaitingFileServices::releaseBehind(FileHandle handle, Release release) {
    // No call of the handle is in the host: it is let go on a worker, not waited for, so that
    // its file is not held (nor its replacement left) for the rest of the run, and a medium that
    // does not answer holds up nothing.
    auto job = std::make_shared<MediumJob>([this, handle, release] {
        if (release == Release::Close)
            (void)inner_._lclose(handle);
        else
            (void)inner_.discardReplacement(handle);
    });
    // With no worker to be had, the job runs here under the lock that a worker would otherwise
    // hold. Going through Run keeps exceptions away from the caller, as it does on a worker.
    if (!MediumWorkers::StartBehind(job)) {
        const ServicesLock::Hold hold;
        job->Run();
    }
}

// Answered on the calling thread whatever the waiter's course, so neither a refusal nor a cancel
// can stand in for the real answer.
bool WaitingFileServices::formerContentOverwritten(FileHandle handle) {
    const ServicesLock::Hold hold;
    return inner_.formerContentOverwritten(handle);
}

bool WaitingFileServices::bytesUnchangedSinceOpened(FileHandle handle) {
    // A handle given up is not looked at again: its file counts as changed.
    if (isGivenUp(handle))
        return false;
    // False is also the answer after a refusal or a cancel, so a caller who could not find out
    // takes the file as changed.
    bool result = false;
    wait(pathOf(handle), result,
         [this, handle] { return inner_.bytesUnchangedSinceOpened(handle); });
    return result;
}

std::expected<void, DosError> WaitingFileServices::rename(std::string_view from,
                                                          std::string_view to) {
    std::expected<void, DosError> result = notReady();
    // The wait names the old path. After a cancel the rename may still go through, so the failure
    // returned does not prove that the file kept its name.
    wait(from, result,
         [this, from = Text(from), to = Text(to)] { return inner_.rename(from, to); });
    return result;
}

std::expected<void, DosError> WaitingFileServices::copyModificationTime(std::string_view from,
                                                                        std::string_view to) {
    std::expected<void, DosError> result = notReady();
    // Here the wait names the target, the file whose time is being set.
    wait(to, result, [this, from = Text(from), to = Text(to)] {
        return inner_.copyModificationTime(from, to);
    });
    return result;
}

std::expected<void, DosError> WaitingFileServices::deleteFile(std::string_view path) {
    std::expected<void, DosError> result = notReady();
    // As with a rename, a cancelled deletion may still take place later; the error only says that
    // nobody waited for its end.
    wait(path, result, [this, path = Text(path)] { return inner_.deleteFile(path); });
    return result;
}

std::expected<void, DosError> WaitingFileServices::removeFile(std::string_view path) {
    std::expected<void, DosError> result = notReady();
    wait(path, result, [this, path = Text(path)] { return inner_.removeFile(path); });
    return result;
}

std::expected<void, SourceStays> WaitingFileServices::removeCopiedSource(std::string_view path,
                                                                         FileHandle source) {
    // A source whose handle was given up stays, as one that cannot be removed.
    std::expected<void, SourceStays> result = std::unexpected(SourceStays::Refused);
    // The handle goes into the inner call too, so one that may still be busy from an earlier call
    // must be kept out of it.
    if (isGivenUp(source))
        return result;
    wait(path, result,
         [this, path = Text(path), source] { return inner_.removeCopiedSource(path, source); });
    return result;
}

std::expected<void, SaveFailure> WaitingFileServices::replaceContents(std::string_view path,
                                                                      std::string_view bytes) {
    // The preset failure names the Making step, the one before any byte is written. It is also
    // returned when a save under way is cancelled, so it does not tell how far the save came.
    std::expected<void, SaveFailure> result =
        std::unexpected(SaveFailure{SaveStep::Making, DosError::InvalidDrive});
    wait(path, result, [this, path = Text(path), bytes = std::string(bytes)] {
        return inner_.replaceContents(path, bytes);
    });
    return result;
}

std::expected<void, SaveFailure>
WaitingFileServices::replaceContentsUnlessSameAs(std::string_view path, std::string_view original,
                                                 std::string_view bytes) {
    std::expected<void, SaveFailure> result =
        std::unexpected(SaveFailure{SaveStep::Making, DosError::InvalidDrive});
    // All three texts are copied, since the save may go on after this method has returned. The
    // wait names the file being written, not the original it is compared with.
    wait(path, result,
         [this, path = Text(path), original = Text(original), bytes = std::string(bytes)] {
             return inner_.replaceContentsUnlessSameAs(path, original, bytes);
         });
    return result;
}

std::expected<void, DosError> WaitingFileServices::setCurrentDirectory(std::string_view path) {
    std::expected<void, DosError> result = notReady();
    wait(path, result, [this, path = Text(path)] { return inner_.setCurrentDirectory(path); });
    return result;
}

std::expected<Text, DosError> WaitingFileServices::currentDirectory(char drive) {
    std::expected<Text, DosError> result = notReady();
    wait(pathOfDrive(drive), result, [this, drive] { return inner_.currentDirectory(drive); });
    return result;
}

// The hold ends with the return, so currentPlaces and followCurrentDirectory, which use the letter
// for their wait's text, do not keep the lock while they wait.
char WaitingFileServices::currentDrive() {
    const ServicesLock::Hold hold;
    return inner_.currentDrive();
}

// Returns null when the wait was refused or cancelled; a caller must check for that before passing
// the places to returnTo, which takes a reference.
std::unique_ptr<CurrentPlaces> WaitingFileServices::currentPlaces() {
    // Off the window's thread: while the start directory is still being walked to on a slow
    // medium, the places are those it arrives at, not the drives' roots from before.
    std::unique_ptr<CurrentPlaces> result;
    wait(pathOfDrive(currentDrive()), result, [this] { return inner_.currentPlaces(); });
    return result;
}

void WaitingFileServices::returnTo(const CurrentPlaces& places) {
    {
        // Even after a Cancel: what is current must be what the window shows.
        const ServicesLock::Hold hold;
        // Only the recorded places change here, under a hold that ends with this block, before the
        // follow-up below takes the lock again or hands the work to a worker.
        inner_.returnTo(places);
    }
    // Where nothing waits on media, the working directory follows as a plain call would.
    if (MediumWorkers::OnWorker() || mediumWaiterSeam.get().Course() == WaitCourse::InPlace) {
        const ServicesLock::Hold hold;
        (void)inner_.followCurrentDirectory();
        return;
    }
    // The job looks up the current directory when it runs, so a later change is not undone.
    auto job = std::make_shared<MediumJob>([this] { (void)inner_.followCurrentDirectory(); });
    // Nobody waits for this job, so returning to the former places is not held up by a slow
    // medium. Without a worker it runs here under the lock.
    if (!MediumWorkers::StartBehind(job)) {
        const ServicesLock::Hold hold;
        job->Run();
    }
}

// Unlike the follow-up in returnTo, this one is waited for and its error reaches the caller.
std::expected<void, DosError> WaitingFileServices::followCurrentDirectory() {
    std::expected<void, DosError> result = notReady();
    wait(pathOfDrive(currentDrive()), result, [this] { return inner_.followCurrentDirectory(); });
    return result;
}

std::expected<std::vector<DirectoryEntry>, DosError>
WaitingFileServices::listDirectory(std::string_view directory, std::string_view pattern) {
    std::expected<std::vector<DirectoryEntry>, DosError> result = notReady();
    // The list is built in the job's memory and moved over once complete, so a caller gets the
    // whole list or an error, never a part of it.
    wait(directory, result, [this, directory = Text(directory), pattern = Text(pattern)] {
        return inner_.listDirectory(directory, pattern);
    });
    return result;
}

std::expected<std::vector<DirectoryEntry>, DosError>
WaitingFileServices::listEntryKinds(std::string_view directory, std::string_view pattern) {
    std::expected<std::vector<DirectoryEntry>, DosError> result = notReady();
    wait(directory, result, [this, directory = Text(directory), pattern = Text(pattern)] {
        return inner_.listEntryKinds(directory, pattern);
    });
    return result;
}

// False also stands for a refused or cancelled comparison, so it does not prove that the two files
// differ. The wait names b.
bool WaitingFileServices::isSameFile(std::string_view a, std::string_view b) {
    bool result = false;
    wait(b, result, [this, a = Text(a), b = Text(b)] { return inner_.isSameFile(a, b); });
    return result;
}

std::vector<Drive> WaitingFileServices::drives() {
    const ServicesLock::Hold hold;
    return inner_.drives();
}

// A drive whose check is refused or cancelled counts as not ready.
bool WaitingFileServices::isDriveReady(char drive) {
    bool result = false;
    wait(pathOfDrive(drive), result, [this, drive] { return inner_.isDriveReady(drive); });
    return result;
}

// Made under the lock on the calling thread, so the view needs no copy: the call is over before
// this method returns.
Text WaitingFileServices::expandPath(std::string_view path) {
    const ServicesLock::Hold hold;
    return inner_.expandPath(path);
}

std::expected<HostPath, DosError> WaitingFileServices::hostPath(std::string_view path) {
    // ShellLauncher::execute shows what a cancel leads to: the preset InvalidDrive becomes its
    // PathNotFound, 3, and nothing is started.
    std::expected<HostPath, DosError> result = notReady();
    wait(path, result, [this, path = Text(path)] { return inner_.hostPath(path); });
    return result;
}

} // namespace platform
