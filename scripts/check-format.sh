#!/usr/bin/env bash
# Lists the C++ files that clang-format would change and fails when there is one,
# so that the format is kept by the tool and not by review.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h')
else
  mapfile -t files < <(find app bench editctrl fuzz outline platform tests -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
# One clang-format run over every file; its complaints name the files.
mapfile -t bad < <(clang-format --dry-run "${files[@]}" 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "These files are not formatted; run: clang-format -i ${bad[*]}" >&2
  exit 1
fi
