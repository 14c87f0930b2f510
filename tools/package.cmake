# The Debian packages, from one build: cmake --build build && (cd build && cpack -G DEB)
# makes build/quarvex-cli_<version>_<arch>.deb (the command line, its manual
# page and completions; no Qt) and build/quarvex_<version>_<arch>.deb (the
# desktop program), their dependencies computed by dpkg-shlibdeps, their
# binaries stripped as dh_strip strips them.
set(QUARVEX_DEB_RELEASE 1)
set(QUARVEX_DEB_VERSION ${PROJECT_VERSION}-${QUARVEX_DEB_RELEASE})
set(QUARVEX_MAINTAINER "Quarvex Maintainers <maintainers@korvane-example.com>")

# Each package's /usr/share/doc: the copyright, the Debian changelog and the
# lintian overrides, each with its reason beside it.
set(QUARVEX_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${QUARVEX_CHANGELOG} @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${QUARVEX_CHANGELOG}.gz
  COMMAND ${GZIP} -9nc ${QUARVEX_CHANGELOG} > ${QUARVEX_CHANGELOG}.gz
  DEPENDS ${QUARVEX_CHANGELOG}
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${QUARVEX_CHANGELOG}.gz)
set(QUARVEX_PACKAGES cli quarvex-cli)
if(TARGET quarvex)
  list(APPEND QUARVEX_PACKAGES app quarvex)
endif()
while(QUARVEX_PACKAGES)
  list(POP_FRONT QUARVEX_PACKAGES component package)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
          COMPONENT ${component})
  install(FILES ${QUARVEX_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/${package}.lintian-overrides)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${package}.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package} COMPONENT ${component})
  endif()
endwhile()

# Strips as dh_strip does: the symbols not needed and the .comment and .note sections.
find_program(QUARVEX_STRIP strip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian-strip.in ${CMAKE_BINARY_DIR}/packaging/debian-strip @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_STRIP ${CMAKE_BINARY_DIR}/packaging/debian-strip CACHE FILEPATH "The strip of the package" FORCE)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET quarvex)
  list(APPEND CPACK_COMPONENTS_ALL app)
endif()
set(CPACK_PACKAGE_NAME quarvex)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_CONTACT ${QUARVEX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUARVEX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUARVEX_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.korvane-example.com/quarvex/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The agent reports are empty without the ua-parser rules, and --geoip has
# no default database without geoip-database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "uap-core, geoip-database")

# What both packages say first, then what each holds.
set(QUARVEX_DEB_ABOUT [[Quarvex loads web-server access logs in the Common Logfile Format, its
combined form or any Apache or nginx line format, several files and
compressed files as one log, and reports the site's traffic: days, hours,
files, status codes, visitors, domains and countries, referrers, search
phrases and keywords, agents, browsers, systems and robots, with the visit
history and daily tracking of any item, periods and a filter.]])
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quarvex-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "web-server access log analyser (command line)
${QUARVEX_DEB_ABOUT}
.
This package holds quarvex-cli, which prints the reports as text, CSV,
JSON or HTML, with its manual page and bash and zsh completions. It needs
no graphical libraries.")
# Release 1.0 was one package "quarvex" holding both programs: the command
# line's package takes its files over on upgrade.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "quarvex (<< 1.0-1)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "quarvex (<< 1.0-1)")
set(CPACK_DEBIAN_APP_PACKAGE_NAME quarvex)
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "quarvex-cli (= ${QUARVEX_DEB_VERSION})")
set(CPACK_DEBIAN_APP_DESCRIPTION "web-server access log analyser (desktop program)
${QUARVEX_DEB_ABOUT}
.
This package holds quarvex, the Qt desktop program that browses the
reports; it depends on quarvex-cli, the command line it describes beside it.")
include(CPack)
