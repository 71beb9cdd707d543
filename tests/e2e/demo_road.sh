#!/usr/bin/env bash
# End to end through the real programs: the stand-in server on 127.0.0.1 and
# the headless client running the demo script (start screen, online, guest
# registration, login, lobby, quick match, fight, fight end, result screen,
# final board, lobby again); two clients in
# one room who see each other's aircraft; then a script that must fail, to
# check the client's exit status and message; then the quit box; then the
# update offered and downloaded over the stand-in's own HTTPS; then the demo
# unpaced.
#   demo_road.sh CLIENT SERVER SOURCE_DIR
set -euo pipefail
client=$1 server=$2 top=$3
source "$top/scripts/lib/devserver.sh"
data=$(mktemp -d)
trap 'stop_devserver; rm -rf "$data"' EXIT
start_devserver "$server" "$data" --fight-seconds 6 --match-size 3 --match-wait 1

# As scripts/run starts it: the address list from the stand-in, trusted by its certificate.
run_client() {
  "$client" --headless --assets "$top/assets" --data-dir "$data/client" \
    --balance "127.0.0.1:$DEVSERVER_BALANCE" --address-list "$DEVSERVER_ADDRESS_LIST" \
    --ca-file "$DEVSERVER_CA" --script "$1" >"$data/out" 2>"$data/err"
}

run_client "$top/scripts/demo.script" || {
  echo "demo script failed:"; cat "$data/out" "$data/err"; exit 1
}
# A good run says its steps and nothing else: no error line, no UI tree.
if grep -q '^\[error\]' "$data/out" "$data/err"; then
  echo "error lines on a good run:"; grep '^\[error\]' "$data/out" "$data/err"; exit 1
fi
if grep -q 'PlayerNameText' "$data/out"; then
  echo "the demo dumps the UI:"; cat "$data/out"; exit 1
fi
grep -q '^lobby open$' "$data/out" || { echo "no lobby:"; cat "$data/out"; exit 1; }
for line in "matching" "fight found: countdown" "in the fight under the HUD" "fight over" \
  "result screen open" "result screen closed" "final board" "back in the lobby"; do
  grep -qx "$line" "$data/out" || { echo "the demo fight stopped before \"$line\":"; cat "$data/out"; exit 1; }
done
# The password went to the credential store only.
if grep -rq 'Local_password' "$data/client/prefs.json"; then
  echo "the password is in the preference file"; exit 1
fi

# Two players in one room, each its own client on its own fresh device: the
# first (guest 10002) opens a room, the second (guest 10003) joins it and gets
# ready, the owner starts, and each sees the other's aircraft in the fight and
# uses a flare, which the other sees too. The stand-in again, with fights long enough for a flare.
stop_devserver
start_devserver "$server" "$data" --fight-seconds 14 --match-size 3 --match-wait 1
login_steps='wait-open LoginPanel 5
click LoginPanel/OnlineBtn
wait-active LoginPanel/OnlineOptionList 10
click LoginPanel/OnlineOptionList/KeyRegisterBtn
wait-open TipPanel 10
click TipPanel/AffirmBtn
click LoginPanel/OnlineOptionList/LoginBtn
click LoginPanel/LoginPage/LoginGameBtn
wait-active LoginPanel/JoinGameBtn 10
click LoginPanel/JoinGameBtn
wait-open MainPanel 10'
# Each one's flare comes back from the stand-in and is used up there; a
# second press within its cool-down does nothing. (The flares' cool-down runs
# from the fight's start.)
own_flare='wait 8.5
expect-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:3"
click ControlPanel/FlyState/RocketBtn3
wait-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:2" 2
click ControlPanel/FlyState/RocketBtn3
wait 0.5
expect-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:2"
echo "own flare used, its cool-down holds"'
fight_end='wait 6
expect-log "battle HUD: the fight is over"
echo "fight over"
quit'
cat >"$data/owner.script" <<SCRIPT
$login_steps
click MainPanel/MatchBtn2
click MainPanel/RoomGroup/CreateBtn
click MainPanel/RoomGroup/CreatePage/CreateBtn
wait-active MainPanel/RoomInfo 10
echo "room open"
wait-text MainPanel/RoomInfo/List/Mask/Content/robj_10003/ReadyText "就绪" 30
click MainPanel/RoomInfo/StartBtn
wait-open ControlPanel 15
wait-active /10003 2
echo "in the fight with the other player"
$own_flare
wait-active /10003/Graph/Effect/HotCheat_Transform/HotCheat(Clone) 4
echo "the other's flare seen"
$fight_end
SCRIPT
cat >"$data/member.script" <<SCRIPT
$login_steps
click MainPanel/MatchBtn2
click MainPanel/RoomGroup/RapidJoinBtn
wait-active MainPanel/RoomInfo 10
click MainPanel/RoomInfo/ReadyBtn
wait-open ControlPanel 30
wait-active /10002 2
echo "in the fight with the other player"
$own_flare
wait-active /10002/Graph/Effect/HotCheat_Transform/HotCheat(Clone) 4
echo "the other's flare seen"
$fight_end
SCRIPT
room_client() {  # NAME: runs NAME.script on its own device
  "$client" --headless --assets "$top/assets" --data-dir "$data/$1-client" \
    --balance "127.0.0.1:$DEVSERVER_BALANCE" --address-list "$DEVSERVER_ADDRESS_LIST" \
    --ca-file "$DEVSERVER_CA" --script "$data/$1.script" \
    >"$data/$1.out" 2>"$data/$1.err"
}
room_client owner & owner_pid=$!
for _ in $(seq 1 200); do
  grep -qx "room open" "$data/owner.out" 2>/dev/null && break
  kill -0 "$owner_pid" 2>/dev/null || break
  sleep 0.1
