#!/bin/sh
# A throw-away certificate for 127.0.0.1 (two days, an EC key without a
# passphrase) for the local HTTPS servers of the tests and of scripts/run.
#   make_cert.sh KEY_FILE CERT_FILE
[ $# -eq 2 ] || { echo "usage: make_cert.sh KEY_FILE CERT_FILE" >&2; exit 2; }
exec openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout "$1" -out "$2" 2>/dev/null
