#!/usr/bin/env bash
# End to end through the real programs: the stand-in server on 127.0.0.1 and
# the headless client running the demo script (start screen, online, guest
# registration, login, lobby); then a script that must fail, to check the
# client's exit status and message; then the quit box.
#   demo_road.sh CLIENT SERVER SOURCE_DIR
set -euo pipefail
client=$1 server=$2 top=$3
source "$top/scripts/lib/devserver.sh"
data=$(mktemp -d)
trap 'stop_devserver; rm -rf "$data"' EXIT
start_devserver "$server" "$data"

run_client() {
  "$client" --headless --assets "$top/assets" --data-dir "$data/client" \
    --balance "127.0.0.1:$DEVSERVER_BALANCE" --script "$1" >"$data/out" 2>"$data/err"
}

run_client "$top/scripts/demo.script" || {
  echo "demo script failed:"; cat "$data/out" "$data/err"; exit 1
}
grep -q '^lobby open$' "$data/out" || { echo "no lobby:"; cat "$data/out"; exit 1; }
grep -q 'PlayerNameText active=true text="飞行员 : 游客10001"' "$data/out" || {
  echo "lobby without the new pilot:"; cat "$data/out"; exit 1
}
# The password went to the credential store only.
if grep -rq 'Local_password' "$data/client/prefs.json"; then
  echo "the password is in the preference file"; exit 1
fi

cat >"$data/fail.script" <<'SCRIPT'
wait-open LoginPanel 5
expect-text LoginPanel/VersionText "no such version"
SCRIPT
status=0
run_client "$data/fail.script" || status=$?
[ "$status" = 1 ] || { echo "a failing script exited $status"; exit 1; }
grep -q '^line 2: expect-text LoginPanel/VersionText "no such version": expected' "$data/err" || {
  echo "unexpected failure message:"; cat "$data/err"; exit 1
}
# Escape on the start screen asks before quitting; OK quits the app, so the
# next frame the script asks for is refused.
cat >"$data/quit.script" <<'SCRIPT'
wait-open LoginPanel 5
key Escape
wait-open TipPanel 2
expect-text TipPanel/TipText "是否退出游戏?"
click TipPanel/AffirmBtn
frames 1
SCRIPT
status=0
run_client "$data/quit.script" || status=$?
grep -q '^line 6: frames 1: expected the app running, saw it quit' "$data/err" || {
  echo "the quit box did not quit the app (exit $status):"; cat "$data/out" "$data/err"; exit 1
}
echo "end to end: ok"
