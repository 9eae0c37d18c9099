// Whether the tests are built with AddressSanitizer: memory figures and
// address-space limits mean nothing there.
#pragma once

namespace harness {

constexpr bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace harness
