#include "platform/system/Memory.h"

#include <malloc.h>

namespace sysmemory {

void tuneAllocator() {
    // Blocks up to 32 MB come from the heap rather than from mmap, and the heap's top is trimmed
    // only when 64 MB lie free there. Setting either also stops glibc moving them on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace sysmemory
