// Countries of numeric client addresses from a geolocation database: a
// MaxMind or DB-IP .mmdb country or city file (libmaxminddb), or a legacy
// GeoIP.dat / GeoIPv6.dat file (libGeoIP), Debian's geoip-database being the
// default. The one place that knows these libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/library_version.h"

namespace quarvex {

class GeoLocator {
public:
    GeoLocator();
    ~GeoLocator();
    GeoLocator(const GeoLocator&) = delete;
    GeoLocator& operator=(const GeoLocator&) = delete;

    // Opens `path` (.mmdb, or .dat for the legacy format), or when it is
    // empty the newest .mmdb of kGeoDirectories, else Debian's geoip-database.
    // On failure returns false and says why in `error`.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const;
    // What open was given ("" for the default database).
    const std::string& path() const { return path_; }
    // The file that places the addresses, and when it was built (seconds
    // since 1970; 0 when the file does not say).
    const std::string& file() const { return file_; }
    int64_t builtAt() const { return builtAt_; }

    // The lower-case two-letter country code of `address` (dotted IPv4 or
    // IPv6 text) into `code`; false when the text is no address or the
    // database cannot place it.
    bool countryOf(const char* address, char (&code)[3]) const;

private:
    struct Databases;
    std::unique_ptr<Databases> databases_;
    mutable std::mutex legacyTurn_;
    std::string path_;
    std::string file_;
    int64_t builtAt_ = 0;
};

// Where country databases are kept: Debian's, geoipupdate's, and the local one.
inline constexpr const char* kGeoDirectories[] = {"/usr/share/GeoIP", "/var/lib/GeoIP", "/usr/local/share/GeoIP"};

// The default database files of Debian's geoip-database.
inline constexpr const char* kDefaultGeoIPv4 = "/usr/share/GeoIP/GeoIP.dat";
inline constexpr const char* kDefaultGeoIPv6 = "/usr/share/GeoIP/GeoIPv6.dat";

// The geolocation libraries: libmaxminddb and libGeoIP.
LibraryVersions geoLibraries();

}  // namespace quarvex
