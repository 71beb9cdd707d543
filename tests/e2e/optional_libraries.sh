#!/usr/bin/env bash
# SDL2 and libcurl are loaded when first needed, not when the client starts:
# the program does not name them as libraries to map at start-up, and with
# neither loadable (files of those names that are no libraries, first in the
# search path) the headless start screen still opens and a window run goes
# on headless, each naming the missing library in an error line.
#   optional_libraries.sh CLIENT SOURCE_DIR
set -euo pipefail
client=$1 top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

needed=$(readelf -d "$client" | grep NEEDED || true)
if grep -E -q "libSDL2|libcurl" <<<"$needed"; then
  echo "the client maps SDL2 or libcurl at start-up:"; echo "$needed"; exit 1
fi

mkdir "$work/lib"
echo "not a library" >"$work/lib/libSDL2-2.0.so.0"
echo "not a library" >"$work/lib/libcurl.so.4"
printf 'wait-open LoginPanel 5\nframes 3\n' >"$work/open.script"
status=0
LD_LIBRARY_PATH="$work/lib" timeout 20 "$client" --headless --unpaced --assets "$top/assets" \
  --data-dir "$work/data" --balance 127.0.0.1:9 --script "$work/open.script" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || { echo "without libcurl it exited $status:"; cat "$work/err"; exit 1; }
grep -q -F "libcurl unavailable, every request fails (cannot load libcurl.so.4" "$work/err" ||
  { echo "no libcurl error line in:"; cat "$work/err"; exit 1; }
# A display is set, so the client asks SDL2 for it; without SDL2 it runs
# headless (until the time-out ends it).
status=0
DISPLAY=:9 LD_LIBRARY_PATH="$work/lib" timeout 2 "$client" --assets "$top/assets" \
  --data-dir "$work/data" --balance 127.0.0.1:9 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 124 ] || { echo "without SDL2 it exited $status:"; cat "$work/err"; exit 1; }
grep -q -F "window: SDL2 unavailable (cannot load libSDL2-2.0.so.0" "$work/err" ||
  { echo "no SDL2 error line in:"; cat "$work/err"; exit 1; }
echo "optional libraries ok"
