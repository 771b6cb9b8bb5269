#pragma once
// A transaction of its own when none is open on the connection; inside one
// already open (a closing's) it joins it, and the commit is left to the one
// that began it, so its rows go or stay with that one's.
#include "dbaccess/dbtransaction.h"

#include <optional>

namespace ulvo {

class DbJoinedTransaction
{
public:
    explicit DbJoinedTransaction(Database &db);
    void commit();

private:
    std::optional<DbTransaction> m_own;
};

} // namespace ulvo
