#pragma once
// The enumerations stored in the tables, with the values the system writes
// and reads. A column holds the enumerator's value (stored()); a value read
// back is compared through the same enumerators.
#include "rq740ol/scalefamily.h"

#include <QString>

#include <optional>

namespace ulvo {

template <typename E>
constexpr int stored(E value)
{
    return static_cast<int>(value);
}

using rq740ol::ScaleFamily;

// Opzioni.ValutaRif.
enum class CurrencyCode : int { Lire = 0, Euro = 1 };

// Plu.fAttivo.
enum class PluState : int { Active = 0, ToDelete = 1, NotActive = 2 };

// Plu.fEdit: the whole record to send, or its prices only.
enum class PluChange : int { Changed = 1, PricesOnly = 2 };

// Plu.fEditSubPlu of T422 weight-range rows.
enum class SubPluChange : int { Edited = 1, ToDelete = 3 };

// Plu.TipoPromo.
enum class PromoType : int {
    None = 0,
    Price = 1,
    Discount = 2,
    FreePieces = 3,
    FreeWeight = 4,
    ByPeriod = 5,
    RegularCustomer = 6,
};

// Plu.TipoData1 and Plu.TipoData2.
enum class DateKind : int { Days = 0, Months = 1, Hour = 2, None = 3 };

// Plu."Peso-Confezione".
enum class SaleUnit : int { ByWeight = 0, Packaged = 1 };

// Plu.PesoCheckMode.
enum class WeightCheckMode : int {
    None = 0,
    RejectInside = 1,
    RejectOutside = 2,
    FixedInsideRejectOutside = 3,
    FixedInsideWeighedOutside = 4,
};

// Plu.PrintConvSpeed.
enum class ConveyorSpeed : int { Slow = 0, Medium = 1, Fast = 2 };

// Etichetta.CodType, in degrees.
enum class LabelOrientation : int { Deg0 = 0, Deg90 = 90, Deg180 = 180 };

// CarcassaMsg.TipoCarcassa.
enum class CarcassTextKind : int {
    Origin = 1,
    CuttingReference = 2,
    SlaughterReference = 3,
    Category = 7,
    Breed = 8,
    Sex = 9,
};

// Rete.TypeRete, stored as "SER", "TCP", "UDP" or "MDM".
enum class LinkType { Serial, Tcp, Udp, Modem };
QString linkTypeCode(LinkType type);
std::optional<LinkType> linkTypeFromCode(const QString &code);

// TipoConf of the import and export configurations, stored as "KL", "T422",
// "R", "ZT", "RW", and "*" for every family (exports only); the value is the
// family index.
enum class ConfigTypeCode : int { All = -1, KL = 0, T422 = 1, R = 2, ZT = 3, RW = 4 };
QString configTypeText(ConfigTypeCode code);
// Exact comparison; nullopt for any other text.
std::optional<ConfigTypeCode> configTypeFromText(const QString &text);
// Exact comparison; KL, the first type, for any other text.
ConfigTypeCode configTypeOrKl(const QString &text);

// The scale family a configuration type reads or sends: the same number; RW
// and All name no single family and stay as they are.
using rq740ol::scaleFamilyOf;
constexpr ScaleFamily scaleFamilyOf(ConfigTypeCode type)
{
    return rq740ol::scaleFamilyOf(stored(type));
}

// TipoTot of the import and export configurations.
enum class TotalsKind : int { Products = 0, Carcasses = 1 };

} // namespace ulvo
