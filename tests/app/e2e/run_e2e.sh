#!/usr/bin/env bash
# The desktop end-to-end test in an X server and a D-Bus session of its own:
#   run_e2e.sh JUHUOCANG SAMPLE_MARKET [CASE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1 market=$2
shift 2
# The system's Python: pyatspi and Xlib come from Debian packages.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 "$here/desktop_e2e.py" --app "$app" --market "$market" "$@"
