// Mesa's software GL driver leaks a few bytes per context and is unloaded before the leak checker can name
// it, so this program runs without the leak check when built with the address sanitizer (addresses are still
// checked). Other builds never call this.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
