#!/usr/bin/env bash
# lzwpack as a process: standard input and output, exit codes, and messages on standard error.
# Usage: cli_test.sh PATH/TO/lzwpack | cli_test.sh --wine PATH/TO/lzwpack.exe
# Under Wine all runs share one prefix, a copy of $WINE_TEMPLATE_PREFIX when there is one.
set -uo pipefail
wine_mode=false
if [ "$1" == "--wine" ]; then
  wine_mode=true
  shift
fi
tool=$1
work=$(mktemp -d)
if $wine_mode; then
  export WINEPREFIX=$work/.wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
  "$(dirname "$0")/../../../scripts/wine-prefix" "$WINEPREFIX" || exit 1
  lzw() { wine "$tool" "$@"; }
else
  trap 'rm -rf "$work"' EXIT
  lzw() { "$tool" "$@"; }
fi
failures=0
passes=0

check() {  # check NAME EXPECTED ACTUAL (carriage returns of Windows text output dropped)
  if [ "$2" == "${3//$'\r'/}" ]; then
    passes=$((passes + 1))
  else
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

head -c 300000 "$tool" >"$work/plain"

# Pipes both ways give the same bytes as files.
lzw compress "$work/plain" "$work/packed"
check "compress file" 0 $?
lzw compress - - <"$work/plain" >"$work/piped"
check "compress pipe" 0 $?
cmp -s "$work/packed" "$work/piped"
check "pipe output equals file output" 0 $?
lzw expand - - <"$work/packed" >"$work/back"
check "expand pipe" 0 $?
cmp -s "$work/plain" "$work/back"
check "round trip through pipes" 0 $?
check "verify from standard input" "standard input: sound" \
  "$(lzw verify - <"$work/packed" | cut -d, -f1)"

# Help on every command, on standard output, exit 0.
for command in "" compress expand verify info; do
  # shellcheck disable=SC2086
  lzw $command --help >"$work/help" 2>&1
  check "help $command" "0 Usage:" "$? $(grep -o '^Usage:' "$work/help")"
done

# Usage errors: 2.
lzw 2>/dev/null
check "no command" 2 $?
lzw compress onlyone 2>/dev/null
check "missing operand" 2 $?
lzw bogus a b 2>"$work/err"
check "unknown command" "2 lzwpack: unknown command 'bogus'; the commands are compress, expand, verify, info, wrap" \
  "$? $(head -n 1 "$work/err")"

# Damaged input: 1, the message names the file and the offset, nothing on standard output.
head -c 1000 "$work/packed" >"$work/cut"
lzw expand "$work/cut" - >"$work/partial-stdout" 2>"$work/err"
check "expand cut exit" 1 $?
check "expand cut message" "lzwpack: $work/cut: damaged or truncated: byte offset 1000: the data ends before END_OF_STREAM" "$(cat "$work/err")"
lzw verify "$work/cut" >/dev/null 2>"$work/err"
check "verify cut exit" 1 $?
check "verify cut message" "lzwpack: $work/cut: byte offset 1000: the data ends before END_OF_STREAM" "$(cat "$work/err")"

# Input and output errors: 3.
lzw info "$work/missing" 2>"$work/err"
check "missing input exit" 3 $?
check "missing input message" "lzwpack: $work/missing: cannot open: No such file or directory" "$(cat "$work/err")"
lzw compress "$work" "$work/x" 2>"$work/err"
check "folder as input exit" 3 $?
if ! $wine_mode; then  # Windows will not open a folder at all
  check "folder as input message" "lzwpack: $work: read error: Is a directory" "$(cat "$work/err")"
fi
check "no output left behind" "" "$(ls "$work" | grep -E '^x|tmp$')"
for command in verify info; do
  lzw $command "$work/packed" >/dev/full 2>"$work/err"
  check "$command into a full device" "3 lzwpack: standard output: write error: the report could not be written" \
    "$? $(cat "$work/err")"
done

if ! $wine_mode; then
  # Output from standard input gets a new file's permissions: 0666 less the umask.
  (umask 027 && lzw compress - "$work/from-stdin" <"$work/plain")
  check "permissions from standard input" 640 "$(stat -c %a "$work/from-stdin")"

  # Each signal that ends a compress removes its temporary file; the output never appears. The
  # input is a pipe held open, so the tool is surely in the middle of its work.
  mkfifo "$work/feed"
  for signal in INT TERM HUP; do
    env --default-signal=INT,TERM,HUP "$tool" compress - "$work/interrupted" <"$work/feed" &
    pid=$!
    exec 3>"$work/feed"
    for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$work/plain" >&3; done
    for _ in $(seq 100); do
      [ -n "$(find "$work" -name '.lzwpack-*' -size +100k)" ] && break
      sleep 0.05
    done
    check "$signal: temporary file written" 1 "$(find "$work" -name '.lzwpack-*' | wc -l)"
    kill -s "$signal" "$pid"
    wait "$pid" 2>/dev/null
    status=$?
    exec 3>&-
    check "$signal: exit status" "$((128 + $(kill -l "$signal")))" "$status"
    check "$signal: nothing left" "" "$(find "$work" -name '.lzwpack-*' -o -name 'interrupted')"
  done
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
