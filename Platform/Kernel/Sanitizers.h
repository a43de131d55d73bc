// Which sanitizer instruments this build, under GCC's and clang's spellings alike.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TESSIVOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSIVOR_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define TESSIVOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESSIVOR_THREAD_SANITIZER 1
#endif
#endif
