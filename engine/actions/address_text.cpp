#include "engine/actions/address_text.h"

#include <arpa/inet.h>
#include <cstring>

namespace quarvex {

int canonicalIpv6(const unsigned char* start, const unsigned char* end, unsigned char* out) {
    // The zone names an interface of the server, not the visitor.
    const void* zone = std::memchr(start, '%', static_cast<size_t>(end - start));
    if (zone) end = static_cast<const unsigned char*>(zone);
    char text[INET6_ADDRSTRLEN];
    const int64_t length = end - start;
    if (length < 2 || length >= INET6_ADDRSTRLEN) return 0;
    std::memcpy(text, start, static_cast<size_t>(length));
    text[length] = '\0';
    in6_addr address{};
    if (inet_pton(AF_INET6, text, &address) != 1) return 0;
    // The C library writes the canonical form: lower case, no leading zeros,
    // the longest run of two or more zero groups as "::".
    if (!inet_ntop(AF_INET6, &address, reinterpret_cast<char*>(out), kAddressTextSize)) return 0;
    return static_cast<int>(std::strlen(reinterpret_cast<char*>(out)));
}

}  // namespace quarvex
