#pragma once
// A product row of the KL, VELDRA and ZT editors as the save writes it: the
// values read from the editor's inputs, typed. A column whose value is
// std::nullopt is not written by this save and keeps what the row holds.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace ulvo::products {

// The columns fed by option buttons: a change in any of them sends the whole
// record again.
struct PluOptions
{
    int bancoPrepak = 0;
    int openClose = 0;
    int fMsgPromo = 0;
    int fBarcode = 0;
    int pesoConfezione = 0;
    int pzKgPos = 0;
    int fAttivo = 0;
    int tipoPromo = 0;
    int tipoData1 = 0;
    int tipoData2 = 0;
    int fCarcassPlu = 0;
    friend bool operator==(const PluOptions &, const PluOptions &) = default;
};

struct PluRecord
{
    // Key and department, written only when the row is created.
    int codSettore = 0;
    int codReparto = 0;
    int codPlu = 0;

    QString codArticolo;
    QString desPlu;
    QString desPluRtf1;
    QString desPluRtf2;
    QString desPluRtf3;
    QString desPluShort;
    int quantita = 0;
    double pzUnita = 0;
    double costoIniziale = 0;
    double pcMargine = 0;
    double pzPrimoPromo = 0;
    double pzSecondoPromo = 0;
    int pesoLibero = 0;
    int pezziLiberi = 0;
    int sogliaPeso1 = 0;
    int sogliaPeso2 = 0;
    int sogliaPezzi1 = 0;
    int sogliaPezzi2 = 0;
    std::optional<QDateTime> promoDataA;  // empty box: stored empty
    int durataData1 = 0;
    int durataData2 = 0;
    QString ean;
    std::optional<QString> eanArticle;    // VELDRA only
    std::optional<int> codSubRep;         // empty box: stored empty
    QDate dataAttivoA;
    int codGruppo = 0;
    int codIva1 = 0;
    int codIva2 = 0;
    int codMesPromo = 0;
    int codEtichP = 0;
    int codMsg1 = 0;
    int codMsg2 = 0;
    int codPromoTimePeriod = 0;
    int codBarCode = 0;
    int codTara = 0;
    int codPesoFix = 0;
    std::optional<int> pesoFissoVal;      // VELDRA and ZT, packaged only
    int codSconto1 = 0;
    int codSconto2 = 0;
    std::optional<double> totale1;        // VELDRA discount promotion only
    PluOptions options;
};

} // namespace ulvo::products
