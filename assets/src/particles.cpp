#include "Pack.h"

namespace assets {

void registerParticles(Pack& pack) {}

}  // namespace assets
