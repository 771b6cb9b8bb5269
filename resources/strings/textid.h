#pragma once
// A text's number where a table of the code gives one (an editor's caption,
// a field's label, a report formula): written as the plain number, checked
// by the compiler against the text files, so that a number no file gives
// fails the build instead of showing "<<testo N mancante>>".
#include "resources/strings/ids/numbers.h"

namespace ulvo {

class TextId
{
public:
    // Not constexpr on failure: the build stops at the number.
    consteval TextId(int number)
        : m_number(number)
    {
        if (!strings::HasText(number))
            throw "no text file gives this number";
    }
    constexpr operator int() const { return m_number; }

private:
    int m_number;
};

// The same, where 0 says "none" (the caption stands in).
class OptionalTextId
{
public:
    consteval OptionalTextId(int number)
        : m_number(number)
    {
        if (number != 0 && !strings::HasText(number))
            throw "no text file gives this number";
    }
    constexpr OptionalTextId(TextId text)
        : m_number(text)
    {
    }
    constexpr operator int() const { return m_number; }

private:
    int m_number;
};

} // namespace ulvo
