/*
 * Rewrites T.BIN on a nearly full scratch volume, by a copy in pieces or by a single save, and
 * reports what the folder holds afterwards. run() lays down the former bytes, sets the free space,
 * carries out the chosen writer and compares the result with both contents. The two contents use
 * different letters, so a file left with part of each equals neither.
 */
#include "support/FillingWhileWritten.h"

#include "platform/DosError.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string bytesOf(char letter, std::size_t count) {
    std::string bytes(count, letter);
    // Offset 97 gets '7' and offset 194 gets '4'. A piece of 524288 bytes leaves remainder 3 when
    // divided by 97, so the digits fall at other offsets in each piece and a misplaced piece shows
    // in the comparison.
    for (std::size_t i = 0; i < count; i += 97)
        bytes[i] = static_cast<char>('0' + i % 10);
    return bytes;
}

// The copy's four pieces, with the volume filled before the piece the moment names.
int copy(ScratchVolume& volume, platform::FileServices& files, const std::string& path,
         const std::string& bytes, FillingWhileWritten::Moment moment) {
    using Moment = FillingWhileWritten::Moment;
    // Filled before the replacement is created, so that createReplacement itself already meets the
    // full volume.
    if (moment == Moment::AtTheStart)
        volume.fill();
    auto handle = files.createReplacement(path, static_cast<std::int64_t>(bytes.size()));
    if (!handle)
        return platform::codeOf(handle.error());
    constexpr std::size_t Pieces = 4;
    const std::size_t piece = bytes.size() / Pieces;
    // The index of the piece that meets the full volume first. AtTheStart gives Pieces, an index
    // the loop never reaches, because the volume was filled above.
    const std::size_t fillBefore = moment == Moment::AfterTheFirstBytes   ? 1
                                   : moment == Moment::MidWay             ? 2
                                   : moment == Moment::BeforeTheLastWrite ? Pieces - 1
                                                                          : Pieces;
    for (std::size_t i = 0; i < Pieces; ++i) {
        if (i == fillBefore)
            volume.fill();
        const auto written =
            files._hwrite(*handle, bytes.data() + i * piece, static_cast<std::int32_t>(piece));
        if (!written) {
            // The discard's own result is dropped, so the caller gets the code of the write that
            // failed.
            static_cast<void>(files.discardReplacement(*handle));
            return platform::codeOf(written.error());
        }
    }
    // A close can fail after four good writes, and its code is then the copy's outcome.
    const auto closed = files._lclose(*handle);
    return closed ? 0 : platform::codeOf(closed.error());
}

} // namespace

const char* FillingWhileWritten::nameOf(Moment moment) {
    switch (moment) {
    case Moment::AtTheStart:
        return "filled at the start";
    case Moment::AfterTheFirstBytes:
        return "filled after the first bytes";
    case Moment::MidWay:
        return "filled mid-way";
    case Moment::BeforeTheLastWrite:
        return "filled before the last write";
    }
    return "?";
}

FillingWhileWritten::Outcome FillingWhileWritten::run(ScratchVolume& volume,
                                                      platform::FileServices& files,
                                                      const std::string& dosFolder, Writer writer,
                                                      Moment moment) {
    const std::string former = bytesOf('o', FormerLength);
    const std::string next = bytesOf('n', NewLength);
    volume.write("T.BIN", former);
    volume.fill();
    volume.leaveFree(LeftFree);
    const std::string path = dosFolder + "\\T.BIN";

    Outcome outcome{};
    if (writer == Writer::Copy) {
        outcome.code = copy(volume, files, path, next, moment);
    } else {
        // With any other moment a save runs without this fill.
        if (moment == Moment::AtTheStart)
            volume.fill();
        const auto saved = files.replaceContents(path, next);
        outcome.code = saved ? 0 : platform::codeOf(saved.error().error);
    }
    const std::string held = volume.read("T.BIN");
    outcome.holdsFormer = held == former;
    outcome.holdsNew = held == next;
    for (const auto& entry : std::filesystem::directory_iterator(volume.folder())) {
        const std::string name = entry.path().filename().string();
        // A leading '~' marks a filler; whatever else is found is reported, including a temporary
        // file left behind.
        if (name.starts_with('~'))
            std::filesystem::remove_all(entry.path());
        else
            outcome.names.push_back(name);
    }
    // Directory iteration has no fixed order, so sorting lets a test compare the names directly.
    std::sort(outcome.names.begin(), outcome.names.end());
    std::filesystem::remove(volume.path("T.BIN"));
    return outcome;
}
