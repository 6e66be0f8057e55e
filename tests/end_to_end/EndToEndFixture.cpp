/*
 * Drives the running program as a user would, with clicks and keys on a virtual X display, and
 * reads the results back from its windows and the clipboard. SetUp brings up the display and the X
 * session, StartProgramIn launches the program and stores its window, and the input methods aim at
 * that window, so they need a completed start. The program answers in its own time, so waits for
 * windows, focus and clipboard poll through Eventually. The void steps report by fatal assertions,
 * which leave only the step itself; callers wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
 */
#include "end_to_end/EndToEndFixture.h"

#include "end_to_end/Eventually.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

// The caption of every notice and error box: the program file's name.
const std::string NoticeCaption = "veko74";
// Differs from NoticeCaption only in letter case, so a search by title must respect case, or the
// main window would pass for a box.
const std::string MainWindowTitle = "veKO74";

const std::string Rule = "---------------------------";

// A file that cannot be opened reads as empty, so the log dumps need no check that the log exists.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Splits what Ctrl+C copies from a box: rule, caption, rule, text, rule, buttons, rule.
std::optional<SeenNotice> parse(const std::string& copied) {
    std::vector<std::string> parts;
    std::istringstream lines(copied);
    std::string line;
    std::string part;
    bool open = false;
    while (std::getline(lines, line)) {
        if (line == Rule) {
            // The first rule only opens the first part; each later one closes a part. Four rules
            // thus give three parts: caption, text, buttons. Text ahead of the first rule is
            // dropped by the clear below.
            if (open)
                parts.push_back(part);
            part.clear();
            open = true;
            continue;
        }
        part += part.empty() ? line : "\n" + line;
    }
    // An empty or half-delivered clipboard lands here, and NextNotice takes the empty result as a
    // reason to ask again.
    if (parts.size() != 3)
        return std::nullopt;
    // The buttons are left out, and the place stays zero until NextNotice fills it in.
    return SeenNotice{parts[0], parts[1], {}};
}

testing::AssertionResult succeeded(const CommandResult& result, const std::string& what) {
    if (result.exitCode == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " failed (exit " << result.exitCode << ") "
                                       << result.problem << result.output;
}

} // namespace

void EndToEndFixture::SetUp() {
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with
    // display_, x_ and program_ possibly empty.
    if (const auto missing = XSession::MissingTools(); !missing.empty()) {
        std::string names;
        for (const std::string& tool : missing)
            names += " " + tool;
        GTEST_SKIP() << "end-to-end tests need" << names << " (scripts/setup.sh installs them)";
    }
    auto started = XvfbDisplay::Start(home_.path("xvfb.log"));
    if (!started)
        GTEST_SKIP() << "no virtual display could be started: " << started.error() << "\n"
                     << contentOf(home_.path("xvfb.log"));
    display_.emplace(std::move(*started));
    x_.emplace(display_->Name());
}

void EndToEndFixture::TearDown() {
    // A set program_ implies a set x_, because the program is started only with the display's name
    // at hand.
    if (HasFailure() && program_) {
        std::cerr << "--- what the program printed:\n"
                  << contentOf(home_.path("program.log")) << "--- boxes titled " << NoticeCaption
                  << " shown: " << x_->VisibleWindowsTitled(NoticeCaption).size() << "\n";
        // A picture of the screen shows why, where ImageMagick is at hand.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // Names of parameterised tests contain slashes, as in Panel/TransferJourneys, which would
        // be taken for folders in the picture's path.
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        const std::string picture = "/tmp/veko74-end-to-end-" + name + ".png";
        if (x_->Screenshot(picture).exitCode == 0)
            std::cerr << "--- the screen: " << picture << "\n";
    }
    // Ends the program while its display and folders still stand; those go later, with the
    // fixture's members.
    program_.reset();
}

