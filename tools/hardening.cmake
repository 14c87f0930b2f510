# Debian's hardening (fortify, stack protector, relro, bindnow, PIE) as
# dpkg-buildflags gives it, for the optimised builds the package is made from:
# by default in Release and RelWithDebInfo (the build the tests and the package
# share), not in Debug or under the sanitizers. DEB_BUILD_MAINT_OPTIONS and
# DEB_*FLAGS_APPEND of the environment still apply, as in any Debian build.
set(QUARVEX_HARDENING_DEFAULT OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND NOT QUARVEX_SANITIZE)
  set(QUARVEX_HARDENING_DEFAULT ON)
endif()
option(QUARVEX_DPKG_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening=+all)" ${QUARVEX_HARDENING_DEFAULT})
if(QUARVEX_DPKG_BUILDFLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  set(QUARVEX_MAINT_OPTIONS "hardening=+all")
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    string(APPEND QUARVEX_MAINT_OPTIONS " $ENV{DEB_BUILD_MAINT_OPTIONS}")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${QUARVEX_MAINT_OPTIONS}" ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE QUARVEX_DPKG_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # The stack clash protection that later dpkg-buildflags add to
  # hardening=+all, where this one lacks it. (Their -fcf-protection is left
  # out: bookworm's C start files carry no IBT/SHSTK mark, so no program
  # linked with them gets one.)
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "QUARVEX_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known} AND NOT QUARVEX_DPKG_CXXFLAGS MATCHES "${flag}")
      string(APPEND QUARVEX_DPKG_CXXFLAGS " ${flag}")
    endif()
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${QUARVEX_DPKG_CPPFLAGS} ${QUARVEX_DPKG_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${QUARVEX_DPKG_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${QUARVEX_DPKG_LDFLAGS}")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Hardened with dpkg-buildflags: ${QUARVEX_DPKG_CPPFLAGS} ${QUARVEX_DPKG_CXXFLAGS} ${QUARVEX_DPKG_LDFLAGS}")
endif()
