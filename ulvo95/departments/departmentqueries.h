#pragma once
// The saved queries of the sector and department editors and the department
// views that the other concerns read.
#include "ulvo95/core/archivestore.h"

namespace ulvo::departments {

extern const ArchiveQueries kSettoreQueries;
extern const ArchiveQueries kRepartoQueries;

inline constexpr const char *kQrySectorList = "qryFrmRepartoSettore";
inline constexpr const char *kQryMessageList = "qryFrmRepartoMesPub";
inline constexpr const char *kQryTree = "qryFrmRepartoTree";
inline constexpr const char *kQryGroupOfDepartment = "qryFrmRepartoGroup";

} // namespace ulvo::departments
