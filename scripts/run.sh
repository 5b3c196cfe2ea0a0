#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from build/bin,
# where the build placed its INI files and the default embedded database.
# The stand-in web result service (demo account, temporary codes DEMO-1234 and
# DEMO-5678) runs on loopback beside it for the session and stops with it; set
# SORVEX_NO_WEBSERVICE=1 to start without it. The installation file is pointed
# at the stand-in only while it names no web service of its own.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SORVEX_BUILD_DIR:-$ROOT/build}"
BIN="$BUILD/bin"
"$ROOT/scripts/build.sh" sorvex sorvex-webservice eventdb

if [ -z "${SORVEX_NO_WEBSERVICE:-}" ] && [ -x "$BIN/sorvex-webservice" ]; then
  OUT="$BIN/webservice.out"
  : > "$OUT"
  "$BIN/sorvex-webservice" --port "${SORVEX_WEB_PORT:-0}" --cert-out "$BIN/webservice-cert.pem" \
      --demo "$ROOT/tools/webservice/demo-account.json" > "$OUT" 2>&1 &
  SERVICE=$!
  trap 'kill $SERVICE 2>/dev/null || true' EXIT
  for _ in $(seq 100); do grep -q '^SORVEX_CA_FILE=' "$OUT" && break; sleep 0.1; done
  URL1="$(sed -n 's/^REST_BASE_URL=//p' "$OUT")"
  URL2="$(sed -n 's/^REST_BASE_URL_V2=//p' "$OUT")"
  # The installation file is the operator's: it is pointed at the stand-in
  # only while it names no web service of its own (scripts/point-at-stand-in.sh).
  if [ -z "$URL1" ]; then
    echo "The stand-in web result service did not start:" >&2
    cat "$OUT" >&2
  elif "$ROOT/scripts/point-at-stand-in.sh" "$BIN" "$URL1" "$URL2"; then
    export SORVEX_CA_FILE="$(sed -n 's/^SORVEX_CA_FILE=//p' "$OUT")"
  fi
fi

"$BIN/sorvex"
