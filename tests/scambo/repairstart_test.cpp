// The repair of a page that every start reads: the options row's, one of
// the schema (see repairfixture.h).
#include "tests/scambo/repairfixture.h"

namespace repairtest {

INSTANTIATE_TEST_SUITE_P(
    Pages, RepairTest,
    ::testing::Values(
        DamageCase{"OptionsRow", "Opzioni", true,
                   "Opzioni: la riga delle opzioni non si è potuta leggere ed è tornata ai valori predefiniti: valuta di "
                   "riferimento euro, cambio di un euro 1.936,27 lire"},
        DamageCase{"Schema", "sqlite_schema", true,
                   "la sua definizione era in una pagina illeggibile: le sue righe sono state riconosciute dalle loro "
                   "colonne e riprese"}),
    [](const ::testing::TestParamInfo<DamageCase> &p) { return std::string(p.param.name); });

} // namespace repairtest
