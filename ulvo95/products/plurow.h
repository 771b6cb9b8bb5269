#pragma once
// Reading a stored product row into an editor: the row's columns with a Null
// read as 0 or empty, and the loading flag held for the whole of a load.
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace ulvo::products {

struct PluRow
{
    const QSqlRecord &r;
    QVariant v(const char *c) const { return r.value(QLatin1String(c)); }
    int whole(const char *c) const { return v(c).isNull() ? 0 : v(c).toInt(); }
    double number(const char *c) const { return v(c).isNull() ? 0 : v(c).toDouble(); }
    QString text(const char *c) const { return v(c).isNull() ? QString() : v(c).toString(); }
};

// Sets a flag for a scope and clears it on every way out.
struct ScopedFlag
{
    bool &flag;
    explicit ScopedFlag(bool &f)
        : flag(f)
    {
        flag = true;
    }
    ~ScopedFlag() { flag = false; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;
};

} // namespace ulvo::products
