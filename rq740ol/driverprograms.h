#pragma once
// The names of the driver's programs in the driver folder: the driver
// itself and its two companions of the receipt-collection bracket.
namespace rq740ol {

inline constexpr char kDriverProgram[] = "Vx_Relay";
inline constexpr char kCloseProgram[] = "Vx_Close";
inline constexpr char kOpenProgram[] = "Vx_Open";

} // namespace rq740ol
