// The DOS names of one host directory, for any set of host names (any bytes but "/" and zero):
// every entry gets a valid 8.3 name, no two alike with case ignored, a name that is kept is the
// host's own, an alias is the same whatever else the directory holds unless it clashes, and each
// DOS name leads back to its own entry.

#include "FuzzCheck.h"

#include "platform/CodePage932.h"
#include "platform/private/DosNames.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using fuzz::require;
using platform::CodePage932;
using platform::DosNames;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The names of a directory: the pieces between "/" and zero bytes, each once.
    std::vector<platform::HostPath> hostNames;
    std::set<std::string> distinct;
    std::string piece;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '/' && data[i] != '\0') {
            piece += static_cast<char>(data[i]);
            continue;
        }
        if (!piece.empty() && piece != "." && piece != ".." && distinct.insert(piece).second)
            hostNames.emplace_back(piece);
        piece.clear();
    }

    const std::vector<platform::Text> dosNames = DosNames::assign(hostNames);
    require(dosNames.size() == hostNames.size(), "one DOS name per entry");
    std::set<std::string> folded;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const platform::Text& dos = dosNames[i];
        require(DosNames::isValidShortName(dos), "every DOS name is a valid 8.3 name");
        require(folded.insert(CodePage932::toUpper(dos)).second,
                "no two DOS names alike with case ignored");
        const auto own = CodePage932::fromUtf8(hostNames[i].bytes());
        if (own && *own == dos)
            require(CodePage932::toUtf8(dos) == hostNames[i].bytes(),
                    "a kept name is the host's own");
        else
            require(dos.find('~') != std::string::npos && CodePage932::toUpper(dos) == dos,
                    "an alias is upper case with a ~");
        require(DosNames::find(dos, hostNames) == static_cast<long>(i),
                "a DOS name leads back to its own entry");
        require(DosNames::find(CodePage932::toLower(dos), hostNames) == static_cast<long>(i),
                "a DOS name lowered, as the directory list shows it, leads back to its entry");
    }

    // An entry that cannot keep its own name gets the same alias alone as among the others,
    // unless its first alias clashed there.
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const auto own = CodePage932::fromUtf8(hostNames[i].bytes());
        if (own && DosNames::isValidShortName(*own))
            continue;
        if (dosNames[i] == DosNames::alias(hostNames[i]))
            require(DosNames::assign({hostNames[i]})[0] == dosNames[i],
                    "an alias does not depend on the other entries");
    }
    return 0;
}
