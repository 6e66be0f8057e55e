#pragma once

namespace platform {

// The current drive and each drive's current directory as the file services keep them, taken
// so that an operation that goes wrong half way can put them back without asking any medium.
// Only the services that made it read what it holds.
class CurrentPlaces {
public:
    virtual ~CurrentPlaces() = default;

protected:
    CurrentPlaces() = default;
    CurrentPlaces(const CurrentPlaces&) = default;
    CurrentPlaces& operator=(const CurrentPlaces&) = default;
};

} // namespace platform
