/*
 * Checks how the filter chooser turns its filter text into pairs of description and mask, and how
 * a choice reaches the file list. The entries are built at the first showing from the filter set
 * by then. Once SetFileList() has linked a list, choosing another entry sets that list's mask,
 * which makes it read again; before that, a choice changes the chooser alone.
 */
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"

using platform::Text;
using Names = std::vector<Text>;
using Events = std::vector<std::string>;

namespace {

// Descriptions and masks alternate between the bars. Entries count from 0, so txt is 4, c is 5 and
// wav, the last of sixteen, is 15; the tests below choose by these numbers.
const char* const LayoutFilter =
    "all|*.*|doc|*.doc|htm|*.htm|pas|*.pas|txt|*.txt|c|*.c|bas|*.bas|log|*.log|ini|*.ini|exe|*."
    "exe|com|*.com|lzh|*.lzh|mac|*.mac|bmp|*.bmp|gif|*.gif|wav|*.wav";

class FilterComboBoxTest : public BrowserFixture {};

TEST_F(FilterComboBoxTest, EntriesComeFromTheFilterInPairs) {
    start('d');
    struct Row {
        const char* name;
        Text filter; // empty: the chooser's own
        Names descriptions;
        Names masks;
    };
    const Row rows[] = {
        {"a chooser given no filter", "", {cp932(u"すべてのﾌｧｲﾙ (*.*)")}, {"*.*"}},
        {"the window's sixteen pairs",
         LayoutFilter,
         {"all", "doc", "htm", "pas", "txt", "c", "bas", "log", "ini", "exe", "com", "lzh", "mac",
          "bmp", "gif", "wav"},
         {"*.*", "*.doc", "*.htm", "*.pas", "*.txt", "*.c", "*.bas", "*.log", "*.ini", "*.exe",
          "*.com", "*.lzh", "*.mac", "*.bmp", "*.gif", "*.wav"}},
        {"a last description without a mask is dropped", "a|*.a|b", {"a"}, {"*.a"}},
        // "ポ" is 0x83 0x7C: its second byte is no separator.
        {"a double-byte description", cp932(u"ポ|*.p|x|*.x"), {cp932(u"ポ"), "x"}, {"*.p", "*.x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TFilterComboBox chooser;
        // An empty text in the table means that SetFilter() is not called at all, which leaves the
        // chooser's default filter in place.
        if (!row.filter.empty())
            chooser.SetFilter(row.filter);
        EXPECT_EQ(chooser.count(), 0) << "built at the first showing";
        showControl(chooser);
        // Splitting has to step over double-byte characters whole. Cut at each 0x7C byte, "ポ|*.p"
        // would break inside its first character and every later mask would slip out of its pair.
        EXPECT_EQ(chooser.Descriptions(), row.descriptions);
        EXPECT_EQ(chooser.Masks(), row.masks);
        ASSERT_EQ(chooser.count(), static_cast<int>(row.descriptions.size()));
        EXPECT_EQ(chooser.itemText(0),
                  QString::fromUtf16(platform::CodePage932::decode(row.descriptions[0]).c_str()));
        EXPECT_EQ(chooser.currentIndex(), 0);
        EXPECT_EQ(chooser.Mask(), row.masks[0]);
    }
}

TEST_F(FilterComboBoxTest, MaskWithNothingSelectedSelectsTheLastEntry) {
    start('d');
    TFilterComboBox chooser;
    EXPECT_EQ(chooser.Mask(), "*.*") << "no entries yet";
    chooser.SetFilter(LayoutFilter);
    showControl(chooser);
    // Asking for the mask is not a pure query: with nothing selected it moves the selection to the
    // last entry, row 15, and returns that entry's mask.
    chooser.setCurrentIndex(-1);
    EXPECT_EQ(chooser.Mask(), "*.wav");
    EXPECT_EQ(chooser.currentIndex(), 15);
}

TEST_F(FilterComboBoxTest, ChoosingAnotherFilterSetsTheFileListsMask) {
    makeFile('d', "a.txt");
    makeFile('d', "b.c");
    start('d');
    // Declared before the chooser, so the list outlives the chooser that is given a pointer to it.
    TFileListBox files;
    TFilterComboBox chooser;
    chooser.SetFilter(LayoutFilter);
    showControl(files);
    showControl(chooser);
    EventLog log;
    log.watch(chooser, "FilterComboBox1");
    log.watch(files, "FileListBox1");

    userInput::chooseEntry(chooser, 4);
    EXPECT_EQ(log.take(), (Events{"FilterComboBox1Click", "FilterComboBox1Change"}))
        << "not linked yet: the mask stays";
    EXPECT_EQ(files.Mask(), "*.*");

    // Linking does not pass on the current choice: the chooser stands on *.txt while the list
    // keeps *.* until another entry is chosen.
    chooser.SetFileList(&files);
    EXPECT_TRUE(log.events.empty()) << "linking reads nothing";

    userInput::chooseEntry(chooser, 5);
    // The list is refilled between the chooser's Click and its Change, so a Change handler already
    // sees the new files.
    EXPECT_EQ(log.take(),
              (Events{"FilterComboBox1Click", "FileListBox1Change", "FilterComboBox1Change"}));
    EXPECT_EQ(files.Mask(), "*.c");
    EXPECT_EQ(files.Items(), Names{"b.c"});

    // With b.c selected, an unwanted second reading would show as an empty FileName.
    userInput::clickEntry(files, 0);
    log.take();
    userInput::chooseEntry(chooser, 5);
    EXPECT_EQ(log.take(), Events{"FilterComboBox1Click"}) << "the filter already selected";
    EXPECT_EQ(files.FileName(), "D:\\b.c");

    userInput::chooseEntry(chooser, 15);
    EXPECT_TRUE(files.Items().empty());
    EXPECT_EQ(files.FileName(), "");
}

} // namespace
