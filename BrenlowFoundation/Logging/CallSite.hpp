#pragma once

#include <cstdint>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace brenlow {

/// Where a call was made, taken from the caller as a default argument: `CallSite site = CallSite::current()`.
/// `function` is the compiler's own text for the calling function: a full signature where the standard library
/// records one (it also names the function a lambda sits in), otherwise the bare name from __builtin_FUNCTION
/// (a lambda is then "operator()"). Either form goes through the same shortening in log lines. The texts are
/// literals of the program, so they live as long as it does.
struct CallSite {
    const char* file = "";
    const char* function = "";
    std::uint_least32_t line = 0;

#if defined(__cpp_lib_source_location)
    static constexpr CallSite current(std::source_location site = std::source_location::current()) noexcept {
        return {site.file_name(), site.function_name(), site.line()};
    }
#else
    // Standard libraries without std::source_location (libstdc++ under older clang): the builtins both gcc and
    // clang evaluate at the outermost call site when used as default arguments.
    static constexpr CallSite current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                      std::uint_least32_t line = __builtin_LINE()) noexcept {
        return {file, function, line};
    }
#endif
};

}  // namespace brenlow
