// The libFuzzer entry of one target, chosen when the fuzz build compiles this file.
#include "tests/fuzz/FuzzTargets.h"

#ifndef HH_FUZZ_TARGET
#error "HH_FUZZ_TARGET names the target (level, template, catalogue, locale, checkpoint, drive)"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Target target = fuzz::TargetNamed(HH_FUZZ_TARGET);
    return target(data, size);
}
