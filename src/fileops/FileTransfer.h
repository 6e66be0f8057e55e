#pragma once

#include <cstdint>
#include <string_view>

// The file work of the From/To panel. Paths are code page 932 texts as the user typed them;
// relative ones are taken against the current directory, which is the directory the browser
// shows. Every failure is raised as an exception whose message names the file; nothing here
// catches one.

// The size of the copy buffer and the count asked for by every read.
inline constexpr std::int32_t ChunkSize = 8192;

// True when the path can be queried and every bit of mask is set in its attribute word.
bool FileHasAttributes(std::string_view path, std::uint16_t mask);

// Copies the bytes of fromFile to toFile, or into the directory toFile names under the source's
// file name. The destination is a new ordinary file; an existing one is replaced. Raises
// EOutOfMemory, EFOpenError (fromFile), EFCreateError (the destination as resolved), EFReadError
// or EFWriteError (also when a destination that must be written in place lacks the room); after
// a failed read, write or close the destination is as it was (missing, or with its former
// content), never incomplete, and a copy that returns has written every byte. A copy is complete
// only when it wrote as many bytes as the source held when it was opened and the source still
// holds that many, unwritten: a source that ends early (a medium gone), grows, shrinks or is
// written meanwhile fails with EFReadError.
// The copy runs on a thread of its own, which holds its files from the first open to the last
// close, while the calling (window's) thread waits through the progress display; to the caller
// it is one call all the same, which returns, raises or is stopped as the copy is.
// Its progress goes to the progress display after every chunk; when the user cancels there
// (or closes the main window), or SIGTERM, SIGHUP or SIGINT comes, it raises EAbort with the
// destination as it was and the source untouched (after a signal the program then ends by it).
void CopyFile(std::string_view fromFile, std::string_view toFile);

// Renames fromFile to toFile where it can, else copies it there and removes the source for good,
// not into the trash (only after a complete copy: its bytes live on at the destination). A copy
// that stands in for a rename within one drive (another host file system below its root) keeps the
// source's modification time, as the rename would. The source is removed only while it is still
// open from the copy, when its name still leads to that very file and the file did not change
// while it was copied; otherwise it stays, the destination keeps the copy, and EFCantMove
// (fromFile) is raised. A source that cannot be removed stays, unreported. Raises EFCantMove
// (fromFile) when the rename failed and the source is read-only, and whatever CopyFile raises.
void MoveFile(std::string_view fromFile, std::string_view toFile);

// MoveFile without the delete: a rename leaves the file under the new name only; the source
// keeps its name only when the bytes were copied.
void CopyOrRenameFile(std::string_view fromFile, std::string_view toFile);

// Deletes a file; false for a missing or read-only file, a directory or an invalid path.
bool DeleteFile(std::string_view path);
