#include "resources/strings/stringtable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace {

using ulvo::HasPatchResString;
using ulvo::HasResString;
using ulvo::LoadPatchResString;
using ulvo::LoadResString;

struct TextCase
{
    int number;
    const char *text;  // UTF-8
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.number; }

class ExactTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ExactTextTest, IsReturnedAsStored)
{
    EXPECT_EQ(LoadResString(GetParam().number), QString::fromUtf8(GetParam().text));
}

// Trailing blanks, line feeds with their blanks, signs, backslashes and the
// characters the text format itself uses.
INSTANTIATE_TEST_SUITE_P(
    Common, ExactTextTest,
    ::testing::Values(
        TextCase{10, "AZZERA TOTALI"},
        TextCase{11, "AGGIORNA CONFIGURAZIONE REPARTI"},
        TextCase{14113, "RICEZIONE TOTALI OPERAZIONI MANUALI SERIE R"},
        TextCase{92, "AGG. CARCASSA ON-LINE T422"},
        TextCase{93, "AGG. PRODOTTI ZT"},
        TextCase{810, "Data e Ora:      "},
        TextCase{65513, "Prima di associare un reparo macchina \xC3\xA8 necessario definire almeno "
                        "un reparto per il negozio \n e poi utilizzare poi il comando Associa Rete a "
                        "Reparti del menu Strumenti"},
        TextCase{65522, "Impossibile effettuare la partenze del sistema \n Si consiglia di "
                        "disinstallare e riinstallare il prodotto"},
        TextCase{65407, "Ulvo 95"},
        TextCase{65399, "&?"},
        TextCase{65515, "E' necessario che tutti i Reparti Macchina creati siano assegnati"},
        TextCase{65526, "Il carattere speciale < | > non \xC3\xA8 ammesso"},
        TextCase{65528, "###,##0"},
        TextCase{65533, "\\Database\\Scale.mdb"}));

TEST(StringTable, CurrencySignsAreTheRealCharacters)
{
    EXPECT_EQ(LoadResString(65508), QString(QChar(0x20AC)) + QLatin1Char('.'));
    EXPECT_EQ(LoadResString(65527), QString(QChar(0x00A3)));
}

TEST(StringTable, EveryNumberOfTheTableIsFound)
{
    const std::vector<int> numbers = ulvo::ResStringNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
    for (const int number : numbers) {
        EXPECT_TRUE(HasResString(number)) << number;
        EXPECT_TRUE(HasPatchResString(number)) << number;
    }
}

// The Italian yes is "Sì" wherever a text says it, alone (a caption, an
// answer) or inside a sentence ("rispondere Sì"). "Si" opening a sentence
// and followed by a word is the pronoun ("Si sono verificati..."); "SI"
// stays inside the batch switches' texts ("/L SI").
TEST(StringTable, YesIsWrittenWithItsAccent)
{
    const QRegularExpression unaccentedYes(QStringLiteral("(?<=\\p{Ll}\\s)Si\\b|\\bSi\\b(?!\\s+\\p{Ll})"));
    ASSERT_TRUE(unaccentedYes.isValid());
    // The rule itself, on texts of both kinds.
    for (const char *yes : {"Si", "&Si", "Si/No", "rispondere Si per continuare", "(Si)"})
        EXPECT_TRUE(QString::fromUtf8(yes).remove(u'&').contains(unaccentedYes)) << yes;
    for (const char *other : {"Sì", "Si sono verificati degli errori", "Errore.\\nSi è verificato", "/L SI", "Sistema"})
        EXPECT_FALSE(QString::fromUtf8(other).contains(unaccentedYes)) << other;

    QStringList unaccented;
    for (const int number : ulvo::ResStringNumbers()) {
        QString text = LoadResString(number);
        text.remove(QLatin1Char('&'));
        if (text.contains(unaccentedYes))
            unaccented << QString::number(number) + u' ' + text;
    }
    EXPECT_TRUE(unaccented.isEmpty()) << unaccented.join(u'\n').toStdString();
}

