#ifndef VEKHOST_SANITIZER_H
#define VEKHOST_SANITIZER_H

// VALIDATE_ASAN is defined when this build runs under AddressSanitizer, whose
// allocator keeps its own counts and marks freed memory.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALIDATE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VALIDATE_ASAN 1
#endif

#endif
