#pragma once
// "Default.ctl": the default codes a department's scales apply to products
// that name none, filed under every group of that department in
// "Network.ctl", which must be complete before the first AddDefault. Commit
// puts the file in place; an object released without it, or after an error,
// leaves the previous file as it was.
//
// Per group found, in the order of "Network.ctl" and of the AddDefault calls:
//   #<group>                      the group's name, the first word of its header
//   <keyword><value>              one line per default given, in argument order
//   (empty line)
// | # | argument      | keyword         |
// |---|---------------|-----------------|
// | 1 | CodFormEtich  | "1033 NUMERIC " |
// | 2 | CodCliche     | "1034 NUMERIC " |
// | 3 | CodSecMes     | "1032 NUMERIC " |
// | 4 | CodMesPromo   | "1069 NUMERIC " |
// | 5 | CodTabIva1    | "1035 NUMERIC " |
// | 6 | CodTabIva2    | "1036 NUMERIC " |
// | 7 | CodTabBarCode | "1043 NUMERIC " |
// | 8 | CodTabTara    | "1057 NUMERIC " |
// | 9 | CodTipoData1  | "1038 FLAG "    |
// |10 | CodDurata1    | "1039 NUMERIC " |
// |11 | CodTipoData2  | "1040 FLAG "    |
// |12 | CodDurata2    | "1041 NUMERIC " |
// A value is written as given (leading zeros kept); an empty one is left out.
//
// "Network.ctl" is read line by line (CR LF or LF); a group header is a line
// that, trimmed, begins with "#" and holds at least four blank-separated
// words: name, type, department, second number.
#include "rq740ol/controlfile.h"

#include <QString>

namespace rq740ol {

class Rq740Default
{
public:
    // Starts a new "Default.ctl"; throws Error when it cannot be created.
    Rq740Default();

    // CodRep 0 is looked up as 900, the all-departments group.
    void AddDefault(int CodRep, const QString &CodFormEtich, const QString &CodCliche, const QString &CodSecMes,
                    const QString &CodMesPromo, const QString &CodTabIva1, const QString &CodTabIva2,
                    const QString &CodTabBarCode, const QString &CodTabTara, const QString &CodTipoData1,
                    const QString &CodDurata1, const QString &CodTipoData2, const QString &CodDurata2);

    // Puts the file in place; throws Error when it cannot, or after an error.
    void Commit();

private:
    // The group's name when line is a group header of department CodRep, else "".
    static QString GroupOfDepartment(const QString &line, int CodRep);

    ControlFile m_file;
};

} // namespace rq740ol
