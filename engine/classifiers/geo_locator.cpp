#include "engine/classifiers/geo_locator.h"

#include <GeoIP.h>
#include <arpa/inet.h>
#include <maxminddb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/safe_files.h"

namespace quarvex {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Two ASCII letters, folded to lower case; anything else is no country.
bool copyCode(const char* text, size_t length, char (&code)[3]) {
    if (text == nullptr || length != 2) return false;
    for (size_t i = 0; i < 2; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) return false;
        code[i] = static_cast<char>(c | 0x20);
    }
    code[2] = 0;
    return true;
}

// A numeric address parsed once into the socket form both libraries take.
struct Address {
    bool v6 = false;
    sockaddr_in in4{};
    sockaddr_in6 in6{};

    bool parse(const char* text) {
        if (inet_pton(AF_INET, text, &in4.sin_addr) == 1) {
            in4.sin_family = AF_INET;
            v6 = false;
            return true;
        }
        if (inet_pton(AF_INET6, text, &in6.sin6_addr) == 1) {
            in6.sin6_family = AF_INET6;
            v6 = true;
            return true;
        }
        return false;
    }
    const sockaddr* socketAddress() const {
        return v6 ? reinterpret_cast<const sockaddr*>(&in6) : reinterpret_cast<const sockaddr*>(&in4);
    }
};

}  // namespace

struct GeoLocator::Databases {
    bool mmdbOpen = false;
    MMDB_s mmdb{};
    GeoIP* legacy4 = nullptr;
    GeoIP* legacy6 = nullptr;

    ~Databases() {
        if (mmdbOpen) MMDB_close(&mmdb);
        if (legacy4) GeoIP_delete(legacy4);
        if (legacy6) GeoIP_delete(legacy6);
    }

    // A legacy file goes to the slot of its address family.
    bool openLegacy(const char* path) {
        GeoIP* db = GeoIP_open(path, GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
        if (db == nullptr) return false;
        const unsigned char edition = GeoIP_database_edition(db);
        GeoIP*& slot = edition == GEOIP_COUNTRY_EDITION_V6 ? legacy6 : legacy4;
        if (edition != GEOIP_COUNTRY_EDITION && edition != GEOIP_COUNTRY_EDITION_V6) {
            GeoIP_delete(db);
            return false;
        }
        if (slot) GeoIP_delete(slot);
        slot = db;
        return true;
    }

    bool mmdbCountry(const Address& address, char (&code)[3]) const {
        int error = MMDB_SUCCESS;
        MMDB_lookup_result_s result =
            MMDB_lookup_sockaddr(const_cast<MMDB_s*>(&mmdb), address.socketAddress(), &error);
        if (error != MMDB_SUCCESS || !result.found_entry) return false;
        // City files carry the country too; an address without one may still
        // have the country it is registered in.
        for (const char* map : {"country", "registered_country"}) {
            MMDB_entry_data_s data{};
            if (MMDB_get_value(&result.entry, &data, map, "iso_code", nullptr) == MMDB_SUCCESS && data.has_data &&
                data.type == MMDB_DATA_TYPE_UTF8_STRING && copyCode(data.utf8_string, data.data_size, code))
                return true;
        }
        return false;
    }

    bool legacyCountry(const Address& address, char (&code)[3]) const {
        const char* found = nullptr;
        if (address.v6 && legacy6) found = GeoIP_country_code_by_ipnum_v6(legacy6, address.in6.sin6_addr);
        if (!address.v6 && legacy4) found = GeoIP_country_code_by_ipnum(legacy4, ntohl(address.in4.sin_addr.s_addr));
        return found != nullptr && copyCode(found, std::strlen(found), code);
    }
};

namespace {

// The build time of a legacy file: the date in its description ("GEO-106FREE 20191224 Build 1 ...").
int64_t legacyBuiltAt(GeoIP* db) {
    std::unique_ptr<char, void (*)(void*)> info(GeoIP_database_info(db), std::free);
    int year = 0, month = 0, day = 0;
    if (!info || std::sscanf(info.get(), "%*s %4d%2d%2d", &year, &month, &day) != 3) return 0;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return static_cast<int64_t>(timegm(&date));
}

// The newest .mmdb file of the usual folders, by the build time it records;
// empty when there is none.
std::string newestMmdb() {
    std::string newest;
    uint64_t newestEpoch = 0;
    for (const char* folder : kGeoDirectories) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string path = entry.path().string();
            if (!endsWith(path, ".mmdb")) continue;
            MMDB_s db{};
            if (MMDB_open(path.c_str(), MMDB_MODE_MMAP, &db) != MMDB_SUCCESS) continue;
            if (newest.empty() || db.metadata.build_epoch > newestEpoch) {
                newest = path;
                newestEpoch = db.metadata.build_epoch;
            }
            MMDB_close(&db);
        }
    }
    return newest;
}

}  // namespace

