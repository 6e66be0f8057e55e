#pragma once

#include "core/Exception.h"
#include "fileops/ReadsWritesAndClosesRecorder.h"
#include "platform/CodePage932.h"
#include "support/Cp932.h"
#include "support/DosServices.h"
#include "support/ExpectedMessages.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A tree of real files seen as drive c: (the host's root) with the tree's root as the current
// directory, a second tree as drive d:, and the program's file services over them, wrapped so
// that a test can see what the routines called.
class TransferFixture : public testing::Test {
public:
    // The DOS path of a name in the tree, written with "\" ("SUB\A.TXT"); the root for "".
    std::string dos(std::string_view relative = {}) const {
        return dosPathOnC(tree.root(), relative);
    }
    // The same path as the expansion gives it: upper case.
    std::string expanded(std::string_view relative = {}) const {
        return expandedOnC(tree.root(), relative);
    }

    TemporaryTree tree;
    TemporaryTree otherDrive;
    DosServices host;
    ReadsWritesAndClosesRecorder services{host};

protected:
    TransferFixture();

private:
    platform::SeamGuard<platform::FileServices> installed_{platform::fileServicesSeam, services};
};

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
