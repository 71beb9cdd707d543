# Starts the local stand-in server on ephemeral ports of 127.0.0.1, serving
# its address list over HTTPS too, and sets DEVSERVER_PID, DEVSERVER_BALANCE
# (its load-balance port), DEVSERVER_ADDRESS_LIST (the list's https address,
# for the client's --address-list) and DEVSERVER_CA (the list's throw-away
# certificate, for the client's --ca-file). Sourced by scripts/run and the
# end-to-end test.
#   start_devserver SERVER_BINARY DATA_DIR [SERVER_OPTIONS...]
start_devserver() {
  local binary=$1 data=$2
  shift 2
  mkdir -p "$data"
  DEVSERVER_CA=$data/devserver-cert.pem
  "$binary" --balance-port 0 --logic-port 0 --accounts "$data/devserver-accounts.tsv" \
    --address-list-port 0 --address-list-cert "$DEVSERVER_CA" "$@" \
    >"$data/devserver.out" 2>"$data/devserver.log" &
  DEVSERVER_PID=$!
  DEVSERVER_BALANCE='' DEVSERVER_ADDRESS_LIST=''
  local _ port
  for _ in $(seq 1 100); do
    DEVSERVER_BALANCE=$(sed -n 's/^devserver balance=\([0-9]*\) .*/\1/p' "$data/devserver.out")
    if [ -n "$DEVSERVER_BALANCE" ]; then
      port=$(sed -n 's/^devserver .* addresses=\([0-9]*\)$/\1/p' "$data/devserver.out")
      DEVSERVER_ADDRESS_LIST=https://127.0.0.1:$port/LarkAddress/AddressText.txt
      return 0
    fi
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

# Starts the update file server: a throw-away certificate for 127.0.0.1 made
# by openssl in DATA_DIR/update-tls, and DATA_DIR/update-files served over
# HTTPS (a small stand-in package is put there). Sets UPDATE_PID, UPDATE_URL
# (the package's address, for the stand-in's --update-url) and UPDATE_CA (the
# certificate, for the client's --ca-file). Fails when openssl or python3 is
# missing.
#   start_update_server DATA_DIR
start_update_server() {
  local data=$1 support
  support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/support" && pwd)
  command -v openssl >/dev/null && command -v python3 >/dev/null || {
    echo "the update server needs openssl and python3" >&2; return 1
  }
  mkdir -p "$data/update-tls" "$data/update-files"
  chmod 700 "$data/update-tls"
  sh "$support/make_cert.sh" "$data/update-tls/key.pem" "$data/update-tls/cert.pem" || {
    echo "openssl could not make a certificate" >&2; return 1
  }
  printf 'aerolark stand-in update package\n' >"$data/update-files/aerolark-update.apk"
  python3 "$support/https_server.py" "$data/update-tls/cert.pem" "$data/update-tls/key.pem" \
    "$data/update-files" >"$data/update.out" 2>"$data/update.log" &
  UPDATE_PID=$!
  UPDATE_CA=$data/update-tls/cert.pem
  UPDATE_URL=
  local _ port
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^PORTS \([0-9]*\) .*$/\1/p' "$data/update.out")
    if [ -n "$port" ]; then
      UPDATE_URL=https://127.0.0.1:$port/aerolark-update.apk
      return 0
    fi
    kill -0 "$UPDATE_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the update server did not start; see $data/update.log" >&2
  return 1
}

stop_update_server() {
  [ -n "${UPDATE_PID:-}" ] || return 0
  kill "$UPDATE_PID" 2>/dev/null || true
  wait "$UPDATE_PID" 2>/dev/null || true
}
