#pragma once
// "Network.ctl": which scales the driver reaches, how each host is linked
// and which groups of scales a command may address. One object rebuilds the
// whole file: per host of every family one Open, one AddMachine per machine
// (those of one machine department one after the other) and one Close; then
// Commit puts the file in place. An object released without Commit, or after
// an error, leaves the previous file as it was.
//
// Layout, lines ending in CR LF; every group is preceded by an empty line:
//   #<group> <type>  <code> <second>     group header; groups are numbered
//                                        1, 2, 3 ... across the whole file
//   <host body> <YES|NO> <ON|OFF>        host line, closing words of the host
//   <host body> NO OFF                   host line in the groups of a Close
//      <scale> SLAVE  <host> <slave>     a machine behind the host
// Host body by family (N host machine, H host, link part below):
//   KL      "   N HOST   H 0 <link>"     H is 1 for links other than SER
//   T422    "    HOST   1 0 <link>"      each machine line: "  <scale>" + body
//   VELDRA  "   N HOST   H 1 <link>"     H is 1 for links other than SER
//   ZT      "   N HOST   N N <link>"
// Link part: SER <com> <echo> <baud> | MODEM <number> (KL, T422) |
//   DUNTCP "<dial-up name>" <remote host> <remote port> + blank (VELDRA, ZT) |
//   <link type> <address> <port>.
// Groups: KL, VELDRA and ZT one per machine department (code = store
// department, second = machine department; a KL store department 0 gives the
// all-departments number and 0), then at Close the all-departments group and
// the host group (900 + host). T422 writes three groups at Close: all
// departments, the host's store department, 900 + host, each listing every
// machine of the host.
#include "rq740ol/controlfile.h"
#include "rq740ol/departmentcode.h"

#include <QString>
#include <QStringList>

namespace rq740ol {

class Rq740NetWork
{
public:
    // Starts a new "Network.ctl"; throws Error when it cannot be created.
    Rq740NetWork();

    void OpenNetworkKl(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                       const QString &sBaud, const QString &sEcho, const QString &sIPAdd, const QString &sIDPort,
                       const QString &sTipoScale, int NumGroupScale, bool bTransaction, bool bDataSecurity);
    void AddMachineKl(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale);
    void CloseNetworkKl();

    // iIdMachine is not used: every machine line carries its own scale.
    void OpenNetworkT422(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                         const QString &sBaud, const QString &sEcho, const QString &sIPAdd, const QString &sIDPort,
                         const QString &sTipoScale, int NumGroupScale, int CodReparto, bool bTransaction,
                         bool bDataSecurity);
    void AddMachineT422(int iIdScale, int iIdSlave);
    void CloseNetworkT422();

    // CodReparto and iNodeId are not used.
    void OpenNetworkVELDRA(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                           const QString &sBaud, const QString &sEcho, const QString &sIPAdd, const QString &sIDPort,
                           const QString &sTipoScale, int NumGroupScale, int CodReparto, int iNodeId,
                           bool bTransaction, bool bDataSecurity);
    void AddMachineVELDRA2(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale);
    void CloseNetworkVELDRA();

    // CodReparto and iNodeId are not used.
    void OpenNetworkZT(int iIdHost, int iIdMachine, const QString &sTypeRete, const QString &sCom,
                       const QString &sBaud, const QString &sEcho, const QString &sIPAdd, const QString &sIDPort,
                       const QString &sTipoScale, int NumGroupScale, int CodReparto, int iNodeId, bool bTransaction,
                       bool bDataSecurity);
    void AddMachineZT(int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale);
    void CloseNetworkZT();

    // Puts the file in place; throws Error when it cannot, or after an error.
    void Commit();

    // Where a dial-up (DUNTCP) link of the VELDRA and ZT families reaches the
    // scale once connected.
    static QString DialUpRemoteHost() { return QStringLiteral("192.168.1.1"); }
    static QString DialUpRemotePort() { return QStringLiteral("3001"); }

private:
    struct Link
    {
        int iIdHost;
        int iIdMachine;
        QString sTypeRete;
        QString sCom;
        QString sBaud;
        QString sEcho;
        QString sIPAdd;
        QString sIDPort;
        QString sTipoScale;
    };

    void Open(ScaleFamily family, const Link &link, int NumGroupScale, int CodReparto, bool bTransaction,
              bool bDataSecurity);
    QString HostBody(ScaleFamily family, const Link &link) const;
    void AddMachine(ScaleFamily family, int iIdScale, int iIdSlave, int iCodRep, int iIdRep_Scale);
    void Close(ScaleFamily family);
    void WriteHeader(int code, int second);

    ControlFile m_file;
    int m_group = 0;
    QString m_typeWord;
    QString m_hostBody;
    QString m_closingWords;
    int m_numGroupScale = 0;
    int m_currentMachineDepartment = -1;
    // -1 is also a machine department (the scales without one), so the
    // network's first machine opens its group whatever its department.
    bool m_groupStarted = false;
    int m_slaveHost = 0;
    int m_host = 0;
    bool m_allDepartmentsWritten = false;
    QStringList m_machineLines;
    int m_department = 0;
};

} // namespace rq740ol
