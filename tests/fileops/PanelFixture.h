#pragma once

#include "app/MainWindowFixture.h"
#include "support/DosServices.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"

#include <string>
#include <string_view>

// The main window over a tree of real files: c: is the host's root and the tree's root is the
// directory the browser shows at start.
class PanelFixture : public MainWindowFixture {
public:
    // The DOS path of a name in the tree, "\" between folders; the root for "".
    std::string dos(std::string_view relative = {}) const {
        return dosPathOnC(tree.root(), relative);
    }
    // The same path as the expansion gives it: upper case.
    std::string expanded(std::string_view relative = {}) const {
        return expandedOnC(tree.root(), relative);
    }

protected:
    PanelFixture();

    // Reads the list again and chooses a file in it with a click, as the user does.
    void chooseFile(std::string_view name);
    // Replaces a field's text by typing, as the user does.
    void type(QWidget* field, std::string_view text);
    // The texts of the four file-name fields: Edit1, Edit2, Edit3, Edit4.
    std::vector<std::string> fields() const;
    // The failure box's text for a message.
    std::vector<Notice> failure(const std::string& message) const;
    std::vector<Notice> notice(std::u16string_view text) const;

    TemporaryTree tree;
    DosServices host;

private:
    platform::SeamGuard<platform::FileServices> installed_{platform::fileServicesSeam, host};
};
