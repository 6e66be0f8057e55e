#pragma once

#include "core/EFCreateError.h"
#include "core/EFOpenError.h"
#include "core/EFReadError.h"
#include "core/EFWriteError.h"
#include "core/EOutOfResources.h"
#include "platform/CodePage932.h"
#include "platform/Text.h"
#include "support/Cp932.h"
#include "support/ExpectedMessages.h"

#include <ostream>
#include <string>
#include <utility>

// What the failure display would show for a call: the exception's class and its message.
struct Failure {
    std::string kind; // "none" when the call did not fail
    platform::Text message;

    bool operator==(const Failure&) const = default;
};

template <class Call> Failure failureOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const EFOpenError& e) {
        return {"EFOpenError", e.Message()};
    } catch (const EFCreateError& e) {
        return {"EFCreateError", e.Message()};
    } catch (const EFReadError& e) {
        return {"EFReadError", e.Message()};
    } catch (const EFWriteError& e) {
        return {"EFWriteError", e.Message()};
    } catch (const EOutOfResources& e) {
        return {"EOutOfResources", e.Message()};
    } catch (const Exception& e) {
        return {"Exception", e.Message()};
    }
    return {"none", {}};
}

// The messages, with the name standing where the system puts it.
inline Failure openFailure(std::string_view name) {
    return {"EFOpenError", openError(name)};
}
inline Failure createFailure(std::string_view name) {
    return {"EFCreateError", createError(name)};
}
inline Failure writeFailure(std::string_view name) {
    return {"EFWriteError", writeError(name)};
}
inline Failure tooLongFailure() {
    return {"EOutOfResources", cp932(u"テキストが 32K を超えています")};
}

// Shows failures readably: kind and message as UTF-8.
inline void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.kind << ": " << platform::CodePage932::toUtf8(failure.message);
}
