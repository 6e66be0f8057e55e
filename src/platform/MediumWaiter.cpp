/*
 * Provides the waiter in force until another is installed: it sends calls down the in-place
 * course, and its Await can only end as finished.
 */
#include "platform/MediumWaiter.h"

namespace platform {

namespace {

class InPlaceWaiter : public MediumWaiter {
public:
    WaitCourse Course() override { return WaitCourse::InPlace; }
    WaitEnd Await(MediumJob& job, std::string_view) override {
        job.BlockUntilFinished();
        return WaitEnd::Finished;
    }
};

MediumWaiter& inPlace() {
    static InPlaceWaiter waiter;
    return waiter;
}

} // namespace

constinit Seam<MediumWaiter> mediumWaiterSeam(&inPlace);

} // namespace platform
