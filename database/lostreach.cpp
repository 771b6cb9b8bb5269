#include "database/lostreach.h"

namespace ulvo {

namespace {

// The mark's own bits, so that no other value is read as one: "RP" above,
// a bit a table below.
constexpr qint32 kSignature = 0x52500000;
constexpr qint32 kSignatureBits = qint32(0xFFFF0000);

} // namespace

QStringList ReachTables()
{
    return {QStringLiteral("Reparto"), QStringLiteral("Rete"), QStringLiteral("Rete-Reparto"), QStringLiteral("Rete-Scale")};
}

QStringList RecordedTables()
{
    return ReachTables() << QString::fromLatin1(kMachineTotalsTable);
}

qint32 LostReachMark(const QStringList &lost)
{
    const QStringList tables = RecordedTables();
    qint32 bits = 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (lost.contains(tables[i], Qt::CaseInsensitive))
            bits |= qint32(1) << i;
    }
    return bits == 0 ? 0 : kSignature | bits;
}

QStringList LostReachTables(qint64 applicationId)
{
    QStringList lost;
    if ((applicationId & kSignatureBits) != kSignature)
        return lost;
    const QStringList tables = RecordedTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (applicationId & (qint64(1) << i))
            lost << tables[i];
    }
    return lost;
}

} // namespace ulvo
