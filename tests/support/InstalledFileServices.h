#pragma once

#include "platform/FileServices.h"

// Puts file services in place of the program's for its lifetime and puts back the ones that
// were in place before, however the scope is left, so no test leaves its double behind.
class InstalledFileServices {
public:
    explicit InstalledFileServices(platform::FileServices& services)
        : former_(platform::setFileServices(&services)) {}
    ~InstalledFileServices() { platform::setFileServices(former_); }

    InstalledFileServices(const InstalledFileServices&) = delete;
    InstalledFileServices& operator=(const InstalledFileServices&) = delete;

private:
    platform::FileServices* former_;
};
