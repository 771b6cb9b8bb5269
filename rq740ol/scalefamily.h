#pragma once
// The scale families, one type for the link library and both programs.
namespace rq740ol {

// CodGroupScale of networks, label messages, models and scale groups; All
// appears only in calls ("every family in use").
enum class ScaleFamily : int { All = -1, KL = 0, T422 = 1, VELDRA = 2, ZT = 3 };

// The family a stored CodGroupScale names; a value that is no family stays
// as it is, so that a caller's "any other family" branch still meets it.
constexpr ScaleFamily scaleFamilyOf(int codGroupScale)
{
    return static_cast<ScaleFamily>(codGroupScale);
}

} // namespace rq740ol
