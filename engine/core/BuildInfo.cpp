/*
 * Each answer is picked by predefined macros when this source is compiled, except the C library's
 * version, which is asked of the running process.
 */
#include "engine/core/BuildInfo.h"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace eng::build {

std::string architecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__arm__)
    return "arm";
#elif defined(__i386__)
    return "x86";
#else
    return "unknown";
#endif
}

std::string compiler() {
#if defined(__clang__)
    // Clang defines __GNUC__ as well, so it must be tested first or it would be reported as gcc.
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "gcc " __VERSION__;
#else
    return "unknown";
#endif
}

std::string mathLibrary() {
#if defined(__GLIBC__)
    return std::string("glibc ") + gnu_get_libc_version();
#else
    return "unknown";
#endif
}

bool optimized() {
#if defined(NDEBUG)
    return true;
#else
    return false;
#endif
}

bool contractionOff() {
#if defined(DR_FP_CONTRACT_OFF)
    return true;
#else
    return false;
#endif
}

}  // namespace eng::build
