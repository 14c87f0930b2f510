/*
 * Turns an address text into a socket address, trying IPv4 before IPv6, and asks getnameinfo for
 * its name; text that is neither and a failed look-up both give an empty string.
 */
#include "engine/classifiers/name_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <string>

#include "engine/base/limits.h"

namespace quarvex {

// The timeout option counts whole seconds, so the milliseconds are rounded up: 1500 gives 2, and 1
// gives 1 instead of 0.
SystemResolver::SystemResolver() {
    // glibc reads its resolver options from here when a thread first looks a
    // name up; a user's own RES_OPTIONS wins.
    const std::string options = "timeout:" + std::to_string((kNameLookupTimeoutMs + 999) / 1000) + " attempts:1";
    setenv("RES_OPTIONS", options.c_str(), 0);
}

std::string SystemResolver::nameOf(const std::string& address) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &in4->sin_addr) == 1) {
        in4->sin_family = AF_INET;
        length = sizeof *in4;
    } else if (inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        length = sizeof *in6;
    } else {
        return {};
    }
    char host[NI_MAXHOST];
    // Without NI_NAMEREQD a nameless address would come back as its own numeric text.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return host;
}

}  // namespace quarvex