class MissingTextTest : public ::testing::TestWithParam<int>
{
protected:
    static void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            warnings << message;
    }
    void SetUp() override { previous = qInstallMessageHandler(capture); }
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        warnings.clear();
    }

    static inline QStringList warnings;
    QtMessageHandler previous = nullptr;
};

TEST_P(MissingTextTest, ShowsAMarkerAndWarns)
{
    const int number = GetParam();
    const QString marker = QStringLiteral("<<testo %1 mancante>>").arg(number);
    EXPECT_FALSE(HasResString(number));
    EXPECT_FALSE(HasPatchResString(number));
    EXPECT_EQ(LoadResString(number), marker);
    EXPECT_EQ(LoadPatchResString(number), marker);
    EXPECT_EQ(warnings.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Numbers, MissingTextTest, ::testing::Values(-1, 0, 9, 65536, 100000));

// UlvoPatch's edition: thirteen texts more, three worded differently.
class PatchEditionTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(PatchEditionTest, AddedTextIsOnlyInThePatchEdition)
{
    EXPECT_EQ(LoadPatchResString(GetParam().number), QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(HasResString(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    Added, PatchEditionTest,
    ::testing::Values(TextCase{94, "AGG. SCONTRINO SERIE RW"},
                      TextCase{95, "AGG. ETICHETTE SERIE RW"},
                      TextCase{96, "AGG. MESSAGGI ETICHETTE SERIE RW"},
                      TextCase{97, "AGG. MESSAGGI PUBBLICITARI SERIE RW"},
                      TextCase{98, "AGG. GRUPPI MERCEOLOGICI SERIE RW"},
                      TextCase{99, "AGG. IVA SERIE RW"},
                      TextCase{2000, "AGG. BARCODE SERIE RW"},
                      TextCase{2001, "AGG. SCONTI SERIE RW"},
                      TextCase{2002, "AGG. TARA SERIE RW"},
                      TextCase{2003, "AGG. PESO FISSO SERIE RW"},
                      TextCase{2004, "AGG. OPERATORI SERIE RW"},
                      TextCase{397, "Prodotti SERIE RW"},
                      TextCase{65507, "Scambo.exe /A IMPORTA_CARCASSA"}));

// The patch edition words two job names of the SERIE R family as the
// programs' own table now does, and 1103 its own way.
TEST(PatchEdition, RewordsOneTextAndSaysTheSerieRJobsAsThePrograms)
{
    EXPECT_EQ(LoadResString(85), QStringLiteral("AGG. PERIODO PROMO SERIE R"));
    EXPECT_EQ(LoadPatchResString(85), LoadResString(85));
    EXPECT_EQ(LoadResString(87), QStringLiteral("AGG. GRUPPI MERCEOLOGICI SERIE R"));
    EXPECT_EQ(LoadPatchResString(87), LoadResString(87));
    EXPECT_EQ(LoadPatchResString(1103), QStringLiteral("Incasso"));
    // The common 1103 belongs to the totals reports.
    if (HasResString(1103)) {
        EXPECT_EQ(LoadResString(1103), QStringLiteral("Totale importo"));
    }
}

// The transmission log names the VELDRA family as the user knows it,
// "SERIE R", in every job of the family: a row never says "VELDRA" or a
// bare "R" beside the "SERIE R" rows of the same sends.
TEST(StringTable, JobNamesCallTheVeldraFamilySerieR)
{
    const QRegularExpression job(QStringLiteral("^(AGG\\.|RICEZIONE|CHIUSURA GIORNATA|AZZERA)"));
    const QRegularExpression otherName(QStringLiteral("\\bVELDRA\\b|(?<!SERIE) R\\s*$"));
    QStringList named;
    for (const int number : ulvo::ResStringNumbers()) {
        const QString text = LoadResString(number);
        if (text.contains(job) && text.contains(otherName))
            named << QString::number(number) + u' ' + text;
    }
    EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();
}

TEST(PatchEdition, KeepsEveryOtherCommonTextUnchanged)
{
    for (const int number : ulvo::ResStringNumbers()) {
        if (number == 85 || number == 87 || number == 1103)
            continue;
        EXPECT_EQ(LoadPatchResString(number), LoadResString(number)) << number;
    }
}

} // namespace
