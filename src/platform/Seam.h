#pragma once

#include <type_traits>

namespace platform {

template <class Service> class SeamGuard;

// One service the program reaches through a single global: its standard instance, or another
// one put in its place for a while (a test's double) by a SeamGuard. The standard instance is
// made the first time it is asked for, by the function the seam is given, so a seam is a
// constant to begin with and no global has to be made before another. Replacements are put in
// place and taken back on the thread that owns the program, before the threads that use the
// service start. Every seam is a global named after its service and ending in "Seam"
// (fileServicesSeam, clockSeam), declared beside the service, and is reached as name.get().
template <class Service> class Seam {
public:
    using Standard = Service& (*)();

    constexpr explicit Seam(Standard standard) noexcept : standard_(standard) {}
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // Puts in the function that makes the standard instance, where the seam's own one is only
    // a stand-in: the program's start does so, before anything asks for the service.
    void setStandard(Standard standard) noexcept { standard_ = standard; }

    // The instance in place: the latest replacement still in place, else the standard one.
    Service& get() const { return replacement_ != nullptr ? *replacement_ : standard_(); }

private:
    friend class SeamGuard<Service>;
    Standard standard_;
    Service* replacement_ = nullptr;
};

// Puts a replacement in a seam's place for its own lifetime and puts back what was in place
// before, however the scope is left, so no test leaves its double behind; guards nest.
template <class Service> class SeamGuard {
public:
    SeamGuard(Seam<Service>& seam, std::type_identity_t<Service>& replacement) noexcept
        : seam_(seam), former_(seam.replacement_) {
        seam_.replacement_ = &replacement;
    }
    ~SeamGuard() { seam_.replacement_ = former_; }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;

private:
    Seam<Service>& seam_;
    Service* former_;
};

} // namespace platform
