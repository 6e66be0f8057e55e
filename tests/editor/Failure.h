#pragma once

#include "platform/CodePage932.h"
#include "platform/Text.h"
#include "toolkit/EFCreateError.h"
#include "toolkit/EFOpenError.h"
#include "toolkit/EFReadError.h"
#include "toolkit/EFWriteError.h"
#include "toolkit/EOutOfResources.h"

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

inline platform::Text cp932(std::u16string_view text) {
    return platform::CodePage932::encode(text);
}

// The messages, with the name standing where the system puts it.
inline Failure openFailure(std::string_view name) {
    return {"EFOpenError", cp932(u"ファイル ") + std::string(name) + cp932(u" は開けません")};
}
inline Failure createFailure(std::string_view name) {
    return {"EFCreateError", cp932(u"ファイル ") + std::string(name) + cp932(u" を作成できません")};
}
inline Failure writeFailure(std::string_view name) {
    return {"EFWriteError", cp932(u"ファイル ") + std::string(name) + cp932(u" に書き込めません")};
}
inline Failure tooLongFailure() {
    return {"EOutOfResources", cp932(u"テキストが 32K を超えています")};
}

// Shows failures readably: kind and message as UTF-8.
inline void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.kind << ": " << platform::CodePage932::toUtf8(failure.message);
}
