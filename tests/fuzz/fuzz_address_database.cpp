// Arbitrary bytes as a country database: a MaxMind .mmdb file opened by
// libmaxminddb, and when it opens, addresses of both families placed by it.
#include <string>

#include "engine/classifiers/geo_locator.h"
#include "fuzz_support.h"

namespace {

const char* const kAddresses[] = {"10.0.0.7", "192.0.2.1", "255.255.255.255", "0.0.0.0",
                                  "2001:db8::1", "::1", "::ffff:10.0.0.7", "not an address"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvex;
    const std::string path = fuzz::scratchDir() + "/countries.mmdb";
    fuzz::writeBytes(path, data, size);
    GeoLocator locator;
    std::string error;
    if (locator.open(path, error)) {
        for (const char* address : kAddresses) {
            char code[3] = {};
            if (locator.countryOf(address, code)) fuzz::check(code[2] == 0, "a country code of more than two letters");
        }
    } else {
        fuzz::check(!error.empty(), "a database refused without a reason");
    }
    fuzz::removeFile(path);
    return 0;
}
