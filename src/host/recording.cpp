// recording.cpp: writes and reads the recording's lines; see recording.h.
//
// The reader is strict: a line is right as a whole or the file is refused with its number,
// since a replay fed a guess would go wrong silently, ticks later.
#include "host/recording.h"

#include <stdio.h>
#include <string.h>

namespace {

// Turns a recording into text and text back into a recording. The writing functions each build
// complete lines ending in a newline. Parsing splits the text into lines, checks the magic and
// version, passes the nine header lines to HeaderReader in fixed order, then reads events until
// the end line. The event checks use the frame size from the header, so the header has to come
// first. The first problem stops the parse and becomes the error text, and quoteArgument and
// unquoteArgument must stay inverses of each other for arguments to survive the round trip.
constexpr int inputCodes = 7;  // MouseLeft to KeyM
// Ten digits, the same as the length limit in number(), so the largest tick allowed can still be
// read.
constexpr long maxNumber = 1000000000L;

// Splits at every single space and keeps empty fields, so a doubled or trailing space changes the
// field count and the callers' size checks refuse the line. An empty line gives one empty field,
// which is why f[0] can be read without a check.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    size_t at = 0;
    // The <= lets a line that ends in a space yield its last, empty field.
    while (at <= line.size()) {
        const size_t space = line.find(' ', at);
        const size_t end = space == std::string::npos ? line.size() : space;
        out.push_back(line.substr(at, end - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    return out;
}

// A whole decimal number from low to high, digits only (and a leading '-' where low < 0).
bool number(const std::string& text, long low, long high, long& value)
{
    size_t at = 0;
    const bool negative = low < 0 && !text.empty() && text[0] == '-';
    if (negative)
        at = 1;
    // Refuses an empty text, a lone '-' and more than ten digits. Leading zeros count towards the
    // ten: 007 reads as 7, but eleven digits are refused whatever their value.
    if (at >= text.size() || text.size() - at > 10)
        return false;
    long v = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        v = v * 10 + (text[at] - '0');
    }
    v = negative ? -v : v;
    if (v < low || v > high)
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    value = v;
    return true;
}

// Lower case only, unlike hexValue, which takes both cases for the escapes in arguments.
bool isHex64(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the lines of the header in their order; each returns its error or "".
class HeaderReader {
public:
    // Keeps a reference, so each accepted line goes straight into the caller's header, and lines
    // read before a refusal stay filled in.
    explicit HeaderReader(RecordingHeader& h) : header(h) {}

    std::string read(int index, const std::vector<std::string>& f)
    {
        long a = 0, b = 0;
        switch (index) {
        case 0:
            if (f.size() != 2 || f[0] != "host" || f[1].empty())
                return "expected \"host VERSION\"";
            header.hostVersion = f[1];
            return "";
        case 1:
            if (f.size() != 2 || f[0] != "module-sha256" || !isHex64(f[1]))
                return "expected \"module-sha256\" and 64 lower-case hex digits";
            header.moduleSha256 = f[1];
            return "";
        case 2:
        case 3:
        case 4:
        // Indexes 2 to 5 are arguments 0 to 3, and the number written in the line must match its
        // place.
        case 5: return readArgument(index - 2, f);
        case 6:
            if (f.size() != 3 || f[0] != "frame" || !number(f[1], 1, 8192, a) || !number(f[2], 1, 8192, b))
                return "expected \"frame WIDTH HEIGHT\"";
            header.frameWidth = static_cast<int>(a);
            header.frameHeight = static_cast<int>(b);
            return "";
        case 7:
            if (f.size() != 2 || f[0] != "clock" || !number(f[1], 1, 1000, a))
                return "expected \"clock MILLISECONDS\"";
            header.clockMilliseconds = static_cast<int>(a);
            return "";
        case 8:
            if (f.size() != 3 || f[0] != "audio" || !number(f[1], 1, 1000000, a) || !number(f[2], 0, 65535, b))
                return "expected \"audio RATE FORMAT\"";
            header.audioRate = static_cast<int>(a);
            header.audioFormat = static_cast<int>(b);
            return "";
        }
        return "";
    }

    // The number of cases in read. parseRecording takes both the end of the header and the first
    // event line from it, so a new header line needs a new case, a higher count and a matching
    // line in headerText.
    static constexpr int lines = 9;

private:
    std::string readArgument(int n, const std::vector<std::string>& f)
    {
        const std::string expected = "expected \"arg " + std::to_string(n) + "\" and a quoted argument or -";
        if (f.size() < 3 || f[0] != "arg" || f[1] != std::to_string(n))
            return expected;
        // The quoted argument may hold spaces: it is the rest of the line.
        std::string rest = f[2];
        // Puts back the spaces that fields() split at. For arg 0 "a b" the fields from the third
        // on are "a and b", joined again to "a b"; runs of spaces survive because their empty
        // fields were kept.
        for (size_t i = 3; i < f.size(); ++i)
            rest += " " + f[i];
        if (!unquoteArgument(rest, header.args[n], header.argPresent[n]))
            return expected;
        return "";
    }

    RecordingHeader& header;
};

}  // namespace

std::string quoteArgument(const char* arg)
{
    // A null argument becomes a bare -, while an empty one becomes two quotes, so the two stay
    // distinct when read back.
    if (!arg)
        return "-";
    std::string out = "\"";
    // Read as unsigned so that bytes from 0x80 up do not turn negative where char is signed and
    // get taken for control bytes; they are written unchanged.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(arg); *c; ++c) {
        switch (*c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*c < 0x20 || *c == 0x7f) {
                // Room for the backslash, the x, two digits and the closing NUL: byte 27 gives
                // \x1b.
                char hex[5];
                snprintf(hex, sizeof hex, "\\x%02x", *c);
                out += hex;
            } else {
                out += static_cast<char>(*c);
            }
        }
    }
    return out + "\"";
}

