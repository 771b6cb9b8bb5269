/*
 * Turns a record-selection formula into an SQL condition with bound values, in two passes. The
 * constructor cuts the whole text into tokens and checks the record of each field. Then run()
 * walks the tokens by recursive descent, from "or" down through "and", "not" and comparisons to
 * single operands. Each level returns its piece of SQL and appends its values to one list passed
 * down by reference, so values must be appended in the order their "?" marks appear. Either pass
 * stops at the first error by throwing a ReportError.
 */
#include "ulvo95/reports/selectionformula.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reporterror.h"

#include <QDate>
#include <QRegularExpression>

namespace ulvo::reports {

namespace {

using namespace ulvo::strings::reports;

// Keywords, Date, True and False all arrive as Word, and the parser tells them apart. A field is a
// kind of its own, so a field named like a keyword is not mistaken for one.
enum class Tok { Field, Number, Text, Word, Op, Open, Close, Comma, End };

struct Token
{
    Tok kind = Tok::End;
    QString text;      // field name, number, text value, word or operator
    int pos = 0;       // 1-based
};

// An operand: a piece of SQL with its values and what kind of value it is.
struct Operand
{
    enum Kind { Field, Value, Date } kind = Value;
    QString sql;
    QVariantList values;
};

// Serves one formula: m_at only moves forward, so run() can be called once.
class Parser
{
public:
    Parser(const QString &formula, const QString &record) : m_src(formula), m_record(record)
    {
        tokenize();
    }

    SqlCondition run()
    {
        SqlCondition out;
        // An empty or blank formula leaves just the End token that tokenize() adds. The condition
        // "1" then has no values and no fields.
        if (m_tokens.size() == 1) {      // only End: every record
            out.sql = QStringLiteral("1");
            return out;
        }
        out.sql = orExpr(out.values);
        // orExpr stops at the first token it can't use. Without this check "{r.A}=1 2" would pass
        // as "{r.A}=1" and the rest would be lost.
        if (peek().kind != Tok::End)
            unexpected(peek());
        out.fields = m_fields;
        return out;
    }

private:
    [[noreturn]] void fail(int pos, const QString &what) const
    {
        // The text from the formula is put in last, so a "%1" inside it is not taken for a place
        // mark.
        throw ReportError(LoadResString(kStrBadSelection).arg(pos).arg(what));
    }
    [[noreturn]] void unexpected(const Token &t) const
    {
        if (t.kind == Tok::End)
            fail(t.pos, LoadResString(kStrUnfinished));
        fail(t.pos, LoadResString(kStrUnexpected).arg(t.kind == Tok::Field ? u'{' + t.text + u'}' : t.text));
    }

    void tokenize()
    {
        // Numbers have no sign: "-5" is refused at the minus. Both patterns are matched against
        // the rest of the text from i, which is why they begin with "^".
        static const QRegularExpression number(QStringLiteral(R"(^\d+(\.\d+)?)"));
        static const QRegularExpression word(QStringLiteral(R"(^[A-Za-z_]\w*)"));
        qsizetype i = 0;
        const qsizetype n = m_src.size();
        while (i < n) {
            const QChar c = m_src[i];
            const int pos = int(i) + 1;
            if (c.isSpace()) {
                ++i;
            } else if (c == u'{') {
                const qsizetype close = m_src.indexOf(u'}', i);
                if (close < 0)
                    fail(pos, LoadResString(kStrUnfinished));
                m_tokens.push_back({Tok::Field, field(m_src.mid(i + 1, close - i - 1), pos), pos});
                i = close + 1;
            } else if (c == u'\'' || c == u'"') {
                // A text ends at the next quote of the kind that opened it, so "l'uva" may hold an
                // apostrophe. There is no escape for the opening quote itself.
                const qsizetype close = m_src.indexOf(c, i + 1);
                if (close < 0)
                    fail(pos, LoadResString(kStrUnfinished));
                m_tokens.push_back({Tok::Text, m_src.mid(i + 1, close - i - 1), pos});
                i = close + 1;
            } else if (const auto m = number.match(QStringView(m_src).mid(i)); m.hasMatch()) {
                m_tokens.push_back({Tok::Number, m.captured(), pos});
                i += m.capturedLength();
            } else if (const auto w = word.match(QStringView(m_src).mid(i)); w.hasMatch()) {
                m_tokens.push_back({Tok::Word, w.captured(), pos});
                i += w.capturedLength();
            } else if (c == u'(' || c == u')' || c == u',') {
                m_tokens.push_back({c == u'(' ? Tok::Open : c == u')' ? Tok::Close : Tok::Comma, c, pos});
                ++i;
            } else {
                // The two-character operators are tried first, or "<=" would be cut into "<" and
                // "=" and the comparison would fail at the second.
                const QString two = m_src.mid(i, 2);
                if (two == u"<>" || two == u"<=" || two == u">=") {
                    m_tokens.push_back({Tok::Op, two, pos});
                    i += 2;
                } else if (c == u'=' || c == u'<' || c == u'>') {
                    m_tokens.push_back({Tok::Op, c, pos});
                    ++i;
                } else {
                    fail(pos, LoadResString(kStrUnexpected).arg(c));
                }
            }
        }
        // End closes every token list, so peek() has something to return after the last real
        // token. Its position is one past the text, where an unfinished formula is reported.
        m_tokens.push_back({Tok::End, QString(), int(n) + 1});
    }

