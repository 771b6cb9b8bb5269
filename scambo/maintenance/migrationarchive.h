#pragma once
// The archive of an earlier release read for the data migration: a Jet file
// ("Scale.mdb" of the Windows release, read with libmdb) or an earlier SQLite
// data database, told apart by the file's header. Both give their tables
// through one interface, values already in the current layout's forms.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ulvo::scambo::maintenance {

class ArchiveReader
{
public:
    virtual ~ArchiveReader() = default;
    // The table's columns in the archive, in its order; empty when the
    // archive has no such table (names compare without regard to case).
    virtual QStringList columns(const QString &table) = 0;
    // Every row of the table, values in the order of columns(table).
    virtual void readRows(const QString &table, const std::function<void(const QVariantList &)> &row) = 0;
};

// Column types of a Jet file, as the file stores them.
enum class JetType {
    Bool = 1, Byte = 2, Int = 3, LongInt = 4, Money = 5, Float = 6, Double = 7, DateTime = 8,
    Binary = 9, Text = 10, Ole = 11, Memo = 12, RepId = 15, Numeric = 16,
};

struct JetColumn
{
    QString name;
    int type = 0; // a JetType
};

// A Jet file as libmdb gives it: one text per value (nothing for Null), dates
// as "yyyy-MM-dd HH:mm:ss", booleans as numbers, texts in UTF-8.
class JetSource
{
public:
    using RawRow = std::vector<std::optional<QByteArray>>;
    virtual ~JetSource() = default;
    virtual QStringList tables() = 0;
    virtual std::vector<JetColumn> columns(const QString &table) = 0;
    virtual void readRows(const QString &table, const std::function<void(const RawRow &)> &row) = 0;
};

// One Jet value in the current layout's form: true (-1 or 1) is 1, whole
// numbers and decimals are numbers (either decimal mark), a date at midnight
// is the date alone, texts stay texts, anything else its bytes.
QVariant JetValue(int type, const std::optional<QByteArray> &text);

// The reader over a Jet source: the tables by name, the values through JetValue.
std::unique_ptr<ArchiveReader> JetArchive(std::unique_ptr<JetSource> source);
// The libmdb source of a Jet file; throws ulvo::Error when it does not open.
std::unique_ptr<JetSource> OpenJetFile(const QString &path);

// A table or column name as SQL writes it ("Rete-Scale" between quotes).
QString SqlName(const QString &name);

// The archive at path by its header; throws ulvo::Error when the file is
// missing, of another kind or does not open.
std::unique_ptr<ArchiveReader> OpenArchive(const QString &path);
// The archive opens and has the table "Opzioni".
bool IsUsableArchive(const QString &path);

} // namespace ulvo::scambo::maintenance