// On false, neither arg nor present has been changed, because the text is built in a local string
// first.
bool unquoteArgument(const std::string& field, std::string& arg, bool& present)
{
    if (field == "-") {
        arg.clear();
        present = false;
        return true;
    }
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return false;
    std::string out;
    // Runs from after the opening quote to before the closing one.
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        const char c = field[i];
        // A quote inside must be escaped; a bare one means the argument ended early.
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // The backslash is the last character before the closing quote, so that quote would be the
        // escaped one and nothing would close the argument.
        if (i + 2 >= field.size())
            return false;
        const char e = field[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits must come before the closing quote. In "\x1b" the size is 6 and i is 2,
            // so 5 is still inside; in "\x1" the size is 5 and the escape is refused.
            if (i + 3 >= field.size())
                return false;
            const int hi = hexValue(field[i + 1]), lo = hexValue(field[i + 2]);
            // Besides bad digits, this refuses \x00: arguments are written from C strings, which a
            // NUL would end early.
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
                return false;
            out += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit, and the loop's own step moves past it.
            i += 2;
            break;
        }
        default: return false;
        }
    }
    arg = out;
    present = true;
    return true;
}

// The order here must match the indexes in HeaderReader::read, since the reader knows a line by
// its place as well as its first word.
std::string headerText(const RecordingHeader& h)
{
    std::string text = std::string(recordingMagic) + " " + std::to_string(recordingVersion) + "\n";
    text += "host " + h.hostVersion + "\n";
    text += "module-sha256 " + h.moduleSha256 + "\n";
    for (int n = 0; n < 4; ++n)
        text += "arg " + std::to_string(n) + " " + quoteArgument(h.argPresent[n] ? h.args[n].c_str() : nullptr) + "\n";
    text += "frame " + std::to_string(h.frameWidth) + " " + std::to_string(h.frameHeight) + "\n";
    text += "clock " + std::to_string(h.clockMilliseconds) + "\n";
    text += "audio " + std::to_string(h.audioRate) + " " + std::to_string(h.audioFormat) + "\n";
    return text;
}

std::string eventLine(const RecordedEvent& e)
{
    return std::to_string(e.tick) + (e.kind == EventKind::input ? " input " : " mouse ") + std::to_string(e.a) + " " +
           std::to_string(e.b) + "\n";
}

std::string endLine(long ticks)
{
    return "end " + std::to_string(ticks) + "\n";
}

