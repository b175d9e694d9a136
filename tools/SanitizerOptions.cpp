// Default options of the sanitizers in every program of a sanitizer build (VELMORA_SANITIZE);
// the ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS environment variables still override them.
#define VELMORA_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

VELMORA_SANITIZER_HOOK const char* __asan_default_options() { return "detect_leaks=1"; }
VELMORA_SANITIZER_HOOK const char* __lsan_default_options() { return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
VELMORA_SANITIZER_HOOK const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
