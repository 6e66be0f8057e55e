// A copy long enough to watch: the progress box comes up over the window, and whichever way the
// copy is stopped (Cancel, Esc, the signal a desktop sends at logout) the disk is as it was.
#include "end_to_end/AccessibilityBus.h"
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "end_to_end/WindowMessages.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string ProgressCaption = "veko74";
// Read slowly (the preloaded slow medium), a copy of it lasts most of a minute, far longer than
// a journey takes to stop it. Sparse, so that the source costs no room; the destination's
// volume needs room for one copy of it, which any test machine has. Each journey stops its copy
// as soon as the box stands, so the copy's own bytes (given back when it stops) stay few.
constexpr off_t SourceSize = off_t{512} << 20;
const std::string Former = "former content";

class CopyProgressJourneys : public EndToEndFixture {
protected:
    // The large source, and the program started to read it as from a slow medium.
    void addLargeSource() {
        files.addFile("BIG.BIN");
        ASSERT_EQ(::truncate(files.path("BIG.BIN").c_str(), SourceSize), 0);
        readLargeFilesSlowly_ = true;
    }

    // Waits for the progress box to stand with the keyboard focus; gives its window.
    std::string progressBox() {
        std::string box;
        EXPECT_TRUE(await(Awaited::TheProgressBox, &box));
        return box;
    }

    testing::AssertionResult boxGone() {
        return Eventually([&] { return x_->VisibleWindowsTitled(ProgressCaption).empty(); },
                          "the progress box to go");
    }

    // The copy's source is open: the copy runs.
    testing::AssertionResult copyRuns() { return await(Awaited::TheCopy); }

    enum class Awaited { TheCopy, TheProgressBox };
    // An error box has the progress box's caption, but it comes only once the copy has ended,
    // its source closed: then the wait fails at once with what that box says.
    testing::AssertionResult await(Awaited awaited, std::string* box = nullptr) {
        const std::string awaitedText = awaited == Awaited::TheCopy
                                            ? "the copy to run"
                                            : "the progress box with the keyboard focus";
        bool errorBox = false;
        const auto reached = Eventually(
            [&] {
                const bool runs = HoldsOpen("BIG.BIN");
                const auto boxes = x_->VisibleWindowsTitled(ProgressCaption);
                errorBox = !runs && !boxes.empty();
                if (errorBox || awaited == Awaited::TheCopy)
                    return errorBox || runs;
                if (boxes.empty() || x_->FocusedWindow() != boxes.front())
                    return false;
                *box = boxes.front();
                return true;
            },
            awaitedText);
        if (!errorBox)
            return reached;
        const auto notice = NextNotice();
        return testing::AssertionFailure()
               << "an error box came while waiting for " << awaitedText << ": "
               << (notice ? "\"" + notice->text + "\"" : notice.error());
    }

    // The disk as it was before the copy: the source whole, the destination's former content,
    // nothing beside them.
    void expectTheDiskAsItWas() {
        EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
        EXPECT_EQ(files.read("DEST.BIN"), Former);
        EXPECT_EQ(sourceSize(), SourceSize);
    }

    off_t sourceSize() const {
        struct stat status {};
        return ::stat(files.path("BIG.BIN").c_str(), &status) == 0 ? status.st_size : -1;
    }
};

