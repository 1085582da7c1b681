#pragma once
// Context generations: every GL context a renderer draws with gets a number unique in the process, and a
// GL name is kept with the generation it was made in. A name is only ever deleted in a live context of its
// own generation; names of a retired generation (a lost or destroyed context) are simply forgotten.

#include <cstdint>

namespace stage {

// A new live generation; `retired` (when not 0) is no longer live.
uint32_t newContextGeneration(uint32_t retired);
void retireContextGeneration(uint32_t generation);
bool isLiveContextGeneration(uint32_t generation);

}  // namespace stage
