# Starts the local stand-in server on ephemeral ports of 127.0.0.1 and sets
# DEVSERVER_PID and DEVSERVER_BALANCE (its load-balance port). Sourced by
# scripts/run and the end-to-end test.
#   start_devserver SERVER_BINARY DATA_DIR [SERVER_OPTIONS...]
start_devserver() {
  local binary=$1 data=$2
  shift 2
  mkdir -p "$data"
  "$binary" --balance-port 0 --logic-port 0 --accounts "$data/devserver-accounts.tsv" "$@" \
    >"$data/devserver.out" 2>"$data/devserver.log" &
  DEVSERVER_PID=$!
  DEVSERVER_BALANCE=
  local _
  for _ in $(seq 1 100); do
    DEVSERVER_BALANCE=$(sed -n 's/^devserver balance=\([0-9]*\) .*/\1/p' "$data/devserver.out")
    [ -n "$DEVSERVER_BALANCE" ] && return 0
    kill -0 "$DEVSERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the stand-in server did not start; see $data/devserver.log" >&2
  return 1
}

stop_devserver() {
  [ -n "${DEVSERVER_PID:-}" ] || return 0
  kill "$DEVSERVER_PID" 2>/dev/null || true
  wait "$DEVSERVER_PID" 2>/dev/null || true
}
