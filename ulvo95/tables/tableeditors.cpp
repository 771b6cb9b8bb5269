#include "ulvo95/tables/tableeditors.h"

#include "resources/strings/stringtable.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/widgets/formwait.h"

#include <QLineEdit>

namespace ulvo::tables {

namespace {

using Sender = bool (*)(int, int, const Rq740Kl_Tx::Progress &);

// Trasmetti: the stored table to every department of the families in use;
// the outcome is in the transmission log, the wait window shows each run.
std::function<void()> sendAll(Sender sender)
{
    return [sender] {
        FormWait wait;
        wait.StartForm();
        sender(-1, -1, [&wait](const QString &job) { wait.Title(job); });
        wait.StopForm();
    };
}

// The value box of a table of a code and one number, as its Part shows it:
// rates "#0.00", grams "###,##0" (a stored fraction of a gram shown, never
// rounded away).
ArchiveField rate(const char *name, int label)
{
    return {name, label, BoxKind::Number, 50, 2};
}

ArchiveField grams(const char *name, int label)
{
    return {name, label, BoxKind::Number, 5, 0, true, true};
}

const ArchiveSpec kIva = {
    .windowName = "frmIva",
    .caption = 160,
    .icon = 30006,
    .width = 6015,
    .height = 4140,
    .helpId = 7,
    .codeMessage = 165,
    .confirmMessage = 163,
    .refusalMessage = 164,
    .codeMin = 1,
    .codeMax = 9,
    .reportFile = "TabIva.rpt",
    .formulas = {{"00_Titolo", 1150}, {"01_Codice", 1151}, {"02_Valore", 1152}},
    .fields = {{"CodIva", 161, BoxKind::Integer}, rate("ValoreIva", 162)},
    .send = sendAll(&Rq740Kl_Tx::SendTaxRates),
};

const ArchiveSpec kSconto = {
    .windowName = "frmSconto",
    .caption = 230,
    .icon = 30012,
    .width = 5805,
    .height = 4005,
    .helpId = 10,
    .codeMessage = 235,
    .confirmMessage = 233,
    .refusalMessage = 234,
    .codeMin = 1,
    .codeMax = 9,
    .reportFile = "TabSconto.rpt",
    .formulas = {{"00_Titolo", 1210}, {"01_Codice", 1211}, {"02_Valore", 1212}},
    .fields = {{"CodSconto", 231, BoxKind::Integer}, rate("ValoreSconto", 232)},
    .send = sendAll(&Rq740Kl_Tx::SendDiscountRates),
};

const ArchiveSpec kTara = {
    .windowName = "frmTara",
    .caption = 240,
    .icon = 30013,
    .width = 5925,
    .height = 4155,
    .helpId = 11,
    .codeMessage = 245,
    .confirmMessage = 243,
    .refusalMessage = 244,
    .codeMin = 1,
    .codeMax = 39,
    .reportFile = "TabTara.rpt",
    // The report's formula fields have no position prefix; the code caption comes first.
    .formulas = {{"F_CODICE", 1241}, {"F_TITOLO", 1240}, {"F_VALORE", 1242}},
    .fields = {{"CodTara", 241, BoxKind::Integer}, grams("ValoreTara", 242)},
    .pageKeys = true,
    .send = sendAll(&Rq740Kl_Tx::SendStoredTares),
};

const ArchiveSpec kPesoFisso = {
    .windowName = "frmPesoFisso",
    .caption = 170,
    .icon = 30007,
    .width = 5745,
    .height = 4035,
    .helpId = 12,
    .codeMessage = 175,
    .confirmMessage = 173,
    .refusalMessage = 174,
    .codeMin = 1,
    .codeMax = 39,
    .reportFile = "TabPesoFisso.rpt",
    .formulas = {{"00_Titolo", 1190}, {"01_Codice", 1191}, {"02_Valore", 1192}},
    .fields = {{"CodPesoFisso", 171, BoxKind::Integer, 2}, grams("ValPesoFisso", 172)},
    .send = sendAll(&Rq740Kl_Tx::SendNetWeights),
};

const ArchiveSpec kCliente = {
    .windowName = "frmCliente",
    .caption = 190,
    .icon = 30009,
    .width = 6090,
    .height = 4065,
    .helpId = 26,
    .codeMessage = 195,
    .confirmMessage = 193,
    .refusalMessage = 194,
    .codeMin = 1,
    .codeMax = 0,
    .codeOpenEnded = true,
    .reportFile = "TabCliente.rpt",
    .formulas = {{"00_Titolo", 1270}, {"01_Codice", 1271}, {"02_Descr", 1272}, {"03_Pagina", 1000}},
    .fields = {{"CodCliente", 191, BoxKind::Integer}, {"DesCliente", 192}},
    .groupNode = false,
    .resetReportOnClose = false,
    .send = {},
};

QString code(const ArchiveRecord &row, const char *field)
{
    return row.value(QLatin1String(field)).toString();
}

} // namespace

void ValueForm::showRecord(const ArchiveRecord *row)
{
    if (row) {
        ArchiveForm::showRecord(row);
        return;
    }
    txtFields[0]->setText(QStringLiteral("0"));
    txtFields[1]->setText(QStringLiteral("0"));
}

void ValueForm::showDefaults()
{
    txtFields[1]->setText(QStringLiteral("0"));
}

QString ValueForm::valueText(const ArchiveRecord &row) const
{
    const ArchiveField &field = spec().fields[1];
    return showValue(field, row.value(QLatin1String(field.name)));
}

frmIva::frmIva(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kIva, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmIva::treeText(const ArchiveRecord &row) const
{
    return code(row, "CodIva") + QStringLiteral(" - ") + valueText(row) + QStringLiteral(" %");
}

frmSconto::frmSconto(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kSconto, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmSconto::treeText(const ArchiveRecord &row) const
{
    return code(row, "CodSconto") + QStringLiteral(" - ") + LoadResString(kSconto.caption) + QLatin1Char(' ') +
           valueText(row) + QStringLiteral(" %");
}

frmTara::frmTara(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kTara, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmTara::treeText(const ArchiveRecord &row) const
{
    return code(row, "CodTara") + QStringLiteral(" -  ") + valueText(row) + QStringLiteral(" gr.");
}

frmPesoFisso::frmPesoFisso(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ValueForm(kPesoFisso, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmPesoFisso::treeText(const ArchiveRecord &row) const
{
    return code(row, "CodPesoFisso") + QStringLiteral(" - ") + LoadResString(kPesoFisso.caption) +
           QStringLiteral(". ") + valueText(row);
}

frmCliente::frmCliente(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ArchiveForm(kCliente, m_store, report, parent)
    , m_store(db)
{
    build();
}

QString frmCliente::treeText(const ArchiveRecord &row) const
{
    return row.value(QStringLiteral("DesCliente")).toString();
}

} // namespace ulvo::tables
