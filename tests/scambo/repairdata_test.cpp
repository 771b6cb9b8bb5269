// The repair of a page of the data that the start does not read: a totals
// table's, the products' (see repairfixture.h).
#include "tests/scambo/repairfixture.h"

namespace repairtest {

INSTANTIATE_TEST_SUITE_P(
    Pages, RepairTest,
    ::testing::Values(DamageCase{"Totals", "Total_Plu", false,
                                 "Total_Plu: 0; alcune pagine sono illeggibili, le righe che contenevano non sono "
                                 "recuperabili"},
                      DamageCase{"Products", "Plu", false, "Plu: "}),
    [](const ::testing::TestParamInfo<DamageCase> &p) { return std::string(p.param.name); });

} // namespace repairtest
