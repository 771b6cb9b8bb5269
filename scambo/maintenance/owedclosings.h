#pragma once
// The closings whose clearing of the scales is still owed. The closing that
// retries the clearing takes what they stored off what the scales then hold,
// key by key and in the units the scales count in: until it has, their
// stored totals must stay as they are, or the retry would store again the
// sales deleted and take off figures the scales never held.
#include "rq740ol/scalefamily.h"
#include "dbaccess/database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace ulvo::scambo::maintenance {

struct OwedClosing
{
    rq740ol::ScaleFamily family = rq740ol::ScaleFamily::KL;
    QStringList stamps;      // "dd/mm/yyyy hh:mm:ss", the first one owed first
    bool remainder = false;  // a clearing reached some scales only: the others keep what it left
};

// The family's owed closings, KL, T422 and VELDRA in that order; none for a
// family that owes nothing. Throws DbError.
std::vector<OwedClosing> OwedClosings(Database &db);

// Of owed, the closings whose day lies from `from` to `to`.
std::vector<OwedClosing> OwedBetween(const std::vector<OwedClosing> &owed, const QDate &from, const QDate &to);

// One line per family: its closing's title, the closings, a remainder.
QString DescribeOwed(const std::vector<OwedClosing> &owed);

} // namespace ulvo::scambo::maintenance
