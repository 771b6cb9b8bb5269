/*
 * Turns the lines of text files into entries keyed by number. TextTable::read() drops what carries
 * no text, has parseTextLine() split the rest, then checks the name and the number against what
 * earlier calls stored. A bad line becomes an error message and reading goes on, so one run
 * reports the faults of several lines. The caller therefore has to look at errors() before relying
 * on entries().
 */
#include "resources/strings/stringfile.h"

namespace ulvo::strings {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Four bytes is the assumed form; the last branch below only refuses bytes that cannot
        // lead a character, such as 0x80 or 0xF8.
        std::size_t length = 4;
        char32_t code = c & 0x07;
        char32_t least = 0x10000;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) != 0xF0) {
            return false;
        }
        // A character cut off at the end is refused here, before its missing bytes would be read.
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // An overlong form shows as a code below the least its length may carry: C1 BF decodes to
        // 0x7F, under 0x80.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool isSkipped(std::string_view line)
{
    // Only a "#" in the first column makes a comment; an indented one goes to the parser and is
    // reported as an error.
    if (!line.empty() && line.front() == '#')
        return true;
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// The three results are assigned only after the last check, so a failed parse leaves the caller's
// variables as they were.
std::string parseTextLine(std::string_view line, std::uint16_t &number, std::string &name,
                          std::string &text)
{
    std::size_t i = 0;
    unsigned long value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        value = value * 10 + static_cast<unsigned long>(line[i] - '0');
        // Tested after each digit, so the value never passes 655359 and a long run of digits
        // cannot overflow.
        if (value > 65535)
            return "number out of range 0-65535";
        ++i;
    }
    if (i == 0)
        return "line does not start with a number";
    if (i == line.size() || line[i] != '\t')
        return "expected a tab after the number";
    ++i;
    std::string constant;
    if (line.substr(i).starts_with("kStr")) {
        const std::size_t start = i;
        while (i < line.size() && isNameChar(line[i]))
            ++i;
        constant = line.substr(start, i - start);
        // For a bare "kStr" there is no fifth character; the blank stands in and fails the test
        // below.
        const char first = constant.size() > 4 ? constant[4] : ' ';
        if (!((first >= 'A' && first <= 'Z') || (first >= '0' && first <= '9')))
            return "name must be kStr and then a capital or a digit";
        if (i == line.size() || line[i] != '\t')
            return "expected a tab after the name";
        ++i;
    }
    if (i == line.size() || line[i] != '"')
        return "expected \" after the tab";
    ++i;

    std::string result;
    for (;;) {
        if (i == line.size())
            return "missing closing \"";
        const char c = line[i++];
        if (c == '"')
            break;
        if (c != '\\') {
            result += c;
            continue;
        }
        if (i == line.size())
            return "missing closing \"";
        switch (line[i++]) {
        case 'n': result += '\n'; break;
        case '"': result += '"'; break;
        case '\\': result += '\\'; break;
        // The index is already past the escape letter, hence the step back to name it.
        default: return "unknown escape \\" + std::string(1, line[i - 1]) + " (only \\n, \\\" and \\\\)";
        }
    }
    if (i != line.size())
        return "text after the closing \"";
    if (!isUtf8(result))
        return "text is not valid UTF-8";
    number = static_cast<std::uint16_t>(value);
    name = std::move(constant);
    text = std::move(result);
    return {};
}

void TextTable::read(const std::string &fileName, std::istream &in)
{
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // getline removes only the LF; a CR left here would be reported as text after the closing
        // quote.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (isSkipped(line))
            continue;
        const std::string where = fileName + ":" + std::to_string(lineNo);
        TextEntry entry;
        entry.file = fileName;
        entry.where = where;
        if (std::string error = parseTextLine(line, entry.number, entry.name, entry.text);
            !error.empty()) {
            m_errors.push_back(where + ": " + error);
            continue;
        }
        if (!entry.name.empty()) {
            // The file is part of the key, so two files may use the same name. The name is taken
            // before the number is checked: a line refused for its number still holds its name.
            const auto [named, fresh] = m_names.try_emplace(fileName + '\n' + entry.name, where);
            if (!fresh) {
                m_errors.push_back(where + ": name " + entry.name + " already given at " + named->second);
                continue;
            }
        }
        // The first definition of a number stays; a later one only adds an error pointing back to
        // it.
        const auto [it, added] = m_entries.try_emplace(entry.number, entry);
        if (!added)
            m_errors.push_back(where + ": number " + std::to_string(entry.number)
                               + " already defined at " + it->second.where);
    }
}

std::vector<TextEntry> TextTable::entries() const
{
    std::vector<TextEntry> sorted;
    sorted.reserve(m_entries.size());
    // The map iterates in ascending order of its keys, so no sorting is needed.
    for (const auto &[number, entry] : m_entries)
        sorted.push_back(entry);
    return sorted;
}

} // namespace ulvo::strings
