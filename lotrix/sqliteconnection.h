#pragma once
// One connection of the library's own to an SQLite file. It never creates a
// missing file, and the path always counts as a file name (it goes to SQLite
// as a "file:" URI), whatever text it holds.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace lotrix {

class SqliteConnection
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Throws Error when the file cannot be opened.
    SqliteConnection(const QString &path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString errorText() const;
    // The first value of every row of sql (a statement of the program's
    // own), its one parameter, if it has one, bound to value. Throws Error.
    QStringList firstColumn(const QByteArray &sql, const QString &value = QString()) const;

    static QString uri(const QString &path, Mode mode);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace lotrix
