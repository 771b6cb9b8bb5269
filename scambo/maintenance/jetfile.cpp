// The libmdb side of the Jet archive, kept apart because of the library's headers.
#include "scambo/maintenance/migrationarchive.h"

#include "platform/error.h"
#include "resources/strings/ids/migration.h"
#include "resources/strings/stringtable.h"

#include <QFile>

#include <mdbtools.h>

namespace ulvo::scambo::maintenance {

namespace {

using namespace ulvo::strings::migration;
// A memo longer than this is cut by the library.
constexpr std::size_t kBindSize = 1 << 16;

// columns() hands on the library's type number as it is, so JetType must keep the same values; a
// mismatch stops the build.
static_assert(int(JetType::Bool) == MDB_BOOL && int(JetType::DateTime) == MDB_DATETIME
              && int(JetType::Text) == MDB_TEXT && int(JetType::Memo) == MDB_MEMO
              && int(JetType::Numeric) == MDB_NUMERIC && int(JetType::Money) == MDB_MONEY);

// Holds one library handle from construction to destruction, and opens a table definition only for
// the length of a columns() or readRows() call. Copying is barred because two copies would close
// the same handle.
class MdbFile : public JetSource
{
public:
    explicit MdbFile(const QString &path)
    {
        // Jet 3 texts are Windows-1252; the library gives them as UTF-8.
        qputenv("MDB_JET3_CHARSET", "CP1252");
        // Both variables must be set before mdb_open, which reads them when it sets up the text
        // conversion.
        qputenv("MDBICONV", "UTF-8");
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb || !mdb_read_catalog(m_mdb, MDB_TABLE)) {
            // A constructor that throws gets no destructor call, so the handle is closed here.
            if (m_mdb)
                mdb_close(m_mdb);
            throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(path, QStringLiteral("Jet")));
        }
        // Dates arrive as text such as 2001-03-09 14:05:00, and booleans as digits instead of
        // words.
        mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
        mdb_set_boolean_fmt_numbers(m_mdb);
        // Must not exceed the buffers readRows binds, since the library writes up to this many
        // bytes into each.
        mdb_set_bind_size(m_mdb, kBindSize);
    }
    ~MdbFile() override { mdb_close(m_mdb); }
    MdbFile(const MdbFile &) = delete;
    MdbFile &operator=(const MdbFile &) = delete;

    QStringList tables() override
    {
        QStringList names;
        for (guint i = 0; i < m_mdb->num_catalog; ++i) {
            const auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(const_cast<MdbCatalogEntry *>(entry)))
                names << QString::fromUtf8(entry->object_name);
        }
        return names;
    }

    std::vector<JetColumn> columns(const QString &table) override
    {
        std::vector<JetColumn> result;
        Table t(m_mdb, table);
        for (guint i = 0; i < t.def->num_cols; ++i) {
            const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
            // Keeps the definition's column order, the one readRows uses: value i of a row belongs
            // to entry i here.
            result.push_back(JetColumn{QString::fromUtf8(column->name), column->col_type});
        }
        return result;
    }

    void readRows(const QString &table, const std::function<void(const RawRow &)> &row) override
    {
        Table t(m_mdb, table);
        const guint count = t.def->num_cols;
        // One buffer of 64 KiB for each column, so 20 columns take 1.25 MiB. The vector must not
        // grow after binding, as the library keeps the pointers.
        std::vector<QByteArray> buffers(count, QByteArray(int(kBindSize), '\0'));
        std::vector<int> lengths(count, 0);
        // The library counts columns from 1.
        for (guint i = 0; i < count; ++i)
            mdb_bind_column(t.def, int(i + 1), buffers[i].data(), &lengths[i]);
        mdb_rewind_table(t.def);
        // Reused for each row: a callback that wants to keep values must copy them before it
        // returns.
        RawRow values(count);
        while (mdb_fetch_row(t.def)) {
            for (guint i = 0; i < count; ++i) {
                // The library binds Null as an empty value.
                if (lengths[i] <= 0)
                    values[i].reset();
                else
                    values[i] = QByteArray(buffers[i].constData(), lengths[i]);
            }
            row(values);
        }
    }

private:
    // Ties a table definition to a scope, so it is freed even when the row callback throws.
    struct Table
    {
        Table(MdbHandle *mdb, const QString &name)
        {
            // A local copy, because the library takes the name as a non-const pointer.
            QByteArray utf8 = name.toUtf8();
            def = mdb_read_table_by_name(mdb, utf8.data(), MDB_TABLE);
            if (!def || !mdb_read_columns(def))
                throw ulvo::Error(ulvo::LoadResString(kStrArchiveOpen).arg(name, QStringLiteral("Jet")));
        }
        ~Table() { mdb_free_tabledef(def); }
        Table(const Table &) = delete;
        Table &operator=(const Table &) = delete;
        MdbTableDef *def = nullptr;
    };

    MdbHandle *m_mdb = nullptr;
};

} // namespace

std::unique_ptr<JetSource> OpenJetFile(const QString &path)
{
    return std::make_unique<MdbFile>(path);
}

} // namespace ulvo::scambo::maintenance
