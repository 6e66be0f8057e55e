/*
 * Works on path texts alone: the current drive and directories come from the caller of expand().
 * It takes the letter from driveOf(), builds one absolute text, splits it into names, shortens
 * them with cutName() and joins them again. Splitting goes through CodePage932, so that
 * double-byte characters stay whole.
 */
#include "platform/DosPath.h"

#include "platform/CodePage932.h"

#include <string>
#include <vector>

namespace platform {

namespace {

// A name with its base cut to 8 bytes and every part after a "." cut to 3.
Text cutName(std::string_view name) {
    // "archive01.backup" becomes "archive0.bac"; ".profile" has an empty base and becomes ".pro".
    auto parts = CodePage932::split(name, '.');
    Text out(CodePage932::cut(parts[0], 8));
    for (std::size_t i = 1; i < parts.size(); ++i) {
        out += '.';
        out += CodePage932::cut(parts[i], 3);
    }
    return out;
}

} // namespace

Text DosPath::extractFileName(std::string_view path) {
    auto separator = CodePage932::findLast(path, "\\:");
    return Text(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

char DosPath::driveOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':' ||
        CodePage932::isLeadByte(static_cast<unsigned char>(path[0])))
        return 0;
    return CodePage932::lowerAscii(path[0]);
}

Text DosPath::expand(std::string_view path, char currentDrive,
                     const CurrentDirectoryOf& currentDirectoryOf) {
    char letter = driveOf(path);
    std::string_view rest = path;
    if (letter != 0)
        rest.remove_prefix(2);
    else
        letter = currentDrive;

    Text absolute;
    if (rest.starts_with('\\')) {
        absolute = rest;
    } else {
        // The current directory's part after "X:", "\" for the root.
        Text directory = "\\";
        // "C:\WORK" leaves "\WORK"; a bare "C:" or no answer leaves the root.
        if (auto current = currentDirectoryOf(letter); current && current->size() > 2)
            directory = current->substr(2);
        // Without the separator "\WORK" and "A.TXT" would run together as "\WORKA.TXT".
        if (!CodePage932::endsWith(directory, '\\'))
            directory += '\\';
        absolute = directory + Text(rest);
    }

    const bool trailing = CodePage932::endsWith(absolute, '\\');
    std::vector<Text> names;
    for (std::string_view name : CodePage932::split(absolute, '\\')) {
        if (name.empty() || name == ".")
            continue;
        // With "\WORK" current, "..\a.text" drops WORK and ends as "C:\A.TEX".
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(cutName(name));
    }

    Text result(1, letter);
    result += ":\\";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            result += '\\';
        result += names[i];
    }
    // The bare root already ends in "\", so a second one must not follow.
    if (!names.empty() && trailing)
        result += '\\';
    return CodePage932::toUpper(result);
}

} // namespace platform
