/*
 * Both accessors return references into one ComfortsState held by the runtime context, so a write
 * through either reaches later readers there.
 */
#include "localization/ReadingComforts.h"

#include "platform/core/RuntimeContext.h"

namespace {
struct ComfortsState {
    ReadingComforts comforts;
    bool offForThisRun = false;
};
}  // namespace

ReadingComforts& ReadingComforts::Current() {
    return platform::RuntimeContext::State<ComfortsState>().comforts;
}

bool& ReadingComforts::OffForThisRun() {
    return platform::RuntimeContext::State<ComfortsState>().offForThisRun;
}
