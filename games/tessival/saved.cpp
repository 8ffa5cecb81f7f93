// saved.cpp: the state file's text, read strictly: the version line, then "best" and "theme"
// once each, every line ended, nothing else. Anything less is taken as damaged rather than
// guessed at, so a half-written or foreign file never becomes a best score.
#include "saved.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "disk.h"
#include "palette.h"

namespace {

constexpr const char* versionLine = "tessival state 1";
// Kept apart from the full version line so that parseSaved can tell a state file with another
// number, such as "tessival state 2", from a file that isn't one at all.
constexpr const char* versionPrefix = "tessival state ";
constexpr size_t largestFile = 4096;

// A whole number from 0 to INT_MAX in decimal digits only: no sign, no spaces, no overflow.
bool parseCount(const std::string& text, int& value) {
    // Ten digits are enough for 2147483647, and the limit keeps n below ten thousand million, so
    // the long long sum can't overflow. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    // 2147483648 also has ten digits, so it passes the length check and is stopped here, with
    // value left as it was.
    if (n > INT_MAX) {
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

enum class ReadResult { Read, Missing, Failed };

// Missing is kept apart from Failed because loadSaved gives a warning only for the second.
ReadResult readSmallFile(const std::string& path, std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // Copied at once, since a later library call may change errno.
        const int code = errno;
        error = std::strerror(code);
        // No file there at all, also when a part of its folder is missing or is no folder.
        return code == ENOENT || code == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    // One byte above the limit: a file of 4096 bytes fits, while a longer one fills all 4097 and
    // is recognised without reading the rest of it.
    text.assign(largestFile + 1, '\0');
    const size_t length = std::fread(&text[0], 1, text.size(), file);
    // A short count from fread can mean the end of the file or an error; ferror tells them apart
    // and has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    text.resize(length);
    if (failed) {
        error = "it cannot be read";
        return ReadResult::Failed;
    }
    if (length > largestFile) {
        error = "it is too large";
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

}  // namespace

// Must stay in step with parseSaved, which insists on this version line, these two keys and the
// final newline. The theme is stored by name and read back through findTheme.
std::string formatSaved(const Saved& saved) {
    return std::string(versionLine) + "\nbest " + std::to_string(saved.best) + "\ntheme " + themeName(saved.theme) +
           "\n";
}

// Works on a local copy, so saved changes only when the whole text is accepted. The two keys may
// come in either order after the version line.
bool parseSaved(const std::string& text, Saved& saved, std::string& problem) {
    if (text.empty()) {
        problem = "it is empty";
        return false;
    }
    // With the keys in either order, a last line "best 12" could be what is left of "best 1234";
    // the missing newline gives it away.
    if (text.back() != '\n') {
        problem = "it is cut short";
        return false;
    }
    Saved read;
    bool haveBest = false, haveTheme = false;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // edited on Windows
        }
        if (number == 1) {
            if (line == versionLine) {
                continue;
            }
            problem = line.compare(0, std::strlen(versionPrefix), versionPrefix) == 0
                          ? "it is of another version, \"" + line + "\""
                          : "it is not a Tessival state file";
            return false;
        }
        // Splits at the first space only, so "best  5" with two spaces yields the value " 5",
        // which parseCount refuses. Without a space the whole line is the key and the value is
        // empty.
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        // Once a key has been read its flag closes this branch, so a repeated key falls through to
        // the last else and is refused, as a blank line is.
        if (key == "best" && !haveBest) {
            haveBest = parseCount(value, read.best);
            if (!haveBest) {
                problem = "its best score is not a whole number from 0 to " + std::to_string(INT_MAX);
                return false;
            }
        } else if (key == "theme" && !haveTheme) {
            read.theme = findTheme(value.c_str());
            haveTheme = read.theme >= 0;
            if (!haveTheme) {
                problem = "its theme is not dusk, tide or ember";
                return false;
            }
        } else {
            problem = "line " + std::to_string(number) + " is not one it should have";
            return false;
        }
    }
    if (!haveBest || !haveTheme) {
        problem = haveBest ? "it has no theme" : "it has no best score";
        return false;
    }
    saved = read;
    return true;
}

Saved loadSaved(const std::string& path, std::string& warning) {
    warning.clear();
    std::string text, problem;
    Saved saved;
    switch (readSmallFile(path, text, problem)) {
    case ReadResult::Missing:
        return Saved{};
    case ReadResult::Read:
        if (parseSaved(text, saved, problem)) {
            return saved;
        }
        break;
    case ReadResult::Failed:
        break;
    }
    // Reached from a failed read and from a failed parse alike; problem holds the reason from
    // whichever of them gave up.
    warning = "Tessival: ignoring " + path + " (" + problem + "); starting with a best score of 0 and the " +
              themeName(0) + " theme.";
    return Saved{};
}

bool storeSaved(const std::string& path, const Saved& saved, std::string& warning) {
    warning.clear();
    std::string error;
    if (replaceFile(path, formatSaved(saved), error)) {
        return true;
    }
    warning = "Tessival: the best score and theme cannot be kept: " + error + ".";
    return false;
}