void EndToEndFixture::LetTheSizeSettle() {
    // The program takes size changes less than a quarter second apart as one border drag and
    // judges them when the last has settled; a touch of the file list before that would count.
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

void EndToEndFixture::StartProgram(std::string_view below) {
    StartProgramIn(below.empty() ? files.root() : files.path(below));
}

void EndToEndFixture::StartProgramIn(const std::string& hostFolder,
                                     const std::string& programsFirst) {
    // Stays empty without a hook. With one, it names a FIFO that holds the program back until the
    // hook has run.
    std::string gate;
    if (beforeTheProgramStarts_) {
        gate = home_.path("start.gate");
        ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    }
    // If both flags are set, slow reads win and the held write is not used.
    auto started = RunningProgram::Start({display_->Name(), hostFolder, home_.root(),
                                          home_.path("program.log"), programEnvironment_,
                                          readLargeFilesSlowly_ ? std::string(VEKO74_SLOW_READS)
                                          : holdAtAWrite_       ? std::string(VEKO74_HELD_WRITE)
                                                                : std::string(),
                                          programsFirst, gate});
    ASSERT_TRUE(started) << started.error();
    // Stored before the waits below, so that TearDown can still show the log and the screen when
    // the window never appears.
    program_.emplace(std::move(*started));
    if (beforeTheProgramStarts_) {
        ASSERT_TRUE(Eventually([&] { return program_->WorkingDirectory() == hostFolder; },
                               "the program's process in " + hostFolder));
        beforeTheProgramStarts_();
        // Opening a FIFO for writing blocks until a reader has it open, so this line waits for the
        // process at the other end.
        std::ofstream(gate) << "go\n";
    }
    ASSERT_TRUE(Eventually(
        [&] {
            const auto windows = x_->VisibleWindowsTitled(MainWindowTitle);
            if (windows.empty())
                return false;
            // The condition also records its find: later clicks, resizes and focus checks use this
            // window.
            window_ = windows.front();
            return true;
        },
        "the main window \"" + MainWindowTitle + "\""));
    if (!takeTheKeysAtStart_)
        return;
    // With no window manager nothing is focused at first; a click on the bare form gives the
    // window the keys, as it does for a user, and does nothing else in normal mode.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::WindowSurface));
    ASSERT_NO_FATAL_FAILURE(waitForTheKeys());
}

bool EndToEndFixture::HoldsOpen(const std::string& name) const {
    // Each entry here is a link to what the descriptor has open. If the process is gone, the
    // listing is empty and the answer is false.
    const std::string folder = "/proc/" + std::to_string(program_->Pid()) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code unreadable;
        // A descriptor closed since the listing gives an empty path, which matches no file.
        if (std::filesystem::read_symlink(entry.path(), unreadable) == files.path(name))
            return true;
    }
    return false;
}

void EndToEndFixture::waitForTheKeys() {
    ASSERT_TRUE(Eventually([&] { return x_->FocusedWindow() == window_; },
                           "the keyboard focus on the main window"));
}

void EndToEndFixture::ClickAt(Spot spot) {
    ASSERT_TRUE(succeeded(x_->Click(window_, spot.x, spot.y), "click"));
}

void EndToEndFixture::DoubleClickAt(Spot spot) {
    ASSERT_TRUE(succeeded(x_->DoubleClick(window_, spot.x, spot.y), "double click"));
}

// Returns once Enter is sent, without waiting for the copy, so a test can look at a copy under
// way.
void EndToEndFixture::StartCopyTo(const std::string& to) {
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type(to));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
}

// After a box has gone, click on the window first: without the focus, this waits out the deadline
// and fails.
void EndToEndFixture::Type(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(waitForTheKeys());
    ASSERT_TRUE(succeeded(x_->Type(text), "typing " + text));
}

void EndToEndFixture::Key(const std::string& keys) {
    ASSERT_NO_FATAL_FAILURE(waitForTheKeys());
    ASSERT_TRUE(succeeded(x_->Key(keys), "key " + keys));
}

void EndToEndFixture::ResizeWindow(int width, int height) {
    ASSERT_TRUE(succeeded(x_->Resize(window_, width, height), "resize"));
    ASSERT_TRUE(Eventually(
        [&] {
            // Shows only that X has applied the size; the program may still be judging it, hence
            // LetTheSizeSettle.
            const auto geometry = x_->Geometry(window_);
            return geometry && geometry->width == width && geometry->height == height;
        },
        "the window at " + std::to_string(width) + " x " + std::to_string(height)));
}

