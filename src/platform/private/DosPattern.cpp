/*
 * Wildcard matching by one forward scan that backtracks only to the latest star, run on the name
 * as given and then, if it has no dot, with one appended.
 */
#include "platform/private/DosPattern.h"

#include "platform/CodePage932.h"
#include "platform/Text.h"

namespace platform {

namespace {

bool globMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        std::size_t nameLength = CodePage932::characterLength(name, n);
        if (p < pattern.size()) {
            std::size_t patternLength = CodePage932::characterLength(pattern, p);
            if ((patternLength == 1 && pattern[p] == '?') ||
                CodePage932::equalsIgnoringCase(name.substr(n, nameLength),
                                                pattern.substr(p, patternLength))) {
                n += nameLength;
                p += patternLength;
                continue;
            }
        }
        if (starPattern == std::string_view::npos)
            return false;
        // The latest star takes one more whole character and the rest is retried: for "AAB"
        // against "*AB", the second A fails against B, so the star takes the first A.
        p = starPattern;
        starName += CodePage932::characterLength(name, starName);
        n = starName;
    }
    // Stars left over match an empty run, so an empty name matches "*" but not "?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool DosPattern::matches(std::string_view name, std::string_view pattern) {
    if (globMatch(name, pattern))
        return true;
    // This lets "README" match "*.*", as "README.".
    return CodePage932::findFirst(name, '.') == std::string_view::npos &&
           globMatch(Text(name) + ".", pattern);
}

} // namespace platform
