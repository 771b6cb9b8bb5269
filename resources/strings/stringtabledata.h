#pragma once
// The compiled texts, written by ulvo_stringgen from the *.txt files of this
// folder; each span is sorted by number. Private to the string table.
#include <cstdint>
#include <span>
#include <string_view>

namespace ulvo::detail {

struct StringEntry
{
    std::uint16_t number;
    std::string_view utf8;
};

// Texts shared by every program.
extern const std::span<const StringEntry> kCommonStrings;
// UlvoPatch's edition: texts added or worded differently, over the common ones.
extern const std::span<const StringEntry> kPatchStrings;

} // namespace ulvo::detail
