#pragma once
// The inputs of the T422 base product and customer variant editors by index
// (the same index for the same product field in both windows), and those of
// the weight-range window: the text boxes (txtFields), the lookups
// (cmbFields), the option buttons (opnAttivo) and the text boxes of the
// product text (txtFieldsRTF).
namespace ulvo::t422 {

namespace Box {
inline constexpr int Code = 0;
inline constexpr int Description = 1;
inline constexpr int Tare = 2;
inline constexpr int Price = 3;
inline constexpr int FixedWeight = 4;
inline constexpr int BarCode = 5;
inline constexpr int State = 6;
inline constexpr int Cost = 7;
inline constexpr int Margin = 8;
inline constexpr int LabelFormat = 9;
inline constexpr int LabelSubCode = 10;
inline constexpr int FlagNumber = 11;
inline constexpr int LabelPosition = 12;
inline constexpr int PlungerForce = 13;
inline constexpr int ConveyorStop = 14;
inline constexpr int PrintProgram = 15;
inline constexpr int CheckLow = 16;
inline constexpr int PackingDuration = 17;
inline constexpr int ExpiryDuration = 18;
inline constexpr int Ean = 19;
inline constexpr int CheckFixed = 20;
inline constexpr int CheckUpper = 21;
inline constexpr int Total1 = 22;
inline constexpr int ActiveUntil = 23;
inline constexpr int Total2 = 24;
inline constexpr int Total3 = 25;
inline constexpr int Total5 = 26;
inline constexpr int PriceCopy = 27;
inline constexpr int CostCopy = 28;
inline constexpr int Article = 29;
inline constexpr int RowLength = 30;
} // namespace Box

// The weight-range window: the range and the label of its sub-product.
namespace RangeBox {
inline constexpr int Low = 2;
inline constexpr int Upper = 4;
inline constexpr int LabelFormat = 9;
inline constexpr int LabelSubCode = 10;
inline constexpr int RowLength = 30;
} // namespace RangeBox

namespace List {
inline constexpr int Customer = 0;
inline constexpr int Group = 3;
} // namespace List

namespace Option {
inline constexpr int Active = 0;
inline constexpr int NotActive = 1;
inline constexpr int Slow = 2;
inline constexpr int Medium = 3;
inline constexpr int Fast = 4;
inline constexpr int CheckFixedOrWeight = 5;  // fixed weight inside the limits, the weight outside
inline constexpr int ByWeight = 6;
inline constexpr int Packaged = 7;
inline constexpr int CheckNone = 8;
inline constexpr int CheckRefuseInside = 9;
inline constexpr int CheckFixedOrRefuse = 10;  // fixed weight inside the limits, refused outside
inline constexpr int CheckRefuseOutside = 11;
inline constexpr int PackingNone = 14;
inline constexpr int PackingDays = 15;
inline constexpr int PackingMonths = 16;
inline constexpr int ExpiryNone = 18;
inline constexpr int ExpiryDays = 19;
inline constexpr int ExpiryMonths = 20;
inline constexpr int BarCodeNo = 22;
inline constexpr int BarCodeYes = 23;
inline constexpr int ToDelete = 24;
inline constexpr int CarcassNo = 32;
inline constexpr int CarcassYes = 33;
} // namespace Option

// The four text boxes of a product: article text, ingredients, text for
// dates, label cliche.
inline constexpr int kTextBoxes = 4;

} // namespace ulvo::t422
