#include "rq740ol/salesmessage_36.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

constexpr int kCells = 10;

// The layout of each family: file, record code, and whether the line carries
// the label references and the ten cells.
struct SalesFamily
{
    ScaleFamily family;
    const char *fileName;
    const char *recordCode;
    bool cells;
};

const SalesFamily kFamilies[] = {
    {ScaleFamily::KL, "Command.036", "K36", false},
    {ScaleFamily::T422, "CommT422.036", "T36", true},
    {ScaleFamily::VELDRA, "CommandVEL.036", "K36", false},
};

const SalesFamily *FindFamily(ScaleFamily family)
{
    for (const SalesFamily &f : kFamilies) {
        if (f.family == family)
            return &f;
    }
    return nullptr;
}

// The T422 machines take the first line of a message only, split at its bars;
// a piece without its closing bar and every piece after the tenth are dropped.
QStringList SplitTextCells(const QString &text)
{
    static const QString kLineSeparator = QStringLiteral("\x1b<R>");
    QStringList cells;
    const qsizetype end = text.indexOf(kLineSeparator);
    if (end >= 0) {
        QStringView rest = QStringView(text).left(end);
        while (cells.size() < kCells) {
            const qsizetype bar = rest.indexOf(QLatin1Char('|'));
            if (bar < 0)
                break;
            cells.append(rest.left(bar).toString());
            rest = rest.mid(bar + 1);
        }
    }
    while (cells.size() < kCells)
        cells.append(QStringLiteral(" "));
    return cells;
}

} // namespace

SalesMessage_36::SalesMessage_36()
    : SingleOrder(QStringLiteral("K36"))
{
}

void SalesMessage_36::GroupScale(ScaleFamily family)
{
    m_family = family;
}

void SalesMessage_36::NumGroupScale(int group)
{
    m_group = group;
}

void SalesMessage_36::NewSalesMessages(int iDef, int iMax)
{
    const SalesFamily *family = FindFamily(m_family);
    if (!family)
        throw Error(QStringLiteral("Record 36: famiglia di bilance %1 senza messaggi").arg(int(m_family)));
    if (iDef < 0 || iMax < 0)
        throw Error(QStringLiteral("Record 36: tabella da %1 a %2").arg(iDef).arg(iMax));
    const Job job =
        CommandFile(QString::fromLatin1(family->fileName), QString::fromLatin1(family->recordCode)).MakeJob();
    ClaimDriver(DriverClaim::Kind::NewJobList);
    m_fileName = job.commandFile;
    CommandFile::WriteJob(job, JobListMode::New);
    m_messages = QList<Message>(iMax + 1);
    for (int id = iDef; id <= iMax; ++id)
        (*m_messages)[id].text = QStringLiteral(" ");
    m_iDef = iDef;
}

void SalesMessage_36::AddSalesMessage(int iMsgId, const QString &sMsgVal, int iLabRef, int iLabSub)
{
    if (!m_messages || iMsgId < 0 || iMsgId >= m_messages->size())
        throw Error(QStringLiteral("Record 36: messaggio %1 fuori tabella").arg(iMsgId));
    // The first id carries no message on the scales.
    (*m_messages)[iMsgId] = Message{iMsgId == m_iDef ? QStringLiteral(" ") : sMsgVal, iLabRef, iLabSub};
}

void SalesMessage_36::UpdateSalesMessages()
{
    if (!m_messages)
        throw Error(QStringLiteral("Record 36: tabella non aperta"));
    const SalesFamily *family = FindFamily(m_family);
    if (!family) {
        // A family without messages gets an empty file; the driver says what it makes of it.
        ClaimDriver(DriverClaim::Kind::Join);
        CommandFile(m_fileName, QStringLiteral("K36")).WriteWhole(QByteArray());
        RunDriverAndReadStatus();
        return;
    }
    QList<QStringList> records;
    for (int id = m_iDef; id < m_messages->size(); ++id) {
        const Message &message = m_messages->at(id);
        if (family->cells) {
            records.append(QStringList{QString::number(id), QString::number(message.labelRef),
                                       QString::number(message.labelSub)}
                           + SplitTextCells(message.text));
        } else {
            records.append({QString::number(id), message.text});
        }
    }
    CommandFile file(m_fileName, QString::fromLatin1(family->recordCode));
    SendOrder(file, m_group, records, false);
}

} // namespace rq740ol
