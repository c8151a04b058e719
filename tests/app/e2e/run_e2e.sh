#!/usr/bin/env bash
# The desktop end-to-end test in an X server and a D-Bus session of its own:
#   run_e2e.sh JUHUOCANG SAMPLE_MARKET [CASE...]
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
# The system's Python: pyatspi and Xlib come from Debian packages.
# -noreset: the server would reset when its last client leaves (the display
# check, a case's program), and a program connecting meanwhile fails.
exec xvfb-run -n "$display" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  dbus-run-session -- /usr/bin/python3 "$here/desktop_e2e.py" --app "$app" --market "$market" "$@"
