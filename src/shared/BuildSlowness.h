#pragma once

// How many times longer than a release build this build takes for the same work on the window's
// thread. A sanitizer build checks every memory access, and on a busy machine its window thread
// falls far behind: waits that are guesses of wall-clock time (a page that makes no progress is
// given up, a test waits for a window or a page) are that many times longer in it.
namespace Build {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int slowness = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
inline constexpr int slowness = 5;
#else
inline constexpr int slowness = 1;
#endif
#else
inline constexpr int slowness = 1;
#endif

} // namespace Build
