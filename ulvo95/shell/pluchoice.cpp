/*
 * Maps a scale family to its editor window and lists the departments with their family, so a
 * department's family can be passed to editorWindow().
 */
#include "ulvo95/shell/pluchoice.h"

#include "ulvo95/shell/sharedstate.h"

#include <array>

namespace ulvo {

namespace {
// The product editor of each scale family, by family code.
constexpr std::array<const char *, 4> kEditors{"frmPlu", "frmPlu_T422", "frmPlu_VELDRA", "frmPlu_ZT"};
} // namespace

QString PluChoice::editorWindow(int family)
{
    // The check must precede the unsigned cast: 1 gives "frmPlu_T422", while -1 and 4 give an
    // empty string.
    if (family < 0 || family >= int(kEditors.size()))
        return {};
    return QString::fromLatin1(kEditors[std::size_t(family)]);
}

QList<PluDepartment> PluChoice::departments()
{
    const QString query = QStringLiteral("qryPluEditorDepartments");
    QSqlQuery q = shared().gDatabase.prepare(query);
    Database::exec(q, query);
    QList<PluDepartment> rows;
    while (q.next()) {
        const QVariant family = q.value(QStringLiteral("CodGroupScale"));
        // A NULL family becomes -1, because toInt() would turn it into 0, the valid family of
        // "frmPlu".
        rows.append({q.value(QStringLiteral("CodReparto")).toInt(), q.value(QStringLiteral("DesReparto")).toString(),
                     family.isNull() ? -1 : family.toInt()});
    }
    return rows;
}

} // namespace ulvo
