#!/usr/bin/env bash
# The client's command line: a --script that names a folder, a missing or an
# unreadable file exits 2 with a message, as does a bare IPv6 --balance; a
# bracketed IPv6 --balance is taken; without its assets the client exits 2
# naming the folder it looked in.
#   command_line.sh CLIENT SOURCE_DIR
set -euo pipefail
client=$1 top=$2
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT

expect_exit() {  # expected-status grep-text args...
  local want=$1 text=$2 status=0
  shift 2
  "$client" --headless --unpaced --assets "$top/assets" --data-dir "$work/data" "$@" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || { echo "$* exited $status, not $want:"; cat "$work/err"; exit 1; }
  grep -q -- "$text" "$work/err" || { echo "$*: no \"$text\" in:"; cat "$work/err"; exit 1; }
}

mkdir "$work/folder"
expect_exit 2 "not a regular file" --script "$work/folder"
expect_exit 2 "No such file" --script "$work/missing.script"
echo "wait 0.25" >"$work/locked.script"
chmod 000 "$work/locked.script"
if ! cat "$work/locked.script" >/dev/null 2>&1; then  # root reads it anyway
  expect_exit 2 "Permission denied" --script "$work/locked.script"
fi
printf 'wait-open LoginPanel 5\n' >"$work/ok.script"
expect_exit 2 "IPv6 address goes in brackets" --balance "::1:9000" --script "$work/ok.script"
"$client" --headless --unpaced --assets "$top/assets" --data-dir "$work/data" \
  --balance "[::1]:9000" --script "$work/ok.script" >"$work/out" 2>"$work/err" || {
  echo "a bracketed IPv6 balance address was refused:"; cat "$work/err"; exit 1
}
# Started away from its assets, the client names where it looked and the option.
(cd "$work" && status=0 && timeout 20 "$client" --headless --unpaced --data-dir "$work/data" \
  >"$work/out" 2>"$work/err" || status=$?
 [ "$status" = 2 ] || { echo "without assets it exited $status, not 2"; cat "$work/err"; exit 1; }
 grep -q -- "$work/assets" "$work/err" && grep -q -- "--assets" "$work/err" ||
   { echo "without assets: no folder or option in:"; cat "$work/err"; exit 1; })
echo "command line ok"
