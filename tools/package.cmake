# The Debian package: cmake --build build && (cd build && cpack -G DEB)
# makes build/quarvex_<version>_<arch>.deb with its dependencies computed by
# dpkg-shlibdeps and its binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarvex)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_CONTACT Korvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web-server access log analyser")
set(CPACK_PACKAGE_DESCRIPTION [[
Quarvex loads a web-server access log in the Common Logfile Format or its
combined form and shows reports of the site's traffic: days, hours, files,
status codes, visitors, domains and countries, referrers, search phrases and
keywords, with the visit history and daily tracking of any item and a filter.

It ships the Qt desktop program quarvex and the command line quarvex-cli.]])
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
