// Every text number the programs name must have its text: the sources are
// searched for LoadResString(<number>), LoadPatchResString(<number>) and the
// kStr... constants initialised with a number. Those constants come from the
// text files, where a missing text fails the build; none is written by hand.
#include "resources/strings/stringtable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

struct TextUse
{
    int number;
    bool patchEdition;  // asked of UlvoPatch's edition
    int line;

    bool operator==(const TextUse &) const = default;
};

void PrintTo(const TextUse &u, std::ostream *os)
{
    *os << u.number << (u.patchEdition ? " patch" : "") << " line " << u.line;
}

std::vector<TextUse> findTextUses(const QString &source)
{
    static const QRegularExpression common(
        QStringLiteral(R"(\bLoadResString\s*\(\s*(\d+)\s*\))"));
    static const QRegularExpression patch(
        QStringLiteral(R"(\bLoadPatchResString\s*\(\s*(\d+)\s*\))"));
    static const QRegularExpression constant(
        QStringLiteral(R"(\bkStr[A-Z0-9_]\w*\s*(?:=|\{)\s*(\d+)\b)"));

    std::vector<TextUse> uses;
    const auto collect = [&](const QRegularExpression &re, bool patchEdition) {
        for (const QRegularExpressionMatch &m : re.globalMatch(source)) {
            const int line = int(QStringView(source).left(m.capturedStart()).count(u'\n')) + 1;
            uses.push_back({m.captured(1).toInt(), patchEdition, line});
        }
    };
    collect(common, false);
    collect(patch, true);
    collect(constant, false);
    std::sort(uses.begin(), uses.end(),
              [](const TextUse &a, const TextUse &b) { return a.line < b.line; });
    return uses;
}

struct ScanCase
{
    const char *source;
    std::vector<TextUse> uses;
};

void PrintTo(const ScanCase &c, std::ostream *os) { *os << c.source; }

class FindTextUsesTest : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(FindTextUsesTest, FindsTheNumbersNamed)
{
    EXPECT_EQ(findTextUses(QString::fromUtf8(GetParam().source)), GetParam().uses);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FindTextUsesTest,
    ::testing::Values(
        ScanCase{"box.setWindowTitle(LoadResString(65523));", {{65523, false, 1}}},
        ScanCase{"x;\nulvo::LoadResString( 10 ) + LoadResString(11)",
                 {{10, false, 2}, {11, false, 2}}},
        ScanCase{"LoadPatchResString(65509)", {{65509, true, 1}}},
        ScanCase{"constexpr int kStrTitle = 490;\ninline constexpr quint16 kStr_Wait{145};",
                 {{490, false, 1}, {145, false, 2}}},
        ScanCase{"enum : int { kStrJobClear = 10, kStrJobDate = 31 };",
                 {{10, false, 1}, {31, false, 1}}},
        // Computed numbers and names that only begin alike are not text numbers.
        ScanCase{"LoadResString(1000 + i); LoadResString(kStrTitle); kStrict = 3;", {}}));

// The program sources, as (path relative to the source root, content).
std::vector<std::pair<QString, QString>> programSources()
{
    const QDir root(QStringLiteral(ULVO_SOURCE_DIR));
    std::vector<std::pair<QString, QString>> sources;
    for (const char *folder : {"ulvo95", "scambo", "ulvopatch", "lotrix", "rq740ol"}) {
        EXPECT_TRUE(root.exists(QLatin1String(folder))) << folder;
        QDirIterator it(root.filePath(QLatin1String(folder)),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            sources.emplace_back(root.relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
    }
    return sources;
}

TEST(TextUses, EveryNumberTheProgramsNameHasItsText)
{
    QStringList missing;
    for (const auto &[path, source] : programSources()) {
        for (const TextUse &use : findTextUses(source)) {
            const bool present = use.patchEdition ? ulvo::HasPatchResString(use.number)
                                                  : ulvo::HasResString(use.number);
            if (!present)
                missing << QStringLiteral("%1:%2: %3").arg(path).arg(use.line).arg(use.number);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "numbers without a text:\n"
                                   << missing.join(u'\n').toStdString();
}

// A text constant numbered by hand would escape the build's check: it is
// named on the text's line instead.
TEST(TextUses, NoTextConstantIsNumberedByHand)
{
    static const QRegularExpression constant(
        QStringLiteral(R"(\bkStr[A-Z0-9_]\w*\s*(?:=|\{)\s*\d+\b)"));
    QStringList found;
    for (const auto &[path, source] : programSources())
        for (const QRegularExpressionMatch &m : constant.globalMatch(source))
            found << QStringLiteral("%1: %2").arg(path, m.captured());
    EXPECT_TRUE(found.isEmpty()) << "name these on their text's line:\n"
                                 << found.join(u'\n').toStdString();
}

} // namespace
