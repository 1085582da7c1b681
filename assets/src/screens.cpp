#include "Pack.h"

namespace assets {

void registerScreens(Pack& pack) {}

}  // namespace assets
