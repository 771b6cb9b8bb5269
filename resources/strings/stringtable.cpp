/*
 * Finds texts by number in the compiled spans and returns them as QString. The plain functions
 * look only in the common span, while the patch ones try the patch span first. Both loaders end in
 * textOrMarker(), so a missing number is handled alike in the two editions.
 */
#include "resources/strings/stringtable.h"

#include "resources/strings/stringtabledata.h"

#include <QtGlobal>

#include <algorithm>

namespace ulvo {

namespace {

using detail::StringEntry;

const StringEntry *find(std::span<const StringEntry> table, int number)
{
    // The search stops at the first number not below the one wanted: among 10, 20 and 30, asking
    // for 25 stops at 30 and gives null.
    const auto it = std::lower_bound(table.begin(), table.end(), number,
                                     [](const StringEntry &e, int n) { return e.number < n; });
    return it != table.end() && it->number == number ? &*it : nullptr;
}

const StringEntry *findPatch(int number)
{
    // The patch span must come first, or a reworded text would be hidden by the common one.
    if (const StringEntry *e = find(detail::kPatchStrings, number))
        return e;
    return find(detail::kCommonStrings, number);
}

QString textOrMarker(const StringEntry *e, int number)
{
    if (e)
        return QString::fromUtf8(e->utf8.data(), qsizetype(e->utf8.size()));
    qWarning("String table: no text %d", number);
    return QStringLiteral("<<testo %1 mancante>>").arg(number);
}

} // namespace

QString LoadResString(int number)
{
    return textOrMarker(find(detail::kCommonStrings, number), number);
}

bool HasResString(int number)
{
    return find(detail::kCommonStrings, number) != nullptr;
}

std::vector<int> ResStringNumbers()
{
    std::vector<int> numbers;
    numbers.reserve(detail::kCommonStrings.size());
    for (const StringEntry &e : detail::kCommonStrings)
        numbers.push_back(e.number);
    return numbers;
}

QString LoadPatchResString(int number)
{
    return textOrMarker(findPatch(number), number);
}

bool HasPatchResString(int number)
{
    return findPatch(number) != nullptr;
}

} // namespace ulvo
