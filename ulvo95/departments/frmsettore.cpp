/*
 * Sets up the archive form for store sectors by describing its window, fields, messages and report
 * in one table, and changes the base form only in how an absent record and a tree node are shown.
 */
#include "ulvo95/departments/frmsettore.h"

#include "resources/strings/ids/departments.h"

#include <QLineEdit>

namespace ulvo::departments {

namespace {

using namespace ulvo::strings::departments;

const ArchiveSpec kSettore = {
    .windowName = "frmSettore",
    .caption = 180,
    .icon = 30008,
    .width = 6090,
    .height = 4065,
    .helpId = 14,
    .codeMessage = kStrSectorCodeLimits,
    .confirmMessage = 183,
    .refusalMessage = 184,
    .codeMin = 1,
    .codeMax = 0,
    .codeOpenEnded = true,
    // Sector 1 is the first the shop creates and the window keeps it.
    .protectedCode = 1,
    .reportFile = "TabSettore.rpt",
    .formulas = {{"00_Titolo", 1230}, {"01_Codice", 1231}, {"02_Descr", 1232}, {"03_Pagina", 1000}},
    .fields = {{"CodSettore", 181, BoxKind::Integer}, {"DesSettore", 182}},
    .groupNode = false,
    .send = {},
};

} // namespace

frmSettore::frmSettore(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kSettore, m_store, report, parent)
    , m_store(db)
{
    // Called in the body because m_store is constructed after the base class: only here do the
    // store and this class's overrides both exist.
    build();
}

void frmSettore::showRecord(const ArchiveRecord *row)
{
    // Without a record the base version is skipped and the boxes are just emptied.
    if (row) {
        ArchiveForm::showRecord(row);
        return;
    }
    for (QLineEdit *box : txtFields)
        box->clear();
}

QString frmSettore::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("DesSettore")).toString();
}

} // namespace ulvo::departments
