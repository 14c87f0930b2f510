// Reverse look-up of the host names of numeric addresses: the seam between
// the loader and the system resolver, which the tests replace by a fake.
#pragma once

#include <string>

namespace quarvex {

class NameResolver {
public:
    virtual ~NameResolver() = default;
    // The host name of a numeric address (IPv4 or IPv6 text); empty when it
    // has none. Called from many threads at once.
    virtual std::string nameOf(const std::string& address) = 0;
};

// The system's resolver (getnameinfo: /etc/hosts, DNS, ...). Its DNS queries
// are given up after the look-up timeout of engine/base/limits.h.
class SystemResolver : public NameResolver {
public:
    SystemResolver();
    std::string nameOf(const std::string& address) override;
};

}  // namespace quarvex
