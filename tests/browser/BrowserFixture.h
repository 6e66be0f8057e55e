#pragma once

#include "platform/CodePage932.h"
#include "platform/Drive.h"
#include "platform/FileServices.h"
#include "platform/Text.h"
#include "support/Cp932.h"
#include "support/NoticeRecorder.h"
#include "support/TemporaryTree.h"

#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Drives of the tests' own over real temporary folders: d: (label "WORK") and e: (no label),
// with the program's file services over them put in place of the host's. The process starts in
// the folder given to start(), so each test builds its tree first.
class BrowserFixture : public testing::Test {
protected:
    BrowserFixture();

    // Host path of a name below a drive's root ('d' or 'e').
    std::string host(char drive, std::string_view relative = {}) const;

    void makeFile(char drive, std::string_view relative, std::string_view content = "x");
    void makeDirectory(char drive, std::string_view relative);
    void makeLink(char drive, std::string_view relative, std::string_view target);
    void makeFifo(char drive, std::string_view relative);
    void makeReadOnly(char drive, std::string_view relative);
    void remove(char drive, std::string_view relative);

    // d:'s root with ordinary files in mixed case and order, and every kind of entry the file
    // list leaves out: a read-only file, links (one dead), a hidden file, a FIFO and folders
    // (one hidden, one named like a file).
    void makeMixedFolder();
    // What a mask lists in the mixed folder: the ordinary files it matches, sorted as the lists
    // sort them. Every layer that lists files by a mask goes through the same rows.
    struct MaskCase {
        const char* name;
        const char* mask;
        std::vector<platform::Text> expected;
    };
    static const std::vector<MaskCase> MixedFolderMasks;

    // Builds the file services over the drives, with the process in that DOS directory of the
    // drive (relative, "" for its root), and puts them in place. Call before making controls.
    void start(char drive, std::string_view relative = {});

    // The drives the services were built on; tests may add to them before start().
    std::vector<platform::Drive> drives;

    platform::FileServices& services();
    // The process's current directory as the file services report it.
    platform::Text currentDirectory();

private:
    TemporaryTree& tree(char drive) { return drive == 'd' ? treeD_ : treeE_; }

    TemporaryTree treeD_;
    TemporaryTree treeE_;
    std::unique_ptr<platform::FileServices> services_;
    std::optional<platform::SeamGuard<platform::FileServices>>
        installed_; // the services above, while there are any
};

// The events of the controls it watches, in the order they ran, named as the window's handlers.
class EventLog {
public:
    template <class Control> void watch(Control& control, const std::string& name) {
        QObject::connect(&control, &Control::Click,
                         [this, name] { events.push_back(name + "Click"); });
        QObject::connect(&control, &Control::Change,
                         [this, name] { events.push_back(name + "Change"); });
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
};

// Shows a control on its own, large enough for every entry, so that it builds its entries.
void showControl(QWidget& control);

// The error boxes shown while it lives, by their text (the message followed by "。").
class FailureLog {
public:
    std::vector<platform::Text> messages() const;

private:
    NoticeRecorder recorder_;
};

// The text of the error box for a message.
platform::Text errorBoxText(std::u16string_view message);
