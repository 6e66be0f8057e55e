#pragma once

#include "platform/FileServices.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace platform {

// The file services as the program's window uses them: every call that may wait on a medium
// runs on a worker while the caller waits through the waiter in force (mediumWaiterSeam), which
// keeps the window alive and lets the user cancel. A cancelled call fails as a drive that is
// not ready fails (InvalidDrive; a save as not made; false where the answer is yes or no) and
// changes nothing more: the worker, which may still be stuck in the kernel, has its own copies
// of the call's arguments and is parked before it touches anything again, and a handle whose
// call was given up is forgotten, never closed, since the stuck call may still use it. Calls
// from a thread of work (a copy) and calls without a waiter run in place, as the services they
// wrap would make them.
class WaitingFileServices : public FileServices {
public:
    explicit WaitingFileServices(FileServices& inner);

    // Puts the waiting form of the services in place now in force as the program's standard
    // ones (after HostFileServices::install, where the program starts).
    static void install();

    // Where the program starts, before its window is made: has the services find their start
    // directory (which reads the folders above it) on a worker, waiting for it at most limit.
    // A medium that does not answer by then leaves the start drive's root current meanwhile, and
    // the window comes up all the same; the search, which nobody waits for after, counts as a
    // stuck call until it comes back, so the program can end under it.
    static void startWithin(std::chrono::milliseconds limit);

    // True while a call given up is still inside the host; the program then ends without
    // waiting for it.
    static bool callsStuck();

    // Runs work, which may call the host and these services, as one call on a medium: on a
    // worker while the waiter in force waits (the run button's look at the file and its start).
    // Gives refused when the wait was given up.
    static int runAsOneCall(std::string_view path, int refused, std::function<int()> work);

    std::expected<std::uint16_t, DosError> attributes(std::string_view path) override;
    std::expected<FileHandle, DosError> openForReading(std::string_view path,
                                                       ShareMode share) override;
    std::expected<FileHandle, DosError> create(std::string_view path) override;
    std::expected<FileHandle, DosError> createReplacement(std::string_view path,
                                                          std::int64_t length) override;
    std::expected<std::int32_t, DosError> _hread(FileHandle handle, void* buffer,
                                                 std::int32_t count) override;
    std::expected<std::int32_t, DosError> _hwrite(FileHandle handle, const void* buffer,
                                                  std::int32_t count) override;
    std::expected<std::int64_t, DosError> length(FileHandle handle) override;
    std::expected<void, DosError> _lclose(FileHandle handle) override;
    std::expected<void, DosError> discardReplacement(FileHandle handle) override;
    bool formerContentOverwritten(FileHandle handle) override;
    bool bytesUnchangedSinceOpened(FileHandle handle) override;
    std::expected<void, DosError> rename(std::string_view from, std::string_view to) override;
    std::expected<void, DosError> copyModificationTime(std::string_view from,
                                                       std::string_view to) override;
    std::expected<void, DosError> deleteFile(std::string_view path) override;
    std::expected<void, DosError> removeFile(std::string_view path) override;
    std::expected<void, SourceStays> removeCopiedSource(std::string_view path,
                                                        FileHandle source) override;
    std::expected<void, SaveFailure> replaceContents(std::string_view path,
                                                     std::string_view bytes) override;
    std::expected<void, SaveFailure> replaceContentsUnlessSameAs(std::string_view path,
                                                                 std::string_view original,
                                                                 std::string_view bytes) override;
    std::expected<void, DosError> setCurrentDirectory(std::string_view path) override;
    std::expected<Text, DosError> currentDirectory(char drive) override;
    char currentDrive() override;
    std::unique_ptr<CurrentPlaces> currentPlaces() override;
    // Puts the places back at once; the process's working directory follows on a worker that
    // nobody waits for, so a medium that does not answer holds up nothing.
    void returnTo(const CurrentPlaces& places) override;
    std::expected<void, DosError> followCurrentDirectory() override;
    std::expected<std::vector<DirectoryEntry>, DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override;
    std::expected<std::vector<DirectoryEntry>, DosError>
    listEntryKinds(std::string_view directory, std::string_view pattern) override;
    bool isSameFile(std::string_view a, std::string_view b) override;
    std::vector<Drive> drives() override;
    bool isDriveReady(char drive) override;
    Text expandPath(std::string_view path) override;
    std::expected<HostPath, DosError> hostPath(std::string_view path) override;

private:
    // Refused: the operation in hand was cancelled before, so the call was not made at all.
    enum class Outcome { Answered, GivenUp, Refused };
    enum class Release { Close, Discard };

    // Runs call as the waiter says; result holds its value when it answered. A call that comes
    // back after all once it was given up has undo run on its result, on the worker.
    template <class Result, class Call>
    static Outcome wait(std::string_view path, Result& result, Call call);
    template <class Result, class Call, class Undo>
    static Outcome wait(std::string_view path, Result& result, Call call, Undo undo);

    // The path a call on an open handle waits for, as the box names it.
    Text pathOf(FileHandle handle);
    void opened(FileHandle handle, std::string_view path);
    void closed(FileHandle handle);
    void givenUp(FileHandle handle);
    bool isGivenUp(FileHandle handle);
    // Lets go of a handle that a refused operation closes, behind the caller's back.
    void releaseBehind(FileHandle handle, Release release);

    FileServices& inner_;
    std::mutex handlesMutex_;
    std::map<FileHandle, Text> paths_;
    std::set<FileHandle> givenUp_;
};

} // namespace platform
