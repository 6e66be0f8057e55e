#pragma once

namespace platform {

// The host's drives and files as the program's file services: one instance, made the first time
// it is asked for, over the host's drive table, starting in the process's working folder.
class HostFileServices {
public:
    // Makes the host's file services the standard instance that fileServicesSeam.get() gives. Where
    // the program starts (and each test program or benchmark that reaches them) this is called
    // once, before anything asks for them; without it, fileServicesSeam.get() ends the process.
    static void install();
};

} // namespace platform
