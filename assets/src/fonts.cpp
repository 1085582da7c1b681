#include "Pack.h"

namespace assets {

void registerFonts(Pack& pack) {}

}  // namespace assets
