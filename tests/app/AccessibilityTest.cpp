// What a screen reader finds in the main window: each field, memo, list and chooser by the name
// a sighted user reads beside it, with its caption as its label; the controls keep their names
// for the tools and tests that look for them.
#include "app/MainWindowFixture.h"
#include "editor/TMemo.h"
#include "toolkit/TGroupBox.h"

#include <QAccessible>
#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class Kind { Field, Chooser, List };

struct SpokenRow {
    const char* control; // its object name
    Kind kind;
    const char* name;    // what the reader says it is
    const char* caption; // the caption that labels it
};

const SpokenRow Spoken[] = {
    {"DriveComboBox1", Kind::Chooser, "Drive chooser", "DriveCoMboBox"},
    {"DirectoryListBox1", Kind::List, "Directory list", "DirectoryListBox"},
    {"FilterComboBox1", Kind::Chooser, "Filter chooser", "FilterComboBox"},
    {"FileListBox1", Kind::List, "File list", "FileListBox"},
    {"Edit1", Kind::Field, "File", "File"},
    {"Memo1", Kind::Field, "Editor", "Editor"},
    {"Edit2", Kind::Field, "From", "From"},
    {"Edit3", Kind::Field, "To", "To"},
    {"Edit4", Kind::Field, "File", "File"},
    {"Memo2", Kind::Field, "Editor", "Editor"},
};

std::string nameOf(QAccessibleInterface& accessible) {
    return accessible.text(QAccessible::Name).toStdString();
}

// The names of what stands in the given relation to the control in the accessibility tree.
std::vector<std::string> related(QAccessibleInterface& control, QAccessible::Relation relation) {
    std::vector<std::string> names;
    for (const auto& [other, kind] : control.relations(relation))
        names.push_back(nameOf(*other));
    return names;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

class AccessibilityTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The panels over the browser row shown, as when the user opens them.
        window->FNB->SetVisible(true);
        window->editor2->SetVisible(true);
    }

    QAccessibleInterface& accessibleOf(const char* name) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        EXPECT_NE(accessible, nullptr) << name;
        return *accessible;
    }
};

TEST_F(AccessibilityTest, EachFieldListAndChooserIsNamedAndLabelledByWhatStandsBesideIt) {
    for (const SpokenRow& row : Spoken) {
        SCOPED_TRACE(row.control);
        QAccessibleInterface& control = accessibleOf(row.control);

        // A chooser's name is its current choice (Qt's rule where screen readers take the
        // label for what it is); it says what it is in its description, as a list does.
        if (row.kind == Kind::Chooser) {
            EXPECT_EQ(control.text(QAccessible::Description).toStdString(), row.name);
        } else {
            EXPECT_EQ(nameOf(control), row.name);
        }
        if (row.kind == Kind::List) {
            EXPECT_EQ(control.text(QAccessible::Description).toStdString(), row.name);
        }
        // Qt's lists tell no relations of their own; their captions tell theirs.
        if (row.kind != Kind::List) {
            EXPECT_TRUE(holds(related(control, QAccessible::Label), row.caption));
        }
    }
}

TEST_F(AccessibilityTest, EachCaptionLabelsItsControl) {
    for (const char* caption :
         {"Label4", "Label2", "Label3", "Label1", "Label6", "Label7", "Label8", "Label10"}) {
        SCOPED_TRACE(caption);
        const auto* label = window->findChild<QLabel*>(QString::fromLatin1(caption));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr);
        QAccessibleInterface& accessible = accessibleOf(caption);
        const std::vector<QAccessibleInterface*> labelled = [&] {
            std::vector<QAccessibleInterface*> found;
            for (const auto& [other, kind] : accessible.relations(QAccessible::Labelled))
                found.push_back(other);
            return found;
        }();
        ASSERT_EQ(labelled.size(), 1U);
        EXPECT_EQ(labelled.front()->object(), label->buddy());
        const auto spoken =
            std::ranges::find(Spoken, label->buddy()->objectName().toStdString(),
                              [](const SpokenRow& row) { return std::string(row.control); });
        ASSERT_NE(spoken, std::end(Spoken));
        EXPECT_EQ(nameOf(accessible), spoken->caption);
    }
}

TEST_F(AccessibilityTest, ControlsKeepTheirNamesForTools) {
    for (const SpokenRow& row : Spoken) {
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(row.control)), nullptr)
            << row.control;
    }
}

} // namespace
