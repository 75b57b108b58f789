#!/usr/bin/env bash
# Starts the program. Without a display it runs on a virtual one, saves a
# screenshot once the window has drawn, says where it is and stops.
set -euo pipefail
prog="$1"; shift || true
if [ -z "${TSR_RUN_ON_VIRTUAL_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$prog" "$@"
fi

out="$(pwd)/build/screenshot.png"
mkdir -p "$(dirname "$out")"
# A display of our own, on a number the server picks itself, so that two
# starts at once never meet on one display.
if [ -z "${TSR_RUN_ON_VIRTUAL_DISPLAY:-}" ]; then
  TSR_RUN_ON_VIRTUAL_DISPLAY=1 exec bash "$(dirname "$0")/with-display.sh" bash "$0" "$prog" "$@"
fi

app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
}
trap cleanup EXIT

"$prog" "$@" &
app=$!

# The window shows, then the screen stops changing: by then it has drawn.
shown=""
for _ in $(seq 150); do
  kill -0 "$app" 2>/dev/null || break
  if xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; then shown=1; break; fi
  sleep 0.1
done
if [ -n "$shown" ]; then
  prev=""
  for _ in $(seq 50); do
    cur="$(import -silent -window root rgb:- 2>/dev/null | md5sum)"
    [ "$cur" = "$prev" ] && break
    prev="$cur"
    sleep 0.2
  done
fi

if kill -0 "$app" 2>/dev/null; then
  import -silent -window root "$out"
  echo "The program ran on a virtual display; screenshot: $out"
else
  rc=0; wait "$app" || rc=$?
  app=""
  import -silent -window root "$out" 2>/dev/null || true
  echo "The program ended (exit code $rc) before it showed a window; screenshot of the display: $out"
  exit 1
fi
