#pragma once
// Reader of the text files of the string table, used by the build-time
// generator (standard library only, so the generator needs no Qt).
//
// One text per line, with or without a name:
//
//   NUMBER<TAB>"text"
//   NUMBER<TAB>kStrName<TAB>"text"
//
// NUMBER is decimal, 0 to 65535. The name, kStr and then a capital or a digit,
// is the constant the code uses for the number; it is unique in its file (the
// file is its namespace) and given in the common files only. Inside the quotes \n, \" and \\ are the only
// escapes; blanks at the end of a text stay inside the quotes so that no
// editor strips them. Empty lines, lines of blanks and lines whose first
// character is "#" are skipped; a CR before the line end is dropped. Anything
// else, invalid UTF-8 included, is an error "file:line: what".
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo::strings {

struct TextEntry
{
    std::uint16_t number = 0;
    std::string name;   // empty: the code uses no constant for it
    std::string text;   // UTF-8, escapes resolved
    std::string file;   // as given to read()
    std::string where;  // "file:line" of its definition
};

// Texts of several files read as one table: a number defined twice, in the
// same file or in another, is an error naming both places; so is a name given
// twice in one file.
class TextTable
{
public:
    void read(const std::string &fileName, std::istream &in);

    // Sorted by number.
    std::vector<TextEntry> entries() const;
    const std::vector<std::string> &errors() const { return m_errors; }

private:
    std::map<std::uint16_t, TextEntry> m_entries;
    std::map<std::string, std::string> m_names;  // "file\nname" -> where given
    std::vector<std::string> m_errors;
};

// Parses one text line; returns what is wrong, or an empty string.
std::string parseTextLine(std::string_view line, std::uint16_t &number, std::string &name,
                          std::string &text);

} // namespace ulvo::strings
