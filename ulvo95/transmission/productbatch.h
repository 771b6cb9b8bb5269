#pragma once
// The frame of one product send: a driver batch of its own, filled, run
// once, with its one log row and, when asked, the transmission-failure
// message after it; and the products it leaves out.
#include "dbaccess/database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rq740ol {
class Rq740Environment;
}

namespace ulvo::transmission {

// Starts the batch (the driver claim taken before anything is changed),
// lets fill write its jobs, runs the driver and writes the log row of the
// job. An error on the way writes the row with Error set and passes on. A
// failed run shows the failure message when showMessage is set. True when
// the driver ran without error.
bool RunProductBatch(Database &db, rq740ol::Rq740Environment &batch, const QString &job, bool showMessage,
                     const std::function<void()> &fill);

// The products a send leaves out because the scales cannot take them as they
// stand (an empty or unreadable column, a character the scales cannot show,
// a value wider than its field): each is logged on its own error row of the
// send's job, by product and reason, and stays pending; the others go. At
// the end of the send the user is told once.
class LeftOutProducts
{
public:
    LeftOutProducts(Database &db, const QString &job, int department);
    // Says what was left out, when anything was.
    ~LeftOutProducts();
    LeftOutProducts(const LeftOutProducts &) = delete;
    LeftOutProducts &operator=(const LeftOutProducts &) = delete;

    // Product code left out for reason ("manca la descrizione").
    void add(int code, const QString &reason);
    // Whether product code may go with text, its scale text, and ean, its
    // EAN (empty when the record has none), by the rules of the editors and
    // the import, whatever stored them (a kit, a migrated or a store
    // database): a control character among the text's own characters (its
    // scale codes aside), a character the scales cannot show (never sent as
    // a silent "?") or an EAN of more than digits leaves that product out.
    bool sendable(int code, const QString &text, const QString &ean);
    // Whether the scales can show text, the scale text of product code: a
    // character they cannot show leaves that product out, never sent as a
    // silent "?".
    bool showable(int code, const QString &text);
    bool empty() const { return m_count == 0; }

private:
    Database &m_db;
    QString m_job;
    int m_department;
    int m_count = 0;
    QStringList m_told;  // the first messages, for the user
};

} // namespace ulvo::transmission
