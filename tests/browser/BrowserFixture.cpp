/*
 * Lays temporary folders out as DOS drives and puts file services over them in place of the
 * host's, so that controls under test read real files. A test makes its entries first and then
 * calls start(), which builds the services from drives and the trees; controls made after that
 * work through them. The free functions and FailureLog show a single control and pick the failure
 * boxes out of the recorded notices.
 */
#include "browser/BrowserFixture.h"

#include "platform/CodePage932.h"
#include "platform/FileServices.h"
#include "support/Cp932.h"
#include "support/DosServices.h"

BrowserFixture::BrowserFixture() {
    // Filled in the body because drives is declared before the trees, whose roots can be read only
    // once they are constructed.
    drives = {
        {'c', platform::DriveKind::Fixed, platform::HostPath("/"), "", ""},
        {'d', platform::DriveKind::Fixed, platform::HostPath(treeD_.root()), "WORK", ""},
        {'e', platform::DriveKind::Fixed, platform::HostPath(treeE_.root()), "", ""},
    };
}

// A letter other than 'd' means e:'s tree, even 'c', whose drive is the host's root.
std::string BrowserFixture::host(char drive, std::string_view relative) const {
    const TemporaryTree& root = drive == 'd' ? treeD_ : treeE_;
    return relative.empty() ? root.root() : root.path(relative);
}

void BrowserFixture::makeFile(char drive, std::string_view relative, std::string_view content) {
    tree(drive).addFile(relative, content);
}

void BrowserFixture::makeDirectory(char drive, std::string_view relative) {
    tree(drive).addFolder(relative);
}

void BrowserFixture::makeLink(char drive, std::string_view relative, std::string_view target) {
    tree(drive).addLink(relative, target);
}

void BrowserFixture::makeFifo(char drive, std::string_view relative) {
    tree(drive).addFifo(relative);
}

void BrowserFixture::makeReadOnly(char drive, std::string_view relative) {
    tree(drive).setReadOnly(relative);
}

void BrowserFixture::remove(char drive, std::string_view relative) {
    tree(drive).remove(relative);
}

void BrowserFixture::makeMixedFolder() {
    makeFile('d', "b.txt");
    makeFile('d', "A.DOC");
    makeFile('d', "c.c");
    makeFile('d', "README");
    makeFile('d', "ro.txt");
    makeReadOnly('d', "ro.txt");
    makeLink('d', "link.txt", "b.txt");
    makeFile('d', ".profile");
    // Sub.txt, and pipe.txt and dead.txt below, match *.txt by name, so a list that looked at
    // names alone would show six entries for that mask instead of three.
    makeDirectory('d', "Sub.txt");
    makeDirectory('d', "alpha");
    makeDirectory('d', ".hidden");
    makeFifo('d', "pipe.txt");
    makeLink('d', "dead.txt", "nowhere");
}

// R* takes both README and ro.txt, and the merged result is sorted as a whole: *.c;*.doc;R* begins
// with A.DOC although its pattern comes second.
const std::vector<BrowserFixture::MaskCase> BrowserFixture::MixedFolderMasks = {
    {"every ordinary file, with or without extension, nothing hidden, system or a directory",
     "*.*",
     {"A.DOC", "b.txt", "c.c", "link.txt", "README", "ro.txt"}},
    {"one extension", "*.txt", {"b.txt", "link.txt", "ro.txt"}},
    {"letter case ignored", "*.TXT", {"b.txt", "link.txt", "ro.txt"}},
    {"one character", "?.c", {"c.c"}},
    {"two patterns, sorted together", "*.doc;*.c", {"A.DOC", "c.c"}},
    {"three patterns merged into one order", "*.c;*.doc;R*", {"A.DOC", "c.c", "README", "ro.txt"}},
    {"a file two patterns match is listed once", "*.txt;b.*", {"b.txt", "link.txt", "ro.txt"}},
    {"the same, the patterns the other way round", "b.*;*.txt", {"b.txt", "link.txt", "ro.txt"}},
    {"empty patterns are skipped", ";;*.c;", {"c.c"}},
    {"a mask of empty patterns lists nothing", ";", {}},
    {"no match", "*.xyz", {}},
    {"nothing matches a chooser's mask", "*.wav", {}},
};

void BrowserFixture::start(char drive, std::string_view relative) {
    // The guard was made for the old services, so it goes before they are replaced; a test can
    // therefore call start() again for each row of a table.
    installed_.reset();
    services_ = std::make_unique<DosServices>(platform::DriveTable(drives),
                                              platform::HostPath(host(drive, relative)));
    installed_.emplace(platform::fileServicesSeam, *services_);
}

platform::FileServices& BrowserFixture::services() {
    return *services_;
}

platform::Text BrowserFixture::currentDirectory() {
    return services_->currentDirectory().value_or("(none)");
}

void showControl(QWidget& control) {
    control.resize(240, 600);
    control.show();
}

std::vector<platform::Text> FailureLog::messages() const {
    std::vector<platform::Text> texts;
    for (const Notice& notice : recorder_.Notices())
        if (notice.kind == NoticeKind::Failure)
            texts.push_back(notice.text);
    return texts;
}

platform::Text errorBoxText(std::u16string_view message) {
    return cp932(message) + cp932(u"。");
}
