/*
 * Keeps the searchable fields an archive window declares, remembers the last search, and finds the
 * model column a field name stands for. The getters check their index and fall back to a default,
 * so asking for a field that does not exist is harmless.
 */
#include "ulvo95/widgets/cfind.h"

#include <QAbstractItemModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace ulvo {

int DataControl::fieldColumn(const QAbstractItemModel &model, const QString &name)
{
    // The record names the fields even when the headers show captions.
    if (const auto *sql = qobject_cast<const QSqlQueryModel *>(&model))
        return sql->record().indexOf(name);
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

CFind::CFind(QObject *parent)
    : QObject(parent)
{
}

void CFind::Add(const QString &NameF, const QString &DescF, const QString &TypeF, const QString &CnsF0,
                const QString &CnsF1, const QString &CnsF2, const QString &CnsF3, const QString &CnsF4,
                const QString &CnsF5)
{
    if (m_fields.size() >= kMaxFields)
        return;
    // A type text that is no number is stored as 0, the Numeric code, because toInt gives 0 on
    // failure.
    m_fields.append({NameF, DescF, TypeF.trimmed().toInt(), {CnsF0, CnsF1, CnsF2, CnsF3, CnsF4, CnsF5}});
}

QString CFind::NameField(int i) const
{
    return inRange(i) ? m_fields.at(i).name : QString();
}

QString CFind::DescField(int i) const
{
    return inRange(i) ? m_fields.at(i).caption : QString();
}

QString CFind::TypeField(int i) const
{
    return inRange(i) ? QString::number(m_fields.at(i).type) : QStringLiteral("1");
}

QString CFind::ValFlag(int i, int k) const
{
    // CountFlag is the last index, 5, not the size, so k equal to it is still inside the array of
    // six.
    if (!inRange(i) || k < 0 || k > CountFlag())
        return QString();
    return m_fields.at(i).flags[std::size_t(k)];
}

void CFind::SaveSearch(int Fl, int Cr, const QString &Vl)
{
    m_lastField = Fl;
    m_lastCriteria = Cr;
    m_lastValue = Vl;
}

} // namespace ulvo
