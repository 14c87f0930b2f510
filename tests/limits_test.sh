#!/usr/bin/env bash
# quarvex-cli when memory or threads run short: under limits of the address
# space (ulimit -v; not with AddressSanitizer, whose shadow needs the whole
# address space and whose operator new reports instead of throwing) and of processes (ulimit -u, as the user
# nobody, since root is exempt), over a benchmark log, the sample and a log
# whose only record is bad after a good-looking agent. Every run must end
# with 0, 1 or 4, and say why on standard error when not 0: no signal, no
# abort, no sanitizer report.
#   tests/limits_test.sh QUARVEX_CLI SOURCE_DIR [sanitized]
set -uo pipefail
cli=$1
source_dir=$2
sanitized=${3:-}
failures=0
runs=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
python3 "$source_dir/tools/make-log" --lines 40000 --seed 6 --out "$work/bench.log" || exit 1
cp "$source_dir/samples/sample.log" "$work/sample.log"
printf '%s\n' 'pc1.example.de - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 10 "-" "Mozilla/5.0 Firefox/120.0" junk' \
  >"$work/robot.log"
chmod 644 "$work"/*.log

# check LABEL COMMAND...: runs the command, its standard error into a file.
check() {
  local label=$1
  shift
  runs=$((runs + 1))
  "$@" >/dev/null 2>"$work/err.txt"
  local status=$?
  case $status in
    0) ;;
    1 | 4) [[ -s $work/err.txt ]] || fail "$label: exit $status without a message" ;;
    *) fail "$label: exit $status: $(head -c 300 "$work/err.txt")" ;;
  esac
  if grep -q -e 'AddressSanitizer' -e 'runtime error' -e 'terminate called' "$work/err.txt"; then
    fail "$label: $(head -c 300 "$work/err.txt")"
  fi
}

commands=("-r general" "-r robots" "-r files --sort on" "--tracking codes:200" "--export-records -")
logs=(bench.log sample.log robot.log)

# Address space in KB, from the least a run starts with up to what the
# benchmark log needs on four threads.
levels=(16000 20000 24000 32000 48000 64000 96000)
if [[ -n $sanitized ]]; then
  echo "the limits of the address space are left out under the sanitizers"
  levels=()
fi
for limit in "${levels[@]}"; do
  # Below the least the program's libraries take to map, no run can start.
  (ulimit -v "$limit"; "$cli" --version >/dev/null 2>&1) || continue
  limited=(bash -c 'ulimit -v "$0" && exec "$@"' "$limit")
  for threads in 1 2 4; do
    for log in "${logs[@]}"; do
      for command in "${commands[@]}"; do
        # shellcheck disable=SC2086
        check "ulimit -v $limit --threads $threads $command $log" \
          "${limited[@]}" "$cli" --threads "$threads" $command "$work/$log"
      done
    done
  done
done

# Processes of the user nobody, threads included. The leak check of the
# sanitizers needs a task of its own at the exit, which the limit denies.
unchecked=()
[[ -n $sanitized ]] && unchecked=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  for limit in 1 2 3 5 9; do
    for threads in 4 16; do
      for log in bench.log robot.log; do
        for command in "-r general" "--tracking codes:200"; do
          # shellcheck disable=SC2086
          check "ulimit -u $limit --threads $threads $command $log" \
            "${unchecked[@]}" bash -c 'ulimit -u "$0" && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"' \
            "$limit" "$cli" --no-config --threads "$threads" $command "$work/$log"
        done
      done
    done
  done
else
  echo "the limits of processes are left out: they need root and setpriv"
fi

echo "$runs runs, $failures failures"
[[ $failures -eq 0 ]]
