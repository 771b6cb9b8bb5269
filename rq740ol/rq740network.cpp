/*
 * Builds the text of the scale network host by host, in groups numbered across the whole file. The
 * family methods, apart from AddMachineT422, hand over to the shared Open, AddMachine and Close,
 * where ScaleFamily picks the differences. Open writes nothing: it prepares the strings and flags
 * of one host, which the later calls combine into lines. KL, VELDRA and ZT write groups as
 * machines arrive, while T422 stores its lines until Close. A host must therefore be opened before
 * its machines are added and closed before the next Open, which overwrites that state.
 */
#include "rq740ol/rq740network.h"

#include "rq740ol/error.h"

#include <limits>

namespace rq740ol {

namespace {

const QString kNetworkFile = QStringLiteral("Network.ctl");
// Starts with a blank because it is joined directly to a host body.
const QString kCloseWords = QStringLiteral(" NO OFF");
constexpr int kHostGroupBase = 900;

// The driver reads 32-bit numbers: a sum beyond them is refused, not wrapped.
int Sum(int a, int b)
{
    // Added in 64 bits, so 2147483647 + 1 gives 2147483648 and is caught by the test instead of
    // overflowing.
    const qint64 sum = qint64(a) + b;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
        throw Error(QStringLiteral("%1: il numero %2 + %3 è fuori misura").arg(kNetworkFile).arg(a).arg(b));
    return int(sum);
}

} // namespace

Rq740NetWork::Rq740NetWork()
    : m_file(kNetworkFile)
{
}

void Rq740NetWork::OpenNetworkKl(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                                 const QString &sBaud, const QString &sEcho, const QString &sIPAdd,
                                 const QString &sIDPort, const QString &sTipoScale, int NumGroupScale,
                                 bool bTransaction, bool bDataSecurity)
{
    // The list fills Link by position. Seven neighbouring members are QString, so two swapped
    // arguments would still compile and end up in the wrong place of the host line.
    Open(ScaleFamily::KL, {iIdHost, iIdMachine, sTypeRete, sCom, sBaud, sEcho, sIPAdd, sIDPort, sTipoScale},
         NumGroupScale, 0, bTransaction, bDataSecurity);
}

void Rq740NetWork::AddMachineKl(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale)
{
    AddMachine(ScaleFamily::KL, iIdScale, iIdSlave, iCodRep, iIdRep_Scale);
}

void Rq740NetWork::CloseNetworkKl()
{
    Close(ScaleFamily::KL);
}

void Rq740NetWork::OpenNetworkT422(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                                   const QString &sBaud, const QString &sEcho, const QString &sIPAdd,
                                   const QString &sIDPort, const QString &sTipoScale, int NumGroupScale,
                                   int CodReparto, bool bTransaction, bool bDataSecurity)
{
    Open(ScaleFamily::T422, {iIdHost, iIdMachine, sTypeRete, sCom, sBaud, sEcho, sIPAdd, sIDPort, sTipoScale},
         NumGroupScale, CodReparto, bTransaction, bDataSecurity);
}

void Rq740NetWork::AddMachineT422(int iIdScale, int)
{
    // Kept without closing words, because Close writes the same line into three groups with
    // different endings. Scale 12 gives "  12    HOST   1 0 " followed by the link part.
    m_machineLines.append(QStringLiteral("  ") + QString::number(iIdScale) + m_hostBody);
}

void Rq740NetWork::CloseNetworkT422()
{
    Close(ScaleFamily::T422);
}

void Rq740NetWork::OpenNetworkVELDRA(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                                     const QString &sBaud, const QString &sEcho, const QString &sIPAdd,
                                     const QString &sIDPort, const QString &sTipoScale, int NumGroupScale, int,
                                     int, bool bTransaction, bool bDataSecurity)
{
    Open(ScaleFamily::VELDRA, {iIdHost, iIdMachine, sTypeRete, sCom, sBaud, sEcho, sIPAdd, sIDPort, sTipoScale},
         NumGroupScale, 0, bTransaction, bDataSecurity);
}

void Rq740NetWork::AddMachineVELDRA2(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale)
{
    AddMachine(ScaleFamily::VELDRA, iIdScale, iIdSlave, iCodRep, iIdRep_Scale);
}

void Rq740NetWork::CloseNetworkVELDRA()
{
    Close(ScaleFamily::VELDRA);
}

void Rq740NetWork::OpenNetworkZT(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                                 const QString &sBaud, const QString &sEcho, const QString &sIPAdd,
                                 const QString &sIDPort, const QString &sTipoScale, int NumGroupScale, int, int,
                                 bool bTransaction, bool bDataSecurity)
{
    Open(ScaleFamily::ZT, {iIdHost, iIdMachine, sTypeRete, sCom, sBaud, sEcho, sIPAdd, sIDPort, sTipoScale},
         NumGroupScale, 0, bTransaction, bDataSecurity);
}

void Rq740NetWork::AddMachineZT(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale)
{
    AddMachine(ScaleFamily::ZT, iIdScale, iIdSlave, iCodRep, iIdRep_Scale);
}

void Rq740NetWork::CloseNetworkZT()
{
    Close(ScaleFamily::ZT);
}

void Rq740NetWork::Commit()
{
    // Each host must have been closed before this, since its 900 group is written by Close alone.
    m_file.Commit();
}

void Rq740NetWork::Open(ScaleFamily family, const Link &link, int NumGroupScale, int CodReparto, bool bTransaction,
                        bool bDataSecurity)
{
    m_file.Guarded([&] {
        // The department-defaults writer finds a group's store department as
        // the word after the type: an empty type would shift it.
        if (link.sTipoScale.isEmpty())
            throw Error(QStringLiteral("%1, host %2: manca il modello di bilancia").arg(kNetworkFile).arg(link.iIdHost));
        const QString typeWord = QLatin1Char(' ') + m_file.Word(QStringLiteral("il modello di bilancia"),
                                                                link.sTipoScale) + QLatin1Char(' ');
        // The host body is built once here and reused for each line of the host, so a later call
        // cannot change the link.
        m_hostBody = HostBody(family, link);
        m_typeWord = typeWord;
        // Both parts bring their own leading blank: true and false give " YES OFF", ready to
        // follow a host body.
        m_closingWords = QLatin1String(bTransaction ? " YES" : " NO") + QLatin1String(bDataSecurity ? " ON" : " OFF");
        // Same rule as the host number in HostBody for KL and VELDRA, so that the slave lines name
        // the host under the number its own line carries.
        m_slaveHost = link.sTypeRete == QLatin1String("SER") ? link.iIdHost : 1;
        // The group state starts afresh for each host: a machine department equal to the last one
        // of the previous host still opens a new group. m_group is left alone, as numbering goes
        // on across hosts.
        m_currentMachineDepartment = -1;
        m_groupStarted = false;
        m_allDepartmentsWritten = false;
        m_numGroupScale = NumGroupScale;
        m_host = link.iIdHost;
        m_department = CodReparto;
        // Otherwise a T422 Close would list the previous host's machines again.
        m_machineLines.clear();
    });
}

QString Rq740NetWork::HostBody(ScaleFamily family, const Link &link) const
{
    const QString N = QString::number(link.iIdMachine);
    const bool serial = link.sTypeRete == QLatin1String("SER");
    // T422 has no machine number here, because AddMachineT422 puts the scale's number in front of
    // the body.
    QString body = family == ScaleFamily::T422 ? QStringLiteral("    HOST   ") : QStringLiteral("   %1 HOST   ").arg(N);
    switch (family) {
    case ScaleFamily::KL:
        body += (serial ? QString::number(link.iIdHost) : QStringLiteral("1")) + QStringLiteral(" 0 ");
        break;
    case ScaleFamily::T422:
        body += QStringLiteral("1 0 ");
        break;
    case ScaleFamily::VELDRA:
        body += (serial ? QString::number(link.iIdHost) : QStringLiteral("1")) + QStringLiteral(" 1 ");
        break;
    case ScaleFamily::ZT:
        // Machine 7 gives "   7 HOST   7 7 ".
        body += N + QLatin1Char(' ') + N + QLatin1Char(' ');
        break;
    case ScaleFamily::All:
        break;
    }
    // Decides what an "MDM" link becomes: a named dial-up connection for these two families, a
    // plain modem number for the others.
    const bool dialUp = family == ScaleFamily::VELDRA || family == ScaleFamily::ZT;
    if (serial) {
        // The file wants port, echo, speed, while the Open methods take port, speed, echo.
        body += QStringLiteral("SER ") + m_file.Word(QStringLiteral("la porta seriale"), link.sCom) + QLatin1Char(' ')
            + m_file.Word(QStringLiteral("l'eco"), link.sEcho) + QLatin1Char(' ')
            + m_file.Word(QStringLiteral("la velocità"), link.sBaud);
    } else if (link.sTypeRete == QLatin1String("MDM") && dialUp) {
        body += QStringLiteral("DUNTCP \"")
            + m_file.Quoted(QStringLiteral("il nome della connessione"), link.sIPAdd.trimmed())
            + QStringLiteral("\" ") + DialUpRemoteHost() + QLatin1Char(' ') + DialUpRemotePort() + QLatin1Char(' ');
    } else if (link.sTypeRete == QLatin1String("MDM")) {
        body += QStringLiteral("MODEM ") + m_file.Word(QStringLiteral("il numero di telefono"), link.sIPAdd);
    } else {
        // Any other link type is written as its own first word; there is no list of known types to
        // check it against.
        body += m_file.Word(QStringLiteral("il tipo di collegamento"), link.sTypeRete) + QLatin1Char(' ')
            + m_file.Word(QStringLiteral("l'indirizzo"), link.sIPAdd) + QLatin1Char(' ')
            + m_file.Word(QStringLiteral("la porta di rete"), link.sIDPort);
    }
    return body;
}

void Rq740NetWork::AddMachine(ScaleFamily family, int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale)
{
    m_file.Guarded([&] {
        // The machine line is made before anything is written, so a sum refused by Sum throws
        // before a group header is out.
        QString slaveLine;
        // Slave number 0 means no line of its own, but the machine can still open its department's
        // group below.
        if (iIdSlave != 0) {
            const QString scale = QString::number(iIdScale);
            switch (family) {
            case ScaleFamily::VELDRA:
                // VELDRA slaves are written one higher: slave 4 becomes 5.
                slaveLine = QStringLiteral("   %1 SLAVE  %2 %3").arg(scale).arg(m_slaveHost).arg(Sum(iIdSlave, 1));
                break;
            case ScaleFamily::ZT:
                // Scale 12 gives "   12 SLAVE  12 12"; the slave number serves only for the zero
                // test above.
                slaveLine = QStringLiteral("   %1 SLAVE  %1 %1").arg(scale);
                break;
            default:
                // For a link other than SER, scale 12 with slave 2 gives "   12 SLAVE  1 2".
                slaveLine = QStringLiteral("   %1 SLAVE  %2 %3").arg(scale).arg(m_slaveHost).arg(iIdSlave);
                break;
            }
        }
        // Only the latest department is remembered: departments 1, 2, 1 give three groups, which
        // is why machines of one department must come together.
        if (!m_groupStarted || iIdRep_Scale != m_currentMachineDepartment) {
            if (family == ScaleFamily::KL && iCodRep == 0) {
                WriteHeader(m_numGroupScale, 0);
                // Tells Close that the all-departments group exists already and must not be
                // written twice.
                m_allDepartmentsWritten = true;
            } else {
                WriteHeader(iCodRep, iIdRep_Scale);
            }
            m_currentMachineDepartment = iIdRep_Scale;
            m_groupStarted = true;
            // Department groups carry the host's own transaction and security words, unlike the
            // ones written at Close.
            m_file.WriteLine(m_hostBody + m_closingWords);
        }
        if (!slaveLine.isEmpty())
            m_file.WriteLine(slaveLine);
    });
}

void Rq740NetWork::Close(ScaleFamily family)
{
    m_file.Guarded([&] {
        // Computed before the first header, so that a host number too large for the sum leaves no
        // half-written groups. Host 12 gives 912.
        const int hostGroup = Sum(m_host, kHostGroupBase);
        if (family == ScaleFamily::T422) {
            // The two arrays run in parallel: the store department's group, in the middle, gets
            // the host's own closing words, the other two " NO OFF".
            const QString groupWords[] = {kCloseWords, m_closingWords, kCloseWords};
            const int codes[] = {m_numGroupScale, m_department, hostGroup};
            for (int i = 0; i < 3; ++i) {
                WriteHeader(codes[i], 0);
                for (const QString &line : std::as_const(m_machineLines))
                    m_file.WriteLine(line + groupWords[i]);
            }
            // Leaves the lambda only; it keeps T422 out of the single-line groups below.
            return;
        }
        if (!m_allDepartmentsWritten) {
            WriteHeader(m_numGroupScale, 0);
            m_file.WriteLine(m_hostBody + kCloseWords);
        }
        // VELDRA and ZT name the department of the last machine added, or -1 when the host had
        // none.
        WriteHeader(hostGroup, family == ScaleFamily::KL ? 0 : m_currentMachineDepartment);
        m_file.WriteLine(m_hostBody + kCloseWords);
    });
}

void Rq740NetWork::WriteHeader(int code, int second)
{
    // Raised before use, so the first group is number 1.
    m_group = Sum(m_group, 1);
    m_file.WriteLine(QString());
    // m_typeWord has a blank on both sides and one more follows, hence the double blank: type ABC,
    // group 3, code 912 and second 0 give "#3 ABC  912 0".
    m_file.WriteLine(QLatin1Char('#') + QString::number(m_group) + m_typeWord + QLatin1Char(' ') + QString::number(code) + QLatin1Char(' ')
                     + QString::number(second));
}

} // namespace rq740ol
