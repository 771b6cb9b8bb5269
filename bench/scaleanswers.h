#pragma once
// The KL or VELDRA scales' answers to a closing, handed over by a stand-in
// driver that links prepared files as the result files: each product once (a
// key read twice makes the reading untrusted), the department and grand
// totals the products add up to and the transactions they count (a closing
// stores nothing whose figures disagree), the promotions given, every other
// reading empty. Shell
// builtins and links, no copy: the stand-in's own time stays out of the
// figures.
#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <map>
#include <vector>

namespace bench {

// One product total as a scale answers it.
struct ScaleProduct
{
    int department, plu;
    double sales, weight, discount, second;
    int count;
};

// Writes the answers to products (and to the promotions of the first
// promotions of them) and the stand-in driver into folder (the driver's).
inline void WriteScaleAnswers(const QString &folder, const std::vector<ScaleProduct> &products, int promotions = 0)
{
    QByteArray lines;
    std::map<int, double> byDepartment;
    double grand = 0;
    int transactions = 0;
    QByteArray promoted;
    for (const ScaleProduct &p : products) {
        if (int(&p - products.data()) < promotions)
            promoted += QStringLiteral("|13|,|%1|,|0|,|1|,|%2|,|%3|,|50|,|%4|,|1|\r\n")
                            .arg(p.department)
                            .arg(p.plu)
                            .arg(p.sales)
                            .arg(p.weight)
                            .toLatin1();
        // KL reads the day's figures (fields 4 to 16), VELDRA the period's
        // (21 to 26): both carry them.
        lines += QStringLiteral("|12|,|%1|,|%2|,|%3|,|%4|,|0|,|0|,|%5|,|1|,|0|,|%6|,|%7|,|0|,|0|,|0|,|0|,"
                                "|%4|,|%3|,|%5|,|0|,|%8|,|%4|,|%5|,|0|,|0|,|0|\r\n")
                     .arg(p.department)
                     .arg(p.plu)
                     .arg(p.sales)
                     .arg(p.weight)
                     .arg(p.count)
                     .arg(p.discount)
                     .arg(p.second)
                     .arg(p.sales + p.discount)
                     .toLatin1();
        byDepartment[p.department] += p.sales + p.discount;
        grand += p.sales + p.discount;
        transactions += p.count;
    }
    QByteArray departments;
    for (const auto &[department, value] : byDepartment)
        departments += QStringLiteral("|78|,|%1|,|0|,|%2|,|0|,|%2|,|1|\r\n").arg(department).arg(value, 0, 'f', 0).toLatin1();
    // Field 12 of the grand total line counts the transactions.
    QByteArray grandLine = QStringLiteral("|88|,|900|,|%1|").arg(grand, 0, 'f', 0).toLatin1();
    for (int field = 4; field <= 35; ++field)
        grandLine += field == 12 ? ",|" + QByteArray::number(transactions) + "|" : ",|0|";
    const QDir dir(folder);
    dir.mkdir(QStringLiteral("Com-File"));
    dir.mkdir(QStringLiteral("Rec-File"));
    WriteBytes(dir.filePath(QStringLiteral("plu.answer")), lines);
    WriteBytes(dir.filePath(QStringLiteral("dept.answer")), departments);
    WriteBytes(dir.filePath(QStringLiteral("grand.answer")), grandLine + "\r\n");
    WriteBytes(dir.filePath(QStringLiteral("promo.answer")), promoted);
    WriteBytes(dir.filePath(QStringLiteral("Vx_Relay")), "#!/bin/sh\nprintf 'OK,0\\r\\n' > Status.Log\n"
                                                         "while IFS= read -r line; do\n"
                                                         "  case $line in *Rec-File?Total.*)\n"
                                                         "    n=${line##*Rec-File?Total.}; n=${n%%[!0-9]*}\n"
                                                         "    case $n in\n"
                                                         "      012) ln -f plu.answer Rec-File/Total.012 ;;\n"
                                                         "      078) ln -f dept.answer Rec-File/Total.078 ;;\n"
                                                         "      088) ln -f grand.answer Rec-File/Total.088 ;;\n"
                                                         "      013) ln -f promo.answer Rec-File/Total.013 ;;\n"
                                                         "      *) : > Rec-File/Total.$n ;;\n"
                                                         "    esac ;;\n"
                                                         "  esac\n"
                                                         "done < Filedef.ctl\n");
    QFile::setPermissions(dir.filePath(QStringLiteral("Vx_Relay")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace bench