GeoLocator::GeoLocator() = default;
GeoLocator::~GeoLocator() = default;

bool GeoLocator::open(const std::string& path, std::string& error) {
    databases_.reset();
    path_ = path;
    file_ = path.empty() ? newestMmdb() : path;
    builtAt_ = 0;
    auto databases = std::make_unique<Databases>();
    // A pipe under the name would keep the database's reader waiting for ever.
    if (const std::string why = file_.empty() ? "" : notRegularFileReason(file_); !why.empty()) {
        error = "cannot read the country database " + file_ + ": " + why;
        return false;
    }
    if (file_.empty()) {
        file_ = kDefaultGeoIPv4;
        // Both default files when present; the IPv4 one is needed.
        if (access(kDefaultGeoIPv4, R_OK) != 0 || !databases->openLegacy(kDefaultGeoIPv4)) {
            error = std::string("cannot read the default country database ") + kDefaultGeoIPv4 +
                    " (Debian package geoip-database)";
            return false;
        }
        if (access(kDefaultGeoIPv6, R_OK) == 0) databases->openLegacy(kDefaultGeoIPv6);
    } else if (endsWith(file_, ".dat")) {
        if (access(file_.c_str(), R_OK) != 0 || !databases->openLegacy(file_.c_str())) {
            error = "cannot read the country database " + file_ + " (a GeoIP country .dat file)";
            return false;
        }
    } else {
        const int status = MMDB_open(file_.c_str(), MMDB_MODE_MMAP, &databases->mmdb);
        if (status != MMDB_SUCCESS) {
            error = "cannot read the country database " + file_ + ": " + MMDB_strerror(status);
            return false;
        }
        databases->mmdbOpen = true;
        builtAt_ = static_cast<int64_t>(databases->mmdb.metadata.build_epoch);
    }
    if (!databases->mmdbOpen) builtAt_ = legacyBuiltAt(databases->legacy4 ? databases->legacy4 : databases->legacy6);
    databases_ = std::move(databases);
    return true;
}

bool GeoLocator::isOpen() const { return databases_ != nullptr; }

bool GeoLocator::countryOf(const char* address, char (&code)[3]) const {
    Address parsed;
    if (!databases_ || address == nullptr || !parsed.parse(address)) return false;
    bool placed = false;
    if (databases_->mmdbOpen) {
        placed = databases_->mmdbCountry(parsed, code);
    } else {
        // libGeoIP keeps the netmask of its last look-up in the database: the
        // threads of a load take turns.
        std::lock_guard<std::mutex> turn(legacyTurn_);
        placed = databases_->legacyCountry(parsed, code);
    }
    // The databases' "gb" is the country of the host names' "uk".
    if (placed && code[0] == 'g' && code[1] == 'b') code[0] = 'u', code[1] = 'k';
    return placed;
}

LibraryVersions geoLibraries() {
    return {{"libmaxminddb", MMDB_lib_version()}, {"libGeoIP", GeoIP_lib_version()}};
}

}  // namespace quarvex
