// The fault-injecting file services that the sweeps rely on: each fault acts on the real files
// as a real system's failure would.
#include "DosFixture.h"
#include "support/FaultInjectingFileServices.h"

using platform::ShareMode;

namespace {

int codeOfResult(const auto& result) {
    return result ? 0 : platform::codeOf(result.error());
}

class FaultInjection : public DosFixture {
protected:
    FaultInjectingFileServices faults{dos};
};

TEST_F(FaultInjection, ErrorsCarryTheCodesARealSystemGives) {
    tree.addFile("A.TXT", "a");
    const struct {
        const char* name;
        InjectedFault fault;
        int code;
    } rows[] = {
        {"no such file", InjectedFault::FileNotFound, 2},
        {"access denied", InjectedFault::AccessDenied, 5},
        {"no space", InjectedFault::DiskFull, 101},
        {"I/O error", InjectedFault::IoError, 31},
        {"a short transfer fails no query", InjectedFault::ShortTransfer, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        faults.arm(2, row.fault);
        EXPECT_EQ(faults.currentDrive(), 'd'); // cannot fail, not counted
        EXPECT_EQ(codeOfResult(faults.attributes("D:\\A.TXT")), 0);
        EXPECT_EQ(codeOfResult(faults.attributes("D:\\A.TXT")), row.code);
        EXPECT_EQ(codeOfResult(faults.attributes("D:\\A.TXT")), 0);
        EXPECT_EQ(faults.calls(), 3);
        EXPECT_EQ(faults.injected().empty(), row.code == 0);
    }
    faults.disarm();
    EXPECT_EQ(codeOfResult(faults.attributes("D:\\A.TXT")), 0);
    EXPECT_EQ(faults.calls(), 3);
}

TEST_F(FaultInjection, TransfersAndClosesActOnTheFiles) {
    tree.addFile("IN.TXT", "0123456789");

    // A short read brings part of what was asked, really read: the next read goes on from there.
    faults.arm(2, InjectedFault::ShortTransfer);
    auto in = faults.openForReading("D:\\IN.TXT", ShareMode::DenyNone);
    ASSERT_TRUE(in);
    std::string bytes(10, '\0');
    EXPECT_EQ(faults._hread(*in, bytes.data(), 10).value_or(-1), 5);
    EXPECT_EQ(faults._hread(*in, bytes.data() + 5, 5).value_or(-1), 5);
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_EQ(faults.injected(), "_hread #2 (short transfer)");
    ASSERT_EQ(codeOfResult(faults._lclose(*in)), 0);

    // A short write writes part and says how much.
    faults.arm(2, InjectedFault::ShortTransfer);
    auto out = faults.create("D:\\OUT.TXT");
    ASSERT_TRUE(out);
    EXPECT_EQ(faults._hwrite(*out, "0123456789", 10).value_or(-1), 5);
    ASSERT_EQ(codeOfResult(faults._lclose(*out)), 0);
    EXPECT_EQ(tree.read("OUT.TXT"), "01234");

    // A failed write writes nothing.
    faults.arm(2, InjectedFault::DiskFull);
    out = faults.create("D:\\OUT.TXT");
    ASSERT_TRUE(out);
    EXPECT_EQ(codeOfResult(faults._hwrite(*out, "0123456789", 10)), 101);
    ASSERT_EQ(codeOfResult(faults._lclose(*out)), 0);
    EXPECT_EQ(tree.read("OUT.TXT"), "");

    // A failed close has closed the handle and written what it held.
    faults.arm(3, InjectedFault::IoError);
    out = faults.create("D:\\OUT.TXT");
    ASSERT_TRUE(out);
    ASSERT_EQ(codeOfResult(faults._hwrite(*out, "0123456789", 10)), 0);
    EXPECT_EQ(codeOfResult(faults._lclose(*out)), 31);
    EXPECT_EQ(tree.read("OUT.TXT"), "0123456789");
    EXPECT_EQ(codeOfResult(dos._lclose(*out)), 6); // gone

    // A failed discard has discarded.
    faults.arm(3, InjectedFault::AccessDenied);
    auto replacement = faults.createReplacement("D:\\OUT.TXT", 3);
    ASSERT_TRUE(replacement);
    ASSERT_EQ(codeOfResult(faults._hwrite(*replacement, "new", 3)), 0);
    EXPECT_EQ(codeOfResult(faults.discardReplacement(*replacement)), 5);
    EXPECT_EQ(tree.read("OUT.TXT"), "0123456789");
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"IN.TXT", "OUT.TXT"}));
}

} // namespace