    // "rptTabIva.CodIva": the record must be the report's; the field a plain name.
    QString field(const QString &ref, int pos)
    {
        // A name can't be bound like a value: operand() writes it into the SQL between double
        // quotes. Allowing just letters, digits and underscores keeps a quote from ending the name
        // early.
        static const QRegularExpression re(QStringLiteral(R"(^\s*(\w+)\.(\w+)\s*$)"));
        const auto m = re.match(ref);
        if (!m.hasMatch())
            fail(pos, LoadResString(kStrUnexpected).arg(u'{' + ref + u'}'));
        if (m.captured(1).compare(m_record, Qt::CaseInsensitive) != 0)
            fail(pos, LoadResString(kStrForeignField).arg(ref, m_record));
        // Collected while cutting tokens, in the order of the formula; a field named twice is
        // listed twice.
        m_fields.append(m.captured(2));
        return m.captured(2);
    }

    const Token &peek() const { return m_tokens[m_at]; }
    // Taking End moves m_at past the list. That does no harm because operand() and date() throw on
    // an End they receive, before anything peeks again.
    Token next() { return m_tokens[m_at++]; }
    // Moves on only when the word matches, so a caller can try one keyword and leave the token for
    // the next check.
    bool acceptWord(const char *w)
    {
        if (peek().kind == Tok::Word && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            ++m_at;
            return true;
        }
        return false;
    }
    void expect(Tok kind)
    {
        if (peek().kind != kind)
            unexpected(peek());
        ++m_at;
    }

    QString orExpr(QVariantList &values)
    {
        QString sql = andExpr(values);
        // "and" binds tighter than "or": "a or b and c" gives "(a OR (b AND c))". Each step wraps
        // what came before, so "a or b or c" gives "((a OR b) OR c)".
        while (acceptWord("or"))
            sql = QStringLiteral("(%1 OR %2)").arg(sql, andExpr(values));
        return sql;
    }

    QString andExpr(QVariantList &values)
    {
        QString sql = notExpr(values);
        while (acceptWord("and"))
            sql = QStringLiteral("(%1 AND %2)").arg(sql, notExpr(values));
        return sql;
    }

    QString notExpr(QVariantList &values)
    {
        // "not" takes just the condition after it: "not a and b" gives "((NOT a) AND b)". Calling
        // itself lets "not not a" through.
        if (acceptWord("not"))
            return QStringLiteral("(NOT %1)").arg(notExpr(values));
        return comparison(values);
    }

    QString comparison(QVariantList &values)
    {
        // Operands carry no parentheses, so "(" here opens a condition.
        if (peek().kind == Tok::Open) {
            ++m_at;
            const QString inner = orExpr(values);
            expect(Tok::Close);
            return inner;
        }
        const Operand left = operand();
        if (peek().kind == Tok::Op) {
            const QString op = next().text;
            const Operand right = operand();
            // Only a field against a date goes by day. Two values, two dates or two fields are
            // compared as they stand, and so is a field with a date written as a quoted text.
            if (left.kind == Operand::Field && right.kind == Operand::Date)
                return byDay(left, op, right, values);
            if (left.kind == Operand::Date && right.kind == Operand::Field)
                return byDay(right, mirrored(op), left, values);
            append(values, left, right);
            return QStringLiteral("(%1 %2 %3)").arg(left.sql, op, right.sql);
        }
        if (acceptWord("in")) {
            const Operand low = operand();
            if (!acceptWord("to"))
                unexpected(peek());
            const Operand high = operand();
            // The days from low to high, both in: from low up to the day after high.
            if (left.kind == Operand::Field && low.kind == Operand::Date && high.kind == Operand::Date) {
                // "in Date (2001, 3, 1) to Date (2001, 3, 31)" binds "2001-03-01" and
                // "2001-04-01", so a record of the 31st at 20:00 is still in.
                values << low.values.first() << dayAfter(high);
                return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(left.sql);
            }
            // Left, low, high: the order of their "?" marks in the BETWEEN below.
            append(values, left, low);
            values += high.values;
            // With a date at just one end the field is cut to its day by date(). Otherwise
            // "2001-03-31 20:00:00" would sort after "2001-03-31" and fall out of a range ending
            // that day.
            const bool dates = low.kind == Operand::Date || high.kind == Operand::Date;
            const QString subject = left.kind == Operand::Field && dates
                                        ? QStringLiteral("date(%1)").arg(left.sql)
                                        : left.sql;
            return QStringLiteral("(%1 BETWEEN %2 AND %3)").arg(subject, low.sql, high.sql);
        }
        // A lone field or truth value is a condition of its own.
        values += left.values;
        return left.kind == Operand::Field ? QStringLiteral("(%1 <> 0)").arg(left.sql) : left.sql;
    }

