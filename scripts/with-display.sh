#!/usr/bin/env bash
# Gives a command a virtual display of its own, so that two GUI runs side by
# side never share a pointer, a keyboard focus or a clipboard.
#
#   with-display.sh COMMAND [ARG...]  runs the command on a new display, which
#                                     goes when the command ends
#   with-display.sh --serve           starts a display, writes the environment
#                                     a program needs to use it on standard
#                                     output (NAME=VALUE a line, an empty value
#                                     for a variable to remove, then an empty
#                                     line) and keeps it until standard input
#                                     closes, so that it goes with whoever
#                                     asked for it, however that ends
#
# The server picks a free display number itself and tells it once it takes
# connections, so that displays started at the same moment never collide;
# only holders of its cookie may connect. Keys do not repeat by themselves
# there: a key held while the machine is busy stays one key.
set -euo pipefail

serve=""
if [ "${1:-}" = "--serve" ]; then
  serve=1
elif [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...] | --serve" >&2
  exit 2
fi

dir="$(mktemp -d "${TMPDIR:-/tmp}/tsr-display.XXXXXX")"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie in its file whatever display it becomes;
# clients look theirs up by display name, which is known only later.
cookie="$(mcookie)"
: >"$dir/server"
: >"$dir/client"
xauth -q -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/ready"
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -noreset -r -screen 0 1280x800x24 \
  3>"$dir/ready" </dev/null >"$dir/log" 2>&1 &
xvfb=$!
number=""
read -r number <"$dir/ready" || true
if [ -z "$number" ]; then
  echo "with-display: the virtual display did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
xauth -q -f "$dir/client" add ":$number" . "$cookie"
# The toolkit must not look for another kind of display, or for the desktop's
# accessibility bus, which a bare display has not got.
env=("DISPLAY=:$number" "XAUTHORITY=$dir/client" "GDK_BACKEND=x11" "NO_AT_BRIDGE=1" "WAYLAND_DISPLAY=")

if [ -n "$serve" ]; then
  printf '%s\n' "${env[@]}" ""
  cat >/dev/null || true
  exit 0
fi
for e in "${env[@]}"; do
  if [ -n "${e#*=}" ]; then export "${e?}"; else unset "${e%%=*}"; fi
done
rc=0
"$@" || rc=$?
exit "$rc"
