// Registers every picture of the three treatment scenes.
#include "treatment_kit.h"

namespace assets {

void registerTreatment(Pack& pack) {
    treatment::registerPhase1(pack);
    treatment::registerPhase2(pack);
    treatment::registerPhase3(pack);
    treatment::registerXray(pack);
}

}  // namespace assets
