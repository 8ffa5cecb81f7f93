// window_memory.cpp: the window record's text, and reading and replacing its file.
#include "host/window_memory.h"

#include <errno.h>
#include <stdlib.h>

#include "host/log.h"
#include "platform/user_files.h"

namespace {

// Bounds each number well inside int32_t, so the casts at the end of parseWindowMemory lose
// nothing.
constexpr long maxSize = 65535;

// Both ends of the range are inclusive. A field's index here is also its slot in values and seen,
// so reordering the table means changing the fixed indexes 0 to 3 in parseWindowMemory.
struct Field {
    const char* key;
    long low, high;
};
// The order of WindowMemory's numbers: width, height, x, y.
constexpr Field fields[] = {
    {"width", 1, maxSize}, {"height", 1, maxSize}, {"x", -maxSize, maxSize}, {"y", -maxSize, maxSize}};
constexpr size_t fieldCount = sizeof fields / sizeof fields[0];

// Carriage return counts as blank, which is how CRLF files pass. For " 80\r" first is 1 and the
// last kept index 2, so two characters from 1 give "80".
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A whole decimal number, an optional minus sign first; false for anything else.
bool wholeNumber(const std::string& text, long& value)
{
    // Twelve characters can still exceed a 32-bit long, as on Windows; the errno test below
    // catches that.
    if (text.empty() || text.size() > 12)
        return false;
    // strtol alone would accept leading spaces, a plus sign and trailing text, so every character
    // is checked first.
    for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    // A lone minus gets through the loop, which starts after it and finds nothing to refuse.
    if (text == "-")
        return false;
    // strtol sets errno on overflow but never clears it, so an old error would look like a failure
    // here.
    errno = 0;
    value = strtol(text.c_str(), nullptr, 10);
    return errno == 0;
}

}  // namespace

std::string formatWindowMemory(const WindowMemory& memory)
{
    std::string text =
        "width = " + std::to_string(memory.size.width) + "\nheight = " + std::to_string(memory.size.height) + "\n";
    if (memory.placed)
        text += "x = " + std::to_string(memory.place.x) + "\ny = " + std::to_string(memory.place.y) + "\n";
    return text;
}

// Collects everything in locals and assigns memory only after the last check, so a refusal halfway
// leaves it as it was. Keys may come in any order.
bool parseWindowMemory(const std::string& text, WindowMemory& memory, std::string& problem)
{
    long values[fieldCount] = {};
    bool seen[fieldCount] = {};
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // Moves on before the blank-line test, so its continue cannot loop on the same line. After
        // an unterminated last line, start is one past the size and the loop ends.
        start = end + 1;
        if (line.empty())
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            problem = where + "not of the form key = value";
            return false;
        }
        const std::string key = trimmed(line.substr(0, equals));
        size_t i = 0;
        while (i < fieldCount && key != fields[i].key)
            ++i;
        if (i == fieldCount) {
            problem = where + "unknown key";
            return false;
        }
        if (seen[i]) {
            problem = where + key + " a second time";
            return false;
        }
        // The range is tested only once the number has parsed: "width = 0" parses but falls below
        // the low end of 1.
        if (!wholeNumber(trimmed(line.substr(equals + 1)), values[i]) || values[i] < fields[i].low ||
            values[i] > fields[i].high) {
            problem = where + key + " is not a whole number from " + std::to_string(fields[i].low) + " to " +
                      std::to_string(fields[i].high);
            return false;
        }
        seen[i] = true;
    }
    if (!seen[0] || !seen[1]) {
        problem = "no width and height";
        return false;
    }
    if (seen[2] != seen[3]) {
        problem = "x and y are given only together";
        return false;
    }
    memory.size = Size{int32_t(values[0]), int32_t(values[1])};
    // Both flags agree by now; when neither key was given, values still holds zeros and place
    // becomes 0, 0.
    memory.placed = seen[2];
    memory.place = Point{int32_t(values[2]), int32_t(values[3])};
    return true;
}

WindowMemory loadWindowMemory()
{
    WindowMemory memory;
    const std::string path = windowStateFilePath();
    if (path.empty())
        return memory;
    std::string text, problem;
    switch (readWholeFile(path, text, problem)) {
    case FileRead::missing: return memory;
    case FileRead::failed: break;
    case FileRead::ok:
        if (parseWindowMemory(text, memory, problem))
            return memory;
        break;
    }
    // Reached by an unreadable file and by a damaged record; a missing one returned silently
    // above.
    logLine("%s: %s; the window opens at its default size", path.c_str(), problem.c_str());
    return WindowMemory{};
}

void saveWindowMemory(const WindowMemory& memory)
{
    const std::string path = windowStateFilePath();
    std::string reason;
    if (path.empty())
        reason = "the system names no folder for it";
    else if (replaceFile(path, formatWindowMemory(memory), reason))
        return;
    logLine("cannot remember the window: %s", reason.c_str());
}
