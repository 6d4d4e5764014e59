#!/bin/sh
# ownscreen.sh <width>x<height> <program> [arguments...]
# Runs a GUI test program on an Xvfb screen of its own of that size (the
# shared test display is smaller than the largest frames some tests size),
# so it holds no lock on the shared display either. Xvfb picks a free display
# number itself (-displayfd); the program's exit status is the script's.
set -eu
size=$1
shift
fifo=$(mktemp -u "${TMPDIR:-/tmp}/ownscreen.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
trap 'exit 143' TERM INT
read -r display <"$fifo"
rm -f "$fifo"
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