    Operand operand()
    {
        const Token t = next();
        switch (t.kind) {
        case Tok::Field:
            return {Operand::Field, QStringLiteral("\"%1\"").arg(t.text), {}};
        case Tok::Number:
            // A point makes the value a double, otherwise it is bound as a whole number.
            return {Operand::Value, QStringLiteral("?"),
                    {t.text.contains(u'.') ? QVariant(t.text.toDouble()) : QVariant(t.text.toLongLong())}};
        case Tok::Text:
            return {Operand::Value, QStringLiteral("?"), {t.text}};
        case Tok::Word: {
            const QString word = t.text.toLower();
            // Bound as 1 and 0, so "True = True" becomes "(? = ?)" with 1 and 1, which holds for
            // every record.
            if (word == u"true" || word == u"false")
                return {Operand::Value, QStringLiteral("?"), {word == u"true" ? 1 : 0}};
            if (word == u"date")
                return date(t);
            break;
        }
        default:
            break;
        }
        unexpected(t);
    }

    Operand date(const Token &start)
    {
        expect(Tok::Open);
        int parts[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                expect(Tok::Comma);
            const Token t = next();
            if (t.kind != Tok::Number || t.text.contains(u'.'))
                unexpected(t);
            // A number too large for int gives 0, which QDate refuses as a year, month or day, so
            // it ends as a bad date below.
            parts[i] = t.text.toInt();
        }
        expect(Tok::Close);
        const QDate d(parts[0], parts[1], parts[2]);
        if (!d.isValid())
            fail(start.pos, LoadResString(kStrBadDate));
        // ISO text has year, month and day at fixed widths, so comparing it as text also compares
        // the dates. byDay() and the ranges rely on this.
        return {Operand::Date, QStringLiteral("?"), {d.toString(Qt::ISODate)}};
    }

    static void append(QVariantList &values, const Operand &a, const Operand &b)
    {
        values += a.values;
        values += b.values;
    }

    // A field compared with a date is compared by its day, whatever time it
    // carries: as a range of the stored text ("2026-12-16 20:00:00" is of the
    // day from "2026-12-16" up to "2026-12-17"), which an index serves.
    static QString byDay(const Operand &field, const QString &op, const Operand &day, QVariantList &values)
    {
        const QVariant first = day.values.first();
        if (op == u"=") {
            values << first << dayAfter(day);
            return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(field.sql);
        }
        if (op == u"<>") {
            values << first << dayAfter(day);
            return QStringLiteral("(%1 < ? OR %1 >= ?)").arg(field.sql);
        }
        // With day 2026-12-16, "<=" gives "< 2026-12-17" and ">" gives ">= 2026-12-17", while "<"
        // and ">=" keep the 16th itself.
        const bool below = op.startsWith(u'<');
        // "<= day" is "before the day after", "> day" is "from the day after".
        const bool next = op == u"<=" || op == u">";
        values << (next ? dayAfter(day) : first);
        return QStringLiteral("(%1 %2 ?)").arg(field.sql, below ? QStringLiteral("<") : QStringLiteral(">="));
    }

    // The comparison with its sides swapped: "date < field" is "field > date".
    static QString mirrored(const QString &op)
    {
        if (op == u"=" || op == u"<>")
            return op;
        // Only the first character turns; a following "=" stays, so "<=" becomes ">=".
        return (op.startsWith(u'<') ? u'>' : u'<') + op.mid(1);
    }

    static QVariant dayAfter(const Operand &day)
    {
        // Goes through QDate so that month and year ends roll over: "2026-12-31" gives
        // "2027-01-01".
        return QDate::fromString(day.values.first().toString(), Qt::ISODate).addDays(1).toString(Qt::ISODate);
    }

    QString m_src;
    QString m_record;
    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
    QStringList m_fields;
};

} // namespace

SqlCondition translateSelection(const QString &formula, const QString &record)
{
    // Errors may come from the constructor as well as from run(); both reach the caller as a
    // ReportError.
    return Parser(formula, record).run();
}

} // namespace ulvo::reports
