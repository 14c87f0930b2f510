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
# The address space (KB) in which a million-name filter list is loaded,
# reported and saved: the merge's share of it fits with room to spare.
kListMergeLimit=360000
# The address space (KB) of a load of a log with a very long line or a long
# run of zero bytes, on up to four threads.
kLongInputLimit=64000
# The open files of a run over a set of many more logs.
kOpenFilesLimit=64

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
    # The limit counts every process of the user nobody on the machine: when
    # others run, it can deny the program's own start, and nothing was tried.
    126) grep -q '^setpriv: failed to execute .*: Resource temporarily unavailable' "$work/err.txt" ||
         fail "$label: exit $status: $(head -c 300 "$work/err.txt")" ;;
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

# A line of 64 MB, and a tail of 512 MB of zero bytes (a sparse file's
# hole): the load holds a part's bytes and one record's limit at most, so
# each loads in an address space of 64 MB on any number of threads, with
# the bad records of one pass.
if [[ -z $sanitized ]]; then
  python3 -c 'import sys
sample = open(sys.argv[1], "rb").read()
with open(sys.argv[2], "wb") as f:
    f.write(sample); f.write(b"x" * (64 << 20) + b"\n"); f.write(sample)' "$work/sample.log" "$work/long-line.log"
  cp "$work/sample.log" "$work/zero-tail.log"
  truncate -s +512M "$work/zero-tail.log"
  for log in long-line.log zero-tail.log; do
    one=$("$cli" --no-config --threads 1 -r general "$work/$log" | grep 'No. bad records')
    for threads in 1 2 4; do
      runs=$((runs + 1))
      got=$( (ulimit -v "$kLongInputLimit" && exec "$cli" --no-config --threads "$threads" -r general "$work/$log") 2>"$work/err.txt")
      status=$?
      [[ $status -eq 0 ]] || fail "ulimit -v $kLongInputLimit --threads $threads $log: exit $status: $(head -c 300 "$work/err.txt")"
      [[ $status -ne 0 || $(grep 'No. bad records' <<<"$got") == "$one" ]] ||
        fail "--threads $threads $log: not the bad records of one thread ($one)"
    done
  done
  rm -f "$work/long-line.log" "$work/zero-tail.log"
fi

# Open files: a rotated set of 1,100 logs (one record each, an hour apart)
# under ulimit -n 64. The set opens a file when its lines are due and closes
# it at its end, so it never holds them all.
mkdir "$work/rotated"
python3 -c 'import sys, datetime
for i in range(1100):
    t = datetime.datetime(2026, 1, 1) + datetime.timedelta(hours=i)
    with open("%s/access.log.%04d" % (sys.argv[1], i), "w") as f:
        f.write("pc%d.example.de - - [%s +0000] \"GET /p%d.html HTTP/1.0\" 200 %d \"-\" \"Mozilla/5.0\"\n"
                % (i % 50, t.strftime("%d/%b/%Y:%H:%M:%S"), i % 70, 100 + i))' "$work/rotated"
runs=$((runs + 1))
got=$( (ulimit -n "$kOpenFilesLimit" && exec "$cli" --no-config -r general "$work"/rotated/access.log.*) 2>"$work/err.txt")
status=$?
if [[ $status -ne 0 ]]; then
  fail "ulimit -n $kOpenFilesLimit, 1,100 logs: exit $status: $(head -c 300 "$work/err.txt")"
elif ! grep -q 'No. of records: *1,100 records' <<<"$got"; then
  fail "ulimit -n $kOpenFilesLimit, 1,100 logs: not 1,100 records"
fi
rm -rf "$work/rotated"

# The save of a filter list of a million names beside a small log, one
# name taken out: the merge holds an entry per name, not a hash node per
# name and per set, so it fits where the load and the reports fit.
if [[ -z $sanitized ]]; then
  mkdir "$work/list"
  cp "$work/sample.log" "$work/list/a.log"
  python3 -c 'import sys
with open(sys.argv[1], "w") as f:
    for i in range(1000000): f.write("host%07d.example.com\r\n" % i)' "$work/list/Quarvex.dat"
  runs=$((runs + 1))
  (ulimit -v "$kListMergeLimit" && exec "$cli" --no-config --threads 1 --capacity large \
    --remove-filter host0000005.example.com -r general "$work/list/a.log") >/dev/null 2>"$work/err.txt" ||
    fail "ulimit -v $kListMergeLimit --remove-filter of a million names: exit $?: $(head -c 300 "$work/err.txt")"
  [[ $(grep -c -e host0000005 -e host0000006 "$work/list/Quarvex.dat") == 1 ]] ||
    fail "the list of a million names was not saved without the name taken out"
fi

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
