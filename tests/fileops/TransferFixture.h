#pragma once

#include "fileops/RecordingFileServices.h"
#include "platform/CodePage932.h"
#include "platform/DosFileSystem.h"
#include "platform/DriveTable.h"
#include "support/TemporaryTree.h"
#include "toolkit/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A tree of real files seen as drive c: (the host's root) with the tree's root as the current
// directory, a second tree as drive d:, and the program's file services over them, wrapped so
// that a test can see what the routines called.
class TransferFixture : public testing::Test {
public:
    // The DOS path of a name in the tree, written with "\" ("SUB\A.TXT"); the root for "".
    std::string dos(std::string_view relative = {}) const;
    // The same path as the expansion gives it: upper case.
    std::string expanded(std::string_view relative = {}) const;

    TemporaryTree tree;
    TemporaryTree otherDrive;
    platform::DosFileSystem host;
    RecordingFileServices services{host};

protected:
    TransferFixture();

private:
    platform::SeamGuard<platform::FileServices> installed_{platform::fileServicesSeam, services};
};

// A text of the program's own, in code page 932.
inline std::string cp932(std::u16string_view text) {
    return platform::CodePage932::encode(text);
}

// The messages the user sees.
inline std::string openError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" は開けません");
}
inline std::string createError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" を作成できません");
}
inline std::string readError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" を読み込めません");
}
inline std::string writeError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" に書き込めません");
}
inline std::string cantMove(std::string_view name) {
    return "Cannot move file " + std::string(name);
}
inline const std::string NoFailure = "(no failure)";

// The message of what the action raised, or NoFailure.
template <class Action> std::string failureOf(Action&& action) {
    try {
        action();
    } catch (const Exception& failure) {
        return failure.Message();
    }
    return NoFailure;
}
