/*
 * Numbers the inputs of the product editors so that the window and the record rules can name the
 * same control by an int. Boxes, lists and options are counted separately: 9 is PromoPrice1 as a
 * box, FixedWeight as a list and PromoPrice as an option. Where a rule may switch either a box or
 * a list, the number travels with its kind in an Input, built by box() or list(). Changing a
 * number here therefore changes which control the rules reach.
 */
#pragma once
// The inputs of the KL, VELDRA and ZT product editors by index: the text
// boxes (txtFields), the lookup lists (cmbFields) and the option buttons
// (opnAttivo), the same indexes in the three windows.
namespace ulvo::products {

namespace Box {
inline constexpr int Code = 0;
inline constexpr int Description = 1;
inline constexpr int Quantity = 2;
inline constexpr int Price = 3;
inline constexpr int SubDepartment = 5;
inline constexpr int State = 6;
inline constexpr int Cost = 7;
inline constexpr int Margin = 8;
inline constexpr int PromoPrice1 = 9;
inline constexpr int PromoPrice2 = 10;
inline constexpr int FreeWeight = 11;
inline constexpr int FreePieces = 12;
inline constexpr int WeightThreshold1 = 13;
inline constexpr int WeightThreshold2 = 14;
inline constexpr int PieceThreshold1 = 15;
inline constexpr int PieceThreshold2 = 16;
inline constexpr int PackingDuration = 17;
inline constexpr int ExpiryDuration = 18;
inline constexpr int Ean = 19;
inline constexpr int ArticleEan = 20;
inline constexpr int ActiveUntil = 23;
// The copy boxes are tied to their price boxes by kRules in plurules.cpp, here 3 with 24; rules
// that reset an amount must reset its copy as well.
inline constexpr int PriceCopy = 24;
inline constexpr int PromoEnd = 25;
inline constexpr int CostCopy = 26;
inline constexpr int PromoPrice1Copy = 27;
inline constexpr int PromoPrice2Copy = 28;
inline constexpr int Article = 29;
inline constexpr int PeriodPrice = 30;
inline constexpr int PeriodPriceCopy = 31;
inline constexpr int CustomerPrice = 32;
inline constexpr int CustomerPriceCopy = 33;
inline constexpr int FixedWeight = 34;
inline constexpr int DiscountPercent = 35;
} // namespace Box

namespace List {
inline constexpr int Group = 3;
inline constexpr int Vat1 = 4;
inline constexpr int Vat2 = 5;
inline constexpr int Tare = 8;
inline constexpr int FixedWeight = 9;
inline constexpr int Discount1 = 10;
inline constexpr int Discount2 = 11;
inline constexpr int Label = 13;
inline constexpr int LabelMessage1 = 14;
inline constexpr int BarCode = 15;
inline constexpr int LabelMessage2 = 16;
inline constexpr int PromoMessage = 30;
inline constexpr int Period = 31;
} // namespace List

namespace Option {
inline constexpr int Active = 0;
inline constexpr int NotActive = 1;
inline constexpr int Counter = 2;
inline constexpr int Prepack = 3;
inline constexpr int OpenPrice = 4;
inline constexpr int ClosedPrice = 5;
inline constexpr int ByWeight = 6;
inline constexpr int Packaged = 7;
inline constexpr int PromoNone = 8;
inline constexpr int PromoPrice = 9;
inline constexpr int PromoDiscount = 10;
inline constexpr int PromoFreeWeight = 11;
inline constexpr int PromoFreePieces = 12;
// The four packing options must stay consecutive in this order, and so must the four expiry ones:
// dateOption finds the button as none + 1 + kind, so kind 1 counted from 14 gives 16,
// PackingMonths.
inline constexpr int PackingNone = 14;
inline constexpr int PackingDays = 15;
inline constexpr int PackingMonths = 16;
inline constexpr int PackingHour = 17;
inline constexpr int ExpiryNone = 18;
inline constexpr int ExpiryDays = 19;
inline constexpr int ExpiryMonths = 20;
inline constexpr int ExpiryHour = 21;
inline constexpr int BarCodeNo = 22;
inline constexpr int BarCodeYes = 23;
// Third choice beside Active and NotActive, although its number stands apart; kOptionGroups holds
// the three together.
inline constexpr int ToDelete = 24;
inline constexpr int PerKg = 25;
inline constexpr int PerHg = 26;
inline constexpr int PositivePrice = 27;
inline constexpr int NegativePrice = 28;
inline constexpr int MessageAlways = 30;
inline constexpr int MessageInPromo = 31;
inline constexpr int CarcassNo = 32;
inline constexpr int CarcassYes = 33;
inline constexpr int PromoPeriod = 40;
inline constexpr int PromoCustomer = 41;
} // namespace Option

// An input that the rules switch on and off with its caption label.
struct Input
{
    // Kept beside the index because a box and a list may share a number, and comparing two inputs
    // has to tell them apart.
    enum class Kind { Box, List };
    Kind kind = Kind::Box;
    int index = 0;
    friend bool operator==(const Input &, const Input &) = default;
};

constexpr Input box(int index)
{
    return {Input::Kind::Box, index};
}
constexpr Input list(int index)
{
    return {Input::Kind::List, index};
}

} // namespace ulvo::products