TEST_F(CopyProgressJourneys, CancelEscOrEnterStopsTheCopyAndLeavesTheDiskAsItWas) {
    ASSERT_NO_FATAL_FAILURE(addLargeSource());
    // An existing destination, so that the copy button copies the bytes rather than renames.
    files.addFile("DEST.BIN", Former);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("dest.bin"));

    const std::string box = progressBox();
    ASSERT_FALSE(box.empty());
    if (const char* picture = std::getenv("VEKO74_PROGRESS_PICTURE"))
        x_->Screenshot(picture);
    const auto place = x_->Geometry(box);
    ASSERT_TRUE(place);
    // The Cancel button stands centred at the foot of the box.
    ASSERT_EQ(x_->Click(box, place->width / 2, place->height - 24).exitCode, 0);
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);
    EXPECT_EQ(sourceSize(), SourceSize);

    // The panel stayed open with its fields: Enter in the To field starts the same copy again,
    // and this time Esc stops it.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_FALSE(progressBox().empty());
    ASSERT_EQ(x_->Key("Escape").exitCode, 0);
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);

    // Once more, and Enter presses the focused Cancel, as Enter presses a focused button
    // everywhere in the program.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_FALSE(progressBox().empty());
    ASSERT_EQ(x_->Key("Return").exitCode, 0);
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);

    // No error box either, and the program goes on. An error box would come as soon as the copy
    // has ended, before the window takes clicks again (until then they are dropped): so the
    // first box after a click that counts is the one the panel's note shows when clicked.
    constexpr Spot Note = MiddleOf("Label9");
    ASSERT_TRUE(Eventually(
        [&] {
            if (!x_->VisibleWindowsTitled(ProgressCaption).empty())
                return true;
            static_cast<void>(x_->Click(window_, Note.x, Note.y));
            return false;
        },
        "a box after a click on the panel's note"));
    EXPECT_TRUE(NextNoticeReads("緊急事態が発生しませんでした。"));
    EXPECT_FALSE(program_->WaitForExit(std::chrono::milliseconds(0)).has_value());
}

TEST_F(CopyProgressJourneys, TheEndingSignalStopsTheCopyFirstAndNothingIsLeft) {
    ASSERT_NO_FATAL_FAILURE(addLargeSource());
    files.addFile("DEST.BIN", Former);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("dest.bin"));
    ASSERT_FALSE(progressBox().empty());

    ASSERT_EQ(::kill(program_->Pid(), SIGTERM), 0);
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 128 + SIGTERM);
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);
    EXPECT_EQ(sourceSize(), SourceSize);
}

// The main window closed during a copy, before its box or with it: the copy stops as for Cancel,
// the disk is as it was, and the program ends as its close button ends it.
TEST_F(CopyProgressJourneys, ClosingTheMainWindowStopsTheCopyThenEndsTheProgram) {
    for (const bool withTheBox : {false, true}) {
        SCOPED_TRACE(withTheBox ? "with the box up" : "before the box");
        ASSERT_NO_FATAL_FAILURE(addLargeSource());
        files.addFile("DEST.BIN", Former);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        auto messages = WindowMessages::Open(display_->Name());
        ASSERT_TRUE(messages) << messages.error();
        ASSERT_NO_FATAL_FAILURE(StartCopyTo("dest.bin"));
        ASSERT_TRUE(copyRuns());
        if (withTheBox) {
            ASSERT_FALSE(progressBox().empty());
        }

        // As the window manager asks when its title-bar close is clicked.
        ASSERT_TRUE(messages->RequestClose(window_));
        const auto code = program_->WaitForExit(std::chrono::seconds(20));
        ASSERT_TRUE(code.has_value()) << "the program still runs after its window was closed";
        EXPECT_EQ(*code, 0);
        expectTheDiskAsItWas();
        program_.reset();
        for (const auto& name : files.names())
            files.remove(name);
    }
}

namespace {

// One object on the accessibility bus: the program's bus name and its path.
struct Accessible {
    std::string bus;
    std::string path;
};

std::vector<Accessible> objectsIn(const std::string& answer) {
    std::vector<Accessible> found;
    const std::regex object("\\('([^']+)', (?:objectpath )?'([^']+)'\\)");
    for (auto at = std::sregex_iterator(answer.begin(), answer.end(), object);
         at != std::sregex_iterator(); ++at)
        found.push_back({(*at)[1], (*at)[2]});
    return found;
}

// The first quoted text of an answer: a name ("(<'Cancel'>,)") or a role ("('push button',)").
std::string quotedIn(const std::string& answer) {
    std::smatch found;
    return std::regex_search(answer, found, std::regex("'([^']*)'")) ? std::string(found[1])
                                                                     : std::string();
}

} // namespace

