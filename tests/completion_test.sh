#!/usr/bin/env bash
# The shell completions of quarvex-cli: the report names they offer are the ones
# the program takes, in its order, and every value list completes.
#   tests/completion_test.sh QUARVEX_CLI COMPLETION_DIR (the built completions)
set -uo pipefail
cli=$1
completion=$2
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck disable=SC1091
source "$completion/quarvex-cli"
complete_words() {
  COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
  _quarvex_cli
  echo "${COMPREPLY[*]}"
}
expect() {
  local want=$1; shift
  local got; got=$(complete_words "$@")
  [[ $got == "$want" ]] || fail "completing '$*': got '$got', want '$want'"
}

scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT
log=$scratch/access.log
echo 'a.example.com - - [10/Oct/2026:13:55:36 +0100] "GET /a.html HTTP/1.0" 200 100' > "$log"

# The general report's loading time and rate differ from run to run.
steady() { grep -v -E '^ (Loading time|Rate):'; }

# Each offered name prints the report of its position, and there is none after the last.
read -r -a names <<< "$(complete_words quarvex-cli --report '')"
[[ ${#names[@]} -gt 0 ]] || fail "no report names offered"
for i in "${!names[@]}"; do
  by_name=$("$cli" --title --report "${names[i]}" "$log" | steady) || fail "quarvex-cli refuses report ${names[i]}"
  by_number=$("$cli" --title --report "$i" "$log" | steady)
  [[ $by_name == "$by_number" ]] || fail "report ${names[i]} is not report $i"
done
"$cli" --report "${#names[@]}" "$log" >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "quarvex-cli takes a report after the ${#names[@]} names offered"

expect "days domains domtypes" quarvex-cli -r d
expect "days domains domtypes" quarvex-cli --report = d
expect "visitors: visitdays: visitlength: visitpages:" quarvex-cli --history vis
expect "" quarvex-cli --history visitors : pc
expect "reverse" quarvex-cli --sort r
expect "large" quarvex-cli --capacity = l
expect "off on" quarvex-cli --filter o
expect "--subkind --subset" quarvex-cli --sub
expect "-o" quarvex-cli -o
expect "$log" quarvex-cli -o "$scratch/acc"
expect "$log" quarvex-cli --geoip "$scratch/acc"
expect "$log" quarvex-cli "$scratch/acc"
# A database's value offers database files and folders only.
mkdir "$scratch/databases"
touch "$scratch/country.mmdb" "$scratch/GeoIP.dat"
expect "$scratch/country.mmdb" quarvex-cli --geoip = "$scratch/co"
expect "$scratch/databases" quarvex-cli --geoip = "$scratch/d"
expect "" quarvex-cli --geoip = "$scratch/acc"
# A list of robot classes after "=": the last word of the list completes.
expect "search seo scanners" quarvex-cli --hide-robots = s
expect "search,ai" quarvex-cli --hide-robots = search,a
expect "$log" quarvex-cli --hide-robots "$scratch/acc"

# The zsh completion offers the same names.
zsh_names=$(sed -n 's/^reports=(\(.*\))$/\1/p' "$completion/_quarvex-cli")
[[ $zsh_names == "${names[*]}" ]] || fail "zsh offers '$zsh_names', bash '${names[*]}'"
zsh -n "$completion/_quarvex-cli" || fail "zsh cannot parse _quarvex-cli"
# What zsh offers in a real shell: options that exclude each other, database files.
zsh_expect() {
  local want=$1 line=$2 got
  got=$(cd "$scratch" && timeout 60 zsh "$here/zsh_completion.zsh" "$completion" "$line" | tr '\n' ' ')
  [[ $got == "$want" ]] || fail "zsh completing '$line': got '$got', want '$want'"
}
zsh_expect "--tracking " "quarvex-cli --tr"
zsh_expect "" "quarvex-cli --history=general:x --tr"
zsh_expect "--help --hide-robots --history " "quarvex-cli --h"
zsh_expect "--help --hide-robots " "quarvex-cli --tracking=general:x --h"
zsh_expect "GeoIP.dat country.mmdb databases " "quarvex-cli --geoip="

[[ $failures -eq 0 ]] && echo "completion: all checks passed"
exit $((failures > 0))
