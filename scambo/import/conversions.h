#pragma once
// The conversions the import engines and the promotion pre-filter share:
// numbers, dates, prices, flag transcoding, the barcode formats, the
// product's scale text, the carcass field forms.
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QTextDocument;

namespace ulvo::scambo::import {

// The numeric reading of a text: blanks, tabs and line feeds are ignored; an
// optional sign, digits with at most one "." and an optional exponent (E or
// D) are read up to the first character that does not fit; "&H" and "&O"
// read hexadecimal and octal whole numbers; no leading number reads 0.
double ReadNumber(const QString &text);
// True when the text is a number and nothing else, blanks aside ("0005",
// " 12.5", "1E3"; not "5A", "abc" or blanks alone).
bool ReadsWhollyAsNumber(const QString &text);
// True when the text is a whole number and nothing else, what the reading
// ignores aside: digits with an optional sign ("0012", " 7 "; not "00.9",
// "1E3" or blanks alone). A key (department, code, customer) is one.
bool IsWholeNumberText(const QString &text);
// Rounded to the nearest whole number, halves to the even neighbour.
double RoundEven(double value);
// The reading as a whole number; none when it does not fit 32 bits.
std::optional<qint32> ReadWhole(const QString &text);

// The type of an import configuration, compared trimmed with case; KL for
// any other text ("*" included: it means every family in exports only).
ConfigTypeCode ImportConfigType(const QString &type);
// Its family index: "KL" 0, "T422" 1, "R" 2, "ZT" 3, "RW" 4, any other 0.
int TipoConfIndex(const QString &type);

// An import date as "dd/mm/yyyy" (or yy, with " hh:nn" for 10 and 12
// digits) from the digits of text in the order of format (0 ggmmaaaa,
// 1 aaaammgg, 2 mmggaaaa); the current moment "dd/MM/yyyy hh:mm" when they
// give no valid date.
QString ConvertImportDate(const QString &text, int format, const QDateTime &now = QDateTime::currentDateTime());
// A date text of ConvertImportDate read back; none when it is none.
std::optional<QDateTime> ReadImportDate(const QString &text);
// True when text is a date in the system's notation: day, month and year
// with separators, optionally a time.
bool IsSystemDate(const QString &text);

// A price stored as a whole number of the price format's smallest units.
double PriceFromUnits(double units, int priceFactor);

// Trimmed, then without its leading zeros ("000" gives an empty text).
QString StripLeadingZeros(const QString &text);
// A compact day-first date of a carcass (ddmmyy, ddmmyyyy, ddmmyyhhnn,
// ddmmyyyyhhnn) with its separators; any other text unchanged.
QString CompactDate(const QString &text);

// The flag transcoding of one run: the flag fields of the kind and every
// row of their values, read once.
class FlagTranscoder
{
public:
    // Throws DbError.
    void load(Database &db, int kind);
    bool isFlagField(const QString &field) const { return m_fields.contains(field); }
    // The shop's value of a customer value; a value without a row is its own
    // number, rounded. None when that does not fit 32 bits.
    std::optional<qint32> transcode(const QString &field, const QString &value) const;
    // Whether a row gives the shop's value of this customer value.
    bool hasRow(const QString &field, const QString &value) const;

    void setFields(QStringList fields) { m_fields = std::move(fields); }
    void addValue(const QString &field, const QString &value, qint32 shop);

private:
    QStringList m_fields;
    QHash<QString, qint32> m_values;  // field "\n" customer value (trimmed, lower case)
};

// The label barcode formats, read once per run.
class BarcodeFormats
{
public:
    // Throws DbError.
    void load(Database &db);
    void add(qint32 code, qint32 type, const QString &mask) { m_entries.push_back({code, type, mask}); }
    QString format(qint32 code) const;
    int length(qint32 code) const;

private:
    struct Entry
    {
        qint32 code;
        qint32 type;
        QString mask;
    };
    QList<Entry> m_entries;
};

// The size in points and the weight of a text line's font letter.
struct LineFont
{
    double points;
    bool bold;
};
LineFont FontOfLetter(const QString &letter);

// A text line's box filled with the text ("\r\n" ends a line) in the
// line's font, Courier New, as the product editors read it back.
void FillLineBox(QTextDocument &box, const QString &text, const LineFont &font);

// One text line of a product as the import holds it: a box (a stored rich
// text loaded, or a text that is not plain lines), or plain lines in the
// line's font, for which no box is built: a box costs more than the product's
// insert. Both give the same texts.
class TextLine
{
public:
    explicit TextLine(const QTextDocument &box);
    // lines: as FillLineBox takes them, plain (PlainLines).
    TextLine(const QString &lines, const LineFont &font);
    // Whether FillLineBox would keep the text's characters as they are.
    static bool PlainLines(const QString &text);

    // As the box's toPlainText gives it.
    QString plainText() const;
    // The box as the scales receive it (scaletext::RichTextToScale).
    QString scaleText(bool withVCode) const;
    // The box as stored (RTF).
    QString rtf() const;

private:
    const QTextDocument *m_box = nullptr;
    QString m_lines;  // without a box: each line ended by "\n" but the last
    LineFont m_font{12, true};
};

// The product's text lines (1, 2, 3 and the fourth, MsgVal) as the scales
// receive them, by the configuration's type: KL, R, RW and any other type
// converted rich text of lines 1-3 (at most 1500 characters); T422 the four
// lines wrapped at 100; ZT lines 1 and 2 wrapped at 200.
QString ComposeDesPlu(const QString &type, const std::array<TextLine, 4> &lines);
QString ComposeDesPlu(const QString &type, const std::array<const QTextDocument *, 4> &lines);

} // namespace ulvo::scambo::import