done
member_status=0
room_client member || member_status=$?
owner_status=0
wait "$owner_pid" || owner_status=$?
for who in owner member; do
  if ! grep -qx "in the fight with the other player" "$data/$who.out" ||
     ! grep -qx "own flare used, its cool-down holds" "$data/$who.out" ||
     ! grep -qx "the other's flare seen" "$data/$who.out" ||
     ! grep -qx "fight over" "$data/$who.out"; then
    echo "the room's $who (exit $owner_status/$member_status) did not fight the other:"
    cat "$data/$who.out" "$data/$who.err"; exit 1
  fi
done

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

# The update road: the stand-in's version check offers an update that its own
# HTTPS file server holds; the client, trusting that server's throw-away
# certificate, downloads the package into its data folder. Without the
# certificate the download fails.
if command -v openssl >/dev/null && command -v python3 >/dev/null; then
  stop_devserver
  start_update_server "$data/update"
  trap 'stop_devserver; stop_update_server; rm -rf "$data"' EXIT
  start_devserver "$server" "$data/update-server" --update-url "$UPDATE_URL"
  cat >"$data/update.script" <<'SCRIPT'
wait-open LoginPanel 5
click LoginPanel/OnlineBtn
wait-open TipPanel 10
echo "update offered"
click TipPanel/AffirmBtn
wait 3
SCRIPT
  update_client() {  # NAME [--ca-file FILE]
    local name=$1
    shift
    "$client" --headless --assets "$top/assets" --data-dir "$data/$name" "$@" \
      --balance "127.0.0.1:$DEVSERVER_BALANCE" --script "$data/update.script" \
      >"$data/$name.out" 2>"$data/$name.err"
  }
  update_client trusting --ca-file "$UPDATE_CA" || {
    echo "update script failed:"; cat "$data/trusting.out" "$data/trusting.err"; exit 1
  }
  grep -qx "update offered" "$data/trusting.out" || { echo "no update offer"; exit 1; }
  cmp -s "$data/trusting/update/aerolark-update.apk" "$data/update/update-files/aerolark-update.apk" || {
    echo "the update package was not downloaded:"; cat "$data/trusting.out" "$data/trusting.err"
    exit 1
  }
  update_client untrusting || true
  if [ -e "$data/untrusting/update/aerolark-update.apk" ] ||
     ! grep -q "update: download failed" "$data/untrusting.out" "$data/untrusting.err"; then
    echo "an update from an untrusted certificate was not refused:"
    cat "$data/untrusting.out" "$data/untrusting.err"; exit 1
  fi
  echo "update road: ok"
else
  echo "update road skipped: no openssl or python3"
fi

# The demo once more, unpaced (frames back to back) on a fresh stand-in: the
# script's waits for the server's answers still get their wall time.
stop_devserver
start_devserver "$server" "$data/unpaced-server" --fight-seconds 6 --match-size 3 --match-wait 1
"$client" --headless --unpaced --assets "$top/assets" --data-dir "$data/unpaced" \
  --balance "127.0.0.1:$DEVSERVER_BALANCE" --script "$top/scripts/demo.script" \
  >"$data/unpaced.out" 2>"$data/unpaced.err" || {
  echo "the unpaced demo failed:"; cat "$data/unpaced.out" "$data/unpaced.err"; exit 1
}
grep -qx "back in the lobby" "$data/unpaced.out" || {
  echo "the unpaced demo stopped early:"; cat "$data/unpaced.out"; exit 1
}
echo "unpaced demo: ok"
echo "end to end: ok"
