#pragma once
// The find definition of an archive window: its searchable fields (at most
// 21), the records they are searched in, and the last search made, which the
// find window restores when it is opened again over the same window.
//
// An archive window creates its CFind when it loads, adds one row per
// searchable field with Add, sets the DataControl and hands the definition
// out as its cFindPar; the definition goes with the window.
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QAbstractItemModel;

namespace ulvo {

// FindFieldType: what a field holds and so which criteria it offers.
enum class FindFieldType : int { Numeric = 0, Text = 1, Flag = 3 };

// The records of an archive window and the one it shows. A field is the
// column of the model named after it: a field of the record of a
// QSqlQueryModel, otherwise the column whose horizontal header reads the
// name (letter case aside).
class DataControl
{
public:
    virtual ~DataControl() = default;
    virtual QAbstractItemModel *records() const = 0;
    // The row shown; -1 when none.
    virtual int currentRecord() const = 0;
    virtual void setCurrentRecord(int row) = 0;

    // The column of field name in model; -1 when the model has no such field.
    static int fieldColumn(const QAbstractItemModel &model, const QString &name);
};

class CFind : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxFields = 21;

    explicit CFind(QObject *parent = nullptr);

    // Appends a field: its name, caption, type code as decimal text and, for
    // a flag field, the captions of its values 0 to 5 (empty for the values
    // it never takes). Ignored once 21 fields exist.
    void Add(const QString &NameF, const QString &DescF, const QString &TypeF, const QString &CnsF0 = QString(),
             const QString &CnsF1 = QString(), const QString &CnsF2 = QString(), const QString &CnsF3 = QString(),
             const QString &CnsF4 = QString(), const QString &CnsF5 = QString());

    DataControl *dataControl() const { return m_dataControl; }
    void setDataControl(DataControl *control) { m_dataControl = control; }

    // Empty text (TypeField: "1") for an index outside 0 to Count.
    QString NameField(int i) const;
    QString DescField(int i) const;
    QString TypeField(int i) const;
    // Caption k (0 to 5) of flag field i; empty outside those ranges.
    QString ValFlag(int i, int k) const;
    // Index of the last field; -1 when none.
    int Count() const { return int(m_fields.size()) - 1; }
    // Index of the last flag caption.
    static constexpr int CountFlag() { return 5; }

    void SaveSearch(int Fl, int Cr, const QString &Vl);
    int LastField() const { return m_lastField; }
    int LastCriteria() const { return m_lastCriteria; }
    QString LastValue() const { return m_lastValue; }

private:
    struct Field
    {
        QString name;
        QString caption;
        int type = 0;
        std::array<QString, 6> flags;
    };
    bool inRange(int i) const { return i >= 0 && i <= Count(); }

    QList<Field> m_fields;
    DataControl *m_dataControl = nullptr;
    int m_lastField = 0;
    int m_lastCriteria = 0;
    QString m_lastValue;
};

} // namespace ulvo
