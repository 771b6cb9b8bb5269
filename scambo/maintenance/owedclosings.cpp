/*
 * Works out which stored closings still owe their scales a clearing, and puts that into words.
 * OwedClosings asks the totals store about one family after another, OwedBetween narrows such a
 * result to a span of days, and DescribeOwed turns it into text. The one table of families fixes
 * which families are asked about and the order of the results.
 */
#include "scambo/maintenance/owedclosings.h"

#include "resources/strings/ids/maintenance.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/totals/totalsstore.h"

#include <array>
#include <optional>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::maintenance;

struct ClosedFamily
{
    rq740ol::ScaleFamily family;
    int title;  // the title its day closing shows
};

constexpr std::array<ClosedFamily, 3> kClosedFamilies = {{
    {rq740ol::ScaleFamily::KL, 811},
    {rq740ol::ScaleFamily::T422, 812},
    {rq740ol::ScaleFamily::VELDRA, 813},
}};

int titleOf(rq740ol::ScaleFamily family)
{
    for (const ClosedFamily &f : kClosedFamilies) {
        if (f.family == family)
            return f.title;
    }
    // Reached only for a family that is not in the table: it is shown under the first title, 811.
    return kClosedFamilies.front().title;
}

} // namespace

std::vector<OwedClosing> OwedClosings(Database &db)
{
    std::vector<OwedClosing> owed;
    for (const ClosedFamily &f : kClosedFamilies) {
        if (const std::optional<totals::PendingClearing> pending = totals::pendingClearing(db, f.family))
            owed.push_back({f.family, pending->stamps, !pending->remainders.empty()});
    }
    return owed;
}

std::vector<OwedClosing> OwedBetween(const std::vector<OwedClosing> &owed, const QDate &from, const QDate &to)
{
    std::vector<OwedClosing> between;
    for (const OwedClosing &o : owed) {
        // The remainder flag goes along even when only some stamps fit: with 31/01 and 01/02 owed
        // and a span from 01/02, one stamp is left and the flag is unchanged.
        OwedClosing in{o.family, {}, o.remainder};
        for (const QString &stamp : o.stamps) {
            // A stamp that reads as no date could be any day: it counts.
            const std::optional<QDateTime> moment = UlvoConstant::ReadLogDate(stamp);
            if (!moment || (moment->date() >= from && moment->date() <= to))
                in.stamps.append(stamp);
        }
        if (!in.stamps.isEmpty())
            between.push_back(in);
    }
    return between;
}

QString DescribeOwed(const std::vector<OwedClosing> &owed)
{
    QStringList lines;
    for (const OwedClosing &o : owed) {
        // The two-argument arg() fills both places in one pass, so a percent sign in the title is
        // not taken for another place.
        QString line = LoadResString(o.stamps.size() == 1 ? kStrOwedClosing : kStrOwedClosings)
                           .arg(LoadResString(titleOf(o.family)), o.stamps.join(QStringLiteral(", ")));
        if (o.remainder)
            line += LoadResString(kStrOwedRemainder);
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ulvo::scambo::maintenance