void EndToEndFixture::OfferOnClipboard(const std::string& text) {
    const std::string file = home_.path("offered.txt");
    {
        // The inner scope closes the file, and so writes it out, before the other program is given
        // it.
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    auto owner = x_->OfferOnClipboard(file);
    ASSERT_TRUE(owner) << owner.error();
    // An X selection is served by its owner's process, so the child is kept in a member beyond
    // this call.
    clipboardOwner_.emplace(std::move(*owner));
    ASSERT_TRUE(ClipboardHolds(text));
}

testing::AssertionResult EndToEndFixture::ClipboardHolds(const std::string& text) {
    // Kept outside the condition so that a failure can quote the last text read.
    std::optional<std::string> held;
    auto result = Eventually(
        [&] {
            held = x_->ClipboardText();
            return held == text;
        },
        "the clipboard to hold \"" + text + "\"");
    if (!result)
        result << "; it holds " << (held ? "\"" + *held + "\"" : std::string("nothing"));
    return result;
}

std::expected<SeenNotice, std::string> EndToEndFixture::NextNotice() {
    std::string box;
    if (auto shown = Eventually(
            [&] {
                const auto boxes = x_->VisibleWindowsTitled(NoticeCaption);
                if (boxes.empty())
                    return false;
                box = boxes.front();
                return true;
            },
            "a box titled \"" + NoticeCaption + "\"");
        !shown)
        return std::unexpected(shown.message());
    // Keys go to the focused window: the box must have taken the focus before Ctrl+C.
    if (auto focused =
            Eventually([&] { return x_->FocusedWindow() == box; }, "the keyboard focus on the box");
        !focused)
        return std::unexpected(focused.message());
    // Read now, because Enter below removes the box.
    const auto place = x_->Geometry(box);
    if (!place)
        return std::unexpected("the box's place could not be read");
    // Without this, an earlier box's text could be taken for this one's. It also discards what a
    // test had on the clipboard, so check that with ClipboardHolds before asking for a notice.
    if (auto cleared = succeeded(x_->ClearClipboard(), "clearing the clipboard"); !cleared)
        return std::unexpected(cleared.message());
    if (auto copied = succeeded(x_->Key("ctrl+c"), "Ctrl+C"); !copied)
        return std::unexpected(copied.message());
    std::optional<SeenNotice> seen;
    if (auto copied = Eventually(
            [&] {
                if (const auto text = x_->ClipboardText())
                    seen = parse(*text);
                return seen.has_value();
            },
            "the box's text on the clipboard");
        !copied)
        return std::unexpected(copied.message());
    if (auto pressed = succeeded(x_->Key("Return"), "Enter"); !pressed)
        return std::unexpected(pressed.message());
    if (auto gone = Eventually([&] { return x_->VisibleWindowsTitled(NoticeCaption).empty(); },
                               "the box to go after Enter");
        !gone)
        return std::unexpected(gone.message());
    seen->place = *place;
    return *seen;
}

testing::AssertionResult EndToEndFixture::NextNoticeReads(const std::string& text,
                                                          Placement placement) {
    const auto seen = NextNotice();
    if (!seen)
        return testing::AssertionFailure()
               << "no box reading \"" << text << "\" was seen: " << seen.error();
    if (seen->caption != NoticeCaption || seen->text != text)
        return testing::AssertionFailure()
               << "the box reads \"" << seen->text << "\" under the caption \"" << seen->caption
               << "\", not \"" << text << "\" under \"" << NoticeCaption << "\"";
    if (placement == Placement::Anywhere)
        return testing::AssertionSuccess();
    // In the middle of the screen, whatever its size.
    const WindowGeometry& place = seen->place;
    // Twice the distance between the two centres, which keeps odd sizes in whole numbers; the
    // limit of 2 allows one pixel. On a screen 1024 wide, a box 301 wide at x 361 gives 722 + 301
    // - 1024 = -1 and passes, while x 363 gives 3 and fails.
    const int offsetX = 2 * place.x + place.width - XvfbDisplay::Width;
    const int offsetY = 2 * place.y + place.height - XvfbDisplay::Height;
    if (std::abs(offsetX) > 2 || std::abs(offsetY) > 2)
        return testing::AssertionFailure()
               << "the box \"" << text << "\" stands at " << place.x << ", " << place.y
               << " with a size of " << place.width << " x " << place.height
               << ", not in the middle of the screen";
    return testing::AssertionSuccess();
}
