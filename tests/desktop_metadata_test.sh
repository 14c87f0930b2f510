#!/usr/bin/env bash
# The desktop metadata: the AppStream metainfo and the desktop entry validate,
# and the MIME package knows access logs by the names servers give them while
# other .log files stay plain logs.
#   tests/desktop_metadata_test.sh SOURCE_DIR METAINFO
set -uo pipefail
source_dir=$1
metainfo=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
desktop-file-validate "$source_dir/app/quarvex.desktop" || fail "desktop-file-validate"
[[ -z $(desktop-file-validate "$source_dir/app/quarvex.desktop") ]] || fail "desktop-file-validate has hints"
# The program opens several files as one log: the entry hands it every file chosen.
grep -qx 'Exec=quarvex %F' "$source_dir/app/quarvex.desktop" || fail "the desktop entry does not pass every file (%F)"
# The description names what the program reads today.
description=$(sed -n '/<description>/,/<\/description>/{p;/<\/description>/q}' "$metainfo" | tr -s ' \n' ' ')
for input in "Common Logfile Format" combined Apache nginx "rotated set" "several servers" gzip bzip2 xz zstd lz4 \
             browsers robots GeoIP CSV JSON HTML; do
  [[ $description == *"$input"* ]] || fail "the metainfo's description does not mention $input"
done

if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  scratch=$(mktemp -d); trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/mime/packages" "$scratch/logs"
  cp /usr/share/mime/packages/freedesktop.org.xml "$source_dir/app/quarvex-mime.xml" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" >/dev/null 2>&1 || fail "update-mime-database"
  while read -r name type; do
    echo '10.0.0.1 - - [10/Oct/2026:13:55:36 +0100] "GET / HTTP/1.0" 200 1' > "$scratch/logs/$name"
    got=$(XDG_DATA_HOME=$scratch/none XDG_DATA_DIRS=$scratch gio info -a standard::content-type "$scratch/logs/$name" |
          sed -n 's/.*content-type: //p')
    [[ $got == "$type" ]] || fail "$name is $got, want $type"
  done <<'NAMES'
access.log text/x-access-log
access_log text/x-access-log
access.log.1 text/x-access-log
access.log.12 text/x-access-log
www.example.com.access.log text/x-access-log
error.log text/x-log
app.log text/x-log
NAMES
fi

[[ $failures -eq 0 ]] && echo "desktop metadata: all checks passed"
exit $((failures > 0))
