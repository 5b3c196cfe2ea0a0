#!/usr/bin/env bash
# Points the installation file beside the program at the stand-in web result
# service, only while the file names no web service of its own:
#   point-at-stand-in.sh <program folder> <REST_BASE_URL> <REST_BASE_URL_V2>
# Every REST_BASE_URL and REST_BASE_URL_V2 line, read as the program reads it
# (key in any case, spaces and quotes around the value taken off), must be
# empty, as delivered, or exactly the address this command wrote there at an
# earlier run. Those it keeps in the record webservice-addresses.written
# beside the program (the program never reads it); an address not in it, a
# loopback one too, is the operator's. A file without write permission (also
# for root) is left as it is.
# Exit status 0 when the file now names the stand-in, 1 when it was left.
set -euo pipefail
BIN="$1"
URL1="$2"
URL2="$3"
RECORD="$BIN/webservice-addresses.written"

# The program takes the exact name, else the first name in another case in
# code-point order.
INI="$BIN/vrkEventSystem.ini"
[ -e "$INI" ] || INI="$(find "$BIN" -maxdepth 1 -iname vrkEventSystem.ini -print | LC_ALL=C sort | head -n 1)"
if [ -z "$INI" ]; then
  echo "Stand-in web result service at $URL1; there is no installation file vrkEventSystem.ini to point at it"
  exit 1
fi

# KEY=value for each address line of the file, as the program reads it.
addresses() {
  awk '{
    sub(/\r$/, "")
    line = $0
    if (line ~ /^[ \t]*;/) next
    at = index(line, "=")
    if (at < 2) next
    key = toupper(substr(line, 1, at - 1)); gsub(/^[ \t]+|[ \t]+$/, "", key)
    if (key != "REST_BASE_URL" && key != "REST_BASE_URL_V2") next
    value = substr(line, at + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
    if (length(value) >= 2 && (substr(value, 1, 1) == "\"" || substr(value, 1, 1) == "'\''") \
        && substr(value, length(value), 1) == substr(value, 1, 1))
      value = substr(value, 2, length(value) - 2)
    print key "=" value
  }' "$1"
}

OWN=""
while IFS= read -r line; do
  case "$line" in
    *=) ;;
    *) if [ ! -f "$RECORD" ] || ! grep -qxF -- "$line" "$RECORD"; then OWN="${OWN:+$OWN, }$line"; fi ;;
  esac
done < <(addresses "$INI")

if [ -n "$OWN" ]; then
  echo "Stand-in web result service at $URL1; the installation file $INI keeps its own addresses ($OWN)"
  exit 1
fi
if [ -z "$(find -L "$INI" -perm /222 -print)" ] || [ ! -w "$INI" ]; then
  echo "Stand-in web result service at $URL1; the installation file $INI may not be written and is left as it is"
  exit 1
fi

# The record first: should the command stop between the two, the file still
# holds addresses the record names (the ones it had, or the new ones).
{ addresses "$INI" | grep -v '=$' || true; printf 'REST_BASE_URL=%s\nREST_BASE_URL_V2=%s\n' "$URL1" "$URL2"; } \
  > "$RECORD.new"
mv -f "$RECORD.new" "$RECORD"
escape() { printf '%s' "$1" | sed -e 's/[\\|&]/\\&/g'; }
sed -i --follow-symlinks \
  -e "s|^[[:space:]]*REST_BASE_URL[[:space:]]*=[^\r]*|REST_BASE_URL=$(escape "$URL1")|I" \
  -e "s|^[[:space:]]*REST_BASE_URL_V2[[:space:]]*=[^\r]*|REST_BASE_URL_V2=$(escape "$URL2")|I" \
  "$INI"
echo "Stand-in web result service at $URL1"
