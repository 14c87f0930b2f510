#!/usr/bin/env bash
# Every option that quarvex-cli --help lists is described in the manual page and
# offered by the bash and zsh completions, and the manual renders.
#   tests/option_docs_test.sh QUARVEX_CLI SOURCE_DIR MANUAL_DIR
set -uo pipefail
cli=$1
source_dir=$2
manual=$3/quarvex-cli.1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help=$("$cli" --help) || fail "quarvex-cli --help"
options=$(grep -o -- '--[a-z][a-z-]*' <<< "$help" | sort -u)
[[ -n $options ]] || fail "no options in the help text"
bash_completion=$source_dir/cli/completion/quarvex-cli.bash
zsh_completion=$source_dir/cli/completion/_quarvex-cli
bash_options=" $(sed -n '/^_quarvex_cli_options="/,/"$/p' "$bash_completion" | tr -d '"' | sed 's/.*=//' | xargs) "
for option in $options; do
  grep -Eq -- "^\\\\fB(.*\\\\fB)?$option\\\\fR" "$manual" || fail "$option is not described in quarvex-cli(1)"
  [[ $bash_options == *" $option "* ]] || fail "bash does not complete $option"
  grep -q -- "$option[]=[}]" "$zsh_completion" || fail "zsh does not complete $option"
done
# Each exit status of the help text has its entry in the manual.
for status in $(sed -n 's/^  \([0-9]\)  .*/\1/p' <<< "$help"); do
  grep -q -- "^\\\\fB$status\\\\fR" "$manual" || fail "exit status $status is not in quarvex-cli(1)"
done
if command -v man >/dev/null; then
  for page in "$manual" "$3/quarvex.1"; do
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "man -l $page shows no NAME section"
  done
fi

[[ $failures -eq 0 ]] && echo "option documentation: all checks passed"
exit $((failures > 0))
