#!/usr/bin/env bash
# Starts the program. Without a display it runs on a virtual one, saves a
# screenshot once the window has drawn, says where it is and stops.
set -euo pipefail
prog="$1"; shift || true
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$prog" "$@"
fi
out="$(pwd)/build/screenshot.png"
disp=":$((90 + RANDOM % 100))"
Xvfb "$disp" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$disp xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$disp "$prog" "$@" &
app=$!
sleep "${TSR_SCREENSHOT_DELAY:-4}"
if kill -0 $app 2>/dev/null; then
  DISPLAY=$disp import -window root "$out"
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  echo "The program ran on a virtual display; screenshot: $out"
else
  wait $app; rc=$?
  DISPLAY=$disp import -window root "$out" 2>/dev/null || true
  echo "The program ended (exit code $rc) before the screenshot; screenshot of the display: $out"
fi
