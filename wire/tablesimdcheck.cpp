// Built without the fast path's instruction set, so it may run on any processor.
#include "tablesimd.h"

#include <simdjson.h>

namespace wire::detail {

bool fastTablesRun()
{
    // simdjson's own detection of the processor, made once.
    static const bool runs = [] {
#if defined(__x86_64__)
        const uint32_t has = simdjson::internal::detect_supported_architectures();
        using simdjson::internal::instruction_set;
        return (has & instruction_set::SSE42) && (has & instruction_set::PCLMULQDQ);
#else
        return true;
#endif
    }();
    return runs;
}

} // namespace wire::detail
