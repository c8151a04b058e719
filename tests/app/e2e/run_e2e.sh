#!/usr/bin/env bash
# The desktop end-to-end test in an X server and a D-Bus session of its own:
#   run_e2e.sh JUHUOCANG SAMPLE_MARKET [CASE...]
# Ends by itself after JHC_E2E_LIMIT seconds (280 by default, under ctest's
# 300): ctest's own time-out kills without a word, and a killed X server
# leaves its lock and socket files behind. On that limit and on TERM, INT or
# HUP everything it started is ended and its X files and work folder go.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1 market=$2
shift 2
# Other programs on this machine start X servers too: a display number is
# taken from a random place instead of xvfb-run's first free one, which two
# starts at the same moment would share.
display=""
for _ in $(seq 1 50); do
  n=$((200 + RANDOM % 3000))
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "run_e2e: no free X display number" >&2; exit 1; }
work=$(mktemp -d /tmp/jhc-e2e-XXXXXX)
group="" sleeper=""

clean_up() {
  if [ -n "$group" ]; then
    kill -TERM -- "-$group" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
  rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  rm -rf "$work"
}
ended_by() {
  trap - TERM INT HUP
  echo "run_e2e: $1: ending the test and removing its X server's files and $work" >&2
  [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null || true
  clean_up
  exit 124
}
trap 'ended_by "SIGTERM"' TERM
trap 'ended_by "SIGINT"' INT
trap 'ended_by "SIGHUP"' HUP

# The system's Python: pyatspi and Xlib come from Debian packages.
# -noreset: the server would reset when its last client leaves (the display
# check, a case's program), and a program connecting meanwhile fails.
# setsid: one process group to end at once, whatever it started.
setsid xvfb-run -n "$display" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  dbus-run-session -- /usr/bin/python3 "$here/desktop_e2e.py" --app "$app" --market "$market" --work "$work" "$@" &
group=$!
limit=${JHC_E2E_LIMIT:-280}
sleep "$limit" &
sleeper=$!
code=0
ended=""
wait -n -p ended "$group" "$sleeper" || code=$?
[ "$ended" = "$group" ] || ended_by "still running after the ${limit} s limit"
kill "$sleeper" 2>/dev/null || true
trap - TERM INT HUP
# A failed case keeps its folder for a look (the test printed where).
[ "$code" -eq 0 ] && rm -rf "$work"
exit "$code"
