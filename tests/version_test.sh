#!/usr/bin/env bash
# --version and -V of both programs name each library the binary is linked
# with, at the version of the Debian package that holds the library ldd finds.
#   tests/version_test.sh QUARVEX_CLI [QUARVEX]
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The name --version uses, and the file name of the shared library.
libraries=("PCRE2 libpcre2-8.so" "libyaml libyaml-0.so" "ISA-L libisal.so" "bzip2 libbz2.so" "liblzma liblzma.so"
           "zstd libzstd.so" "lz4 liblz4.so" "libmaxminddb libmaxminddb.so" "libGeoIP libGeoIP.so")

# The upstream part of the version of the package holding a file: no epoch,
# no Debian revision, no repack suffix ("1:1.2.13.dfsg-1" is 1.2.13).
# dpkg knows a file by the path its package installs, in /lib or /usr/lib.
upstream_version() {
  local package
  package=$(dpkg-query -S "$1" "${1#/usr}" 2>/dev/null | head -1 | sed 's/: .*//')
  [[ -n $package ]] || return 1
  dpkg-query -W -f='${Version}' "$package" | sed 's/^[0-9]*://; s/[-+~].*//; s/\.dfsg.*//'
}

check_program() {
  local program=$1 name=$2; shift 2
  local text short linked
  text=$(QT_QPA_PLATFORM=offscreen "$program" --version) || fail "$name --version"
  short=$(QT_QPA_PLATFORM=offscreen "$program" -V) || fail "$name -V"
  [[ $short == "$text" ]] || fail "$name -V and --version differ"
  [[ $(head -1 <<< "$text") == "$name "[0-9]* ]] || fail "$name --version starts with '$(head -1 <<< "$text")'"
  linked=$(ldd "$program")
  for entry in "$@"; do
    local label=${entry% *} file=${entry#* } path version printed
    path=$(awk -v f="$file" 'index($1, f) == 1 { print $3 }' <<< "$linked" | head -1)
    [[ -n $path ]] || { fail "$name is not linked with $file"; continue; }
    version=$(upstream_version "$(readlink -f "$path")") || { fail "no package holds $path"; continue; }
    printed=$(sed -n "s/^$label \\([^ ]*\\).*/\\1/p" <<< "$text")
    [[ $printed == "$version" ]] || fail "$name --version says $label '$printed', the linked $path is $version"
  done
}

check_program "$1" quarvex-cli "${libraries[@]}"
if [[ -n ${2:-} ]]; then
  check_program "$2" quarvex "${libraries[@]}" "Qt libQt6Core.so"
fi

[[ $failures -eq 0 ]] && echo "versions: all checks passed"
exit $((failures > 0))