// A screen reader reads the window through the accessibility bus during a copy of several
// seconds: it finds the box, its bar and its Cancel button, and every question is answered while
// the copy goes on; Enter on Cancel then stops the copy.
TEST_F(CopyProgressJourneys, AScreenReaderReadsTheBoxItsBarAndCancelDuringTheCopy) {
    auto bus = AccessibilityBus::Start(home_.root());
    if (!bus)
        GTEST_SKIP() << "no accessibility bus: " << bus.error();
    ASSERT_NO_FATAL_FAILURE(addLargeSource());
    files.addFile("DEST.BIN", Former);
    programEnvironment_ = bus->ProgramEnvironment();
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    std::vector<std::chrono::milliseconds> waits;
    const auto ask = [&](const Accessible& object, const std::string& method,
                         const std::vector<std::string>& arguments = {}) {
        const auto answer = bus->Call(object.bus, object.path, method, arguments);
        EXPECT_TRUE(answer.arrived) << method << " on " << object.path << ": " << answer.text;
        waits.push_back(answer.took);
        return answer.text;
    };
    const auto nameOf = [&](const Accessible& object) {
        return quotedIn(ask(object, "org.freedesktop.DBus.Properties.Get",
                            {"org.a11y.atspi.Accessible", "Name"}));
    };
    const auto roleOf = [&](const Accessible& object) {
        return quotedIn(ask(object, "org.a11y.atspi.Accessible.GetRoleName"));
    };
    const auto childrenOf = [&](const Accessible& object) {
        return objectsIn(ask(object, "org.a11y.atspi.Accessible.GetChildren"));
    };

    // The program, as the desktop's registry lists it once it has offered its windows.
    std::optional<Accessible> program;
    const Accessible registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    ASSERT_TRUE(Eventually(
        [&] {
            const auto answer =
                bus->Call(registry.bus, registry.path, "org.a11y.atspi.Accessible.GetChildren");
            for (const Accessible& application : objectsIn(answer.text))
                if (quotedIn(bus->Call(application.bus, application.path,
                                       "org.freedesktop.DBus.Properties.Get",
                                       {"org.a11y.atspi.Accessible", "Name"})
                                 .text) == "veko74")
                    program = application;
            return program.has_value();
        },
        "the program on the accessibility bus"));

    // From the start of the copy, before its box: a window whose thread were busy with the copy
    // would answer only once the box came.
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("dest.bin"));
    ASSERT_TRUE(copyRuns());
    const bool boxBeforeQuestion = !x_->VisibleWindowsTitled(ProgressCaption).empty();
    const auto early =
        bus->Call(program->bus, program->path, "org.a11y.atspi.Accessible.GetChildren");
    ASSERT_TRUE(early.arrived) << early.text;
    if (!boxBeforeQuestion) {
        EXPECT_TRUE(x_->VisibleWindowsTitled(ProgressCaption).empty())
            << "the question was answered only once the box came, after " << early.took.count()
            << " ms";
    }
    ASSERT_FALSE(progressBox().empty());
    waits.clear();

    // The box among the program's windows, and in it the bar and Cancel.
    std::optional<Accessible> box;
    for (const Accessible& window : childrenOf(*program))
        if (nameOf(window) == ProgressCaption && roleOf(window) == "dialog")
            box = window;
    ASSERT_TRUE(box) << "the box is not among the program's windows";
    std::vector<std::pair<std::string, std::string>> inside; // role, name
    std::vector<Accessible> toVisit = childrenOf(*box);
    while (!toVisit.empty() && inside.size() < 40) {
        const Accessible object = toVisit.back();
        toVisit.pop_back();
        inside.emplace_back(roleOf(object), nameOf(object));
        for (const Accessible& child : childrenOf(object))
            toVisit.push_back(child);
    }
    const auto has = [&](const std::string& role, const std::string& name) {
        return std::find_if(inside.begin(), inside.end(), [&](const auto& seen) {
                   return seen.first == role && (name.empty() || seen.second == name);
               }) != inside.end();
    };
    EXPECT_TRUE(has("progress bar", ""));
    EXPECT_TRUE(has("push button", "Cancel"));
    // Every question was answered while the copy went on; a window whose thread were busy with
    // the copy would leave them waiting until its end.
    EXPECT_TRUE(HoldsOpen("BIG.BIN")) << "the copy ended before the questions were answered";
    for (const auto wait : waits)
        EXPECT_LT(wait.count(), 2000) << "an answer came only after " << wait.count() << " ms";

    ASSERT_EQ(x_->Key("Return").exitCode, 0);
    ASSERT_TRUE(boxGone());
    expectTheDiskAsItWas();
}

} // namespace
