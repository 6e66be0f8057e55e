// Every test program that links this keeps the files its tests delete in a trash of its own: a
// temporary data folder on the same file system as the temporary trees, removed at the end. So
// no test run fills the desktop trash of the user who runs it.

#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TemporaryTrash : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<TemporaryTree>();
        ::setenv("XDG_DATA_HOME", folder_->root().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        folder_.reset();
    }

private:
    std::unique_ptr<TemporaryTree> folder_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new TemporaryTrash);

} // namespace
