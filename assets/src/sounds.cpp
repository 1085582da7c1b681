#include "Pack.h"

namespace assets {

void registerSounds(Pack& pack) {}

}  // namespace assets