ParsedRecording parseRecording(const std::string& text)
{
    ParsedRecording parsed;
    Recording& r = parsed.recording;
    // Returns a copy of parsed as it stands, so a refused recording may still hold the header
    // fields and events read so far. Callers must look at error before using it.
    auto refuse = [&parsed](const std::string& why) {
        parsed.error = why;
        return parsed;
    };
    if (text.empty())
        return refuse("is empty, not a recording");
    std::vector<std::string> lines;
    size_t at = 0;
    bool lastWhole = true;
    // A newline at the very end adds no empty line. Only '\n' is cut off, so a file with "\r\n"
    // endings is refused at the version number, where the '\r' is left over.
    while (at < text.size()) {
        const size_t newline = text.find('\n', at);
        if (newline == std::string::npos) {
            lines.push_back(text.substr(at));
            lastWhole = false;
            break;
        }
        lines.push_back(text.substr(at, newline - at));
        at = newline + 1;
    }
    const std::string magic = std::string(recordingMagic) + " ";
    if (lines[0].compare(0, magic.size(), magic) != 0)
        return refuse(std::string("is not a Tessival recording (its first line is not \"") + recordingMagic + " " +
                      std::to_string(recordingVersion) + "\")");
    long version = 0;
    if (!number(lines[0].substr(magic.size()), 0, maxNumber, version))
        return refuse("line 1: the format version is not a number");
    // Checked before any other line, so that a file of another version is named as such instead of
    // failing on a line this reader does not know.
    if (version != recordingVersion)
        return refuse("is a recording of format version " + std::to_string(version) + "; this Tessival reads version " +
                      std::to_string(recordingVersion));
    // Whole lines only: a last line without its newline is where a crash cut the file.
    const size_t whole = lastWhole ? lines.size() : lines.size() - 1;
    const std::string cutShort = "is cut short after line " + std::to_string(whole) +
                                 " (it has no end line; add \"end N\" to replay what is there)";
    HeaderReader header(r.header);
    for (int index = 0; index < HeaderReader::lines; ++index) {
        const size_t lineNumber = static_cast<size_t>(index) + 2;
        if (lineNumber > whole)
            return refuse(cutShort);
        const std::string problem = header.read(index, fields(lines[lineNumber - 1]));
        if (!problem.empty())
            return refuse("line " + std::to_string(lineNumber) + ": " + problem);
    }
    long lastTick = 1;
    for (size_t n = HeaderReader::lines + 2; n <= whole; ++n) {
        const std::vector<std::string> f = fields(lines[n - 1]);
        const std::string where = "line " + std::to_string(n) + ": ";
        long ticks = 0;
        if (f[0] == "end") {
            if (f.size() != 2 || !number(f[1], 0, maxNumber, ticks))
                return refuse(where + "expected \"end TICKS\"");
            // The end may equal the last event's tick but not come before it: after an event at
            // tick 7, end 7 passes and end 5 does not.
            if (!r.events.empty() && ticks < r.events.back().tick)
                return refuse(where + "ends at tick " + f[1] + ", before its last event's tick " +
                              std::to_string(r.events.back().tick));
            // Compared with all lines, not just the whole ones, so even an unfinished piece of
            // text after the end line is refused.
            if (n != lines.size())
                return refuse(where + "the end line is not the last");
            r.ticks = ticks;
            return parsed;
        }
        long tick = 0, a = 0, b = 0;
        const std::string expected = "expected \"TICK input CODE PRESSED\", \"TICK mouse X Y\" or \"end TICKS\"";
        if (f.size() != 4 || !number(f[0], 1, maxNumber, tick))
            return refuse(where + expected);
        if (f[1] == "input") {
            // The message spells out the range, so it has to change together with inputCodes.
            if (!number(f[2], 0, inputCodes - 1, a) || !number(f[3], 0, 1, b))
                return refuse(where + "an input needs a code from 0 to 6 and 0 or 1");
        } else if (f[1] == "mouse") {
            // With a frame of 320 by 200, x runs from 0 to 319 and y from 0 to 199.
            if (!number(f[2], 0, r.header.frameWidth - 1, a) || !number(f[3], 0, r.header.frameHeight - 1, b))
                return refuse(where + "the pointer is outside the " + std::to_string(r.header.frameWidth) + "x" +
                              std::to_string(r.header.frameHeight) + " frame");
        } else {
            return refuse(where + expected);
        }
        // Equal ticks are allowed, as one tick can receive several events; they keep the order of
        // the file.
        if (tick < lastTick)
            return refuse(where + "tick " + f[0] + " comes after tick " + std::to_string(lastTick));
        lastTick = tick;
        r.events.push_back(
            {tick, f[1] == "input" ? EventKind::input : EventKind::mouse, static_cast<int>(a), static_cast<int>(b)});
    }
    // The whole lines ran out without an end line, even if each of them was right.
    return refuse(cutShort);
}
