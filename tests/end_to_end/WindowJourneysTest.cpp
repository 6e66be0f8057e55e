// The window as a whole: the close button, help mode, and the notice a resize shows once the
// file list has been clicked.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <chrono>

namespace {

using WindowJourneys = EndToEndFixture;

TEST_F(WindowJourneys, TheCloseButtonEndsTheProgramWithCodeZero) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CloseButton));
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program still runs after the close button";
    EXPECT_EQ(*code, 0);
    EXPECT_FALSE(NoticeShown());
}

} // namespace
