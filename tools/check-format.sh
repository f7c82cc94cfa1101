#!/usr/bin/env bash
# Checks that every .cpp and .h under src/, tests/ and bench/ is laid out as .clang-format says,
# with clang-format 14: another major version lays the same rules out differently, so its verdict
# would differ from the one the tree was formatted with. Prints the lines that differ and fails
# when a file is off; fixes are `clang-format-14 -i <file>`.
set -euo pipefail
cd "$(dirname "$0")/.."

major() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p'; }

find_tool() {
  if command -v clang-format-14 >/dev/null; then
    echo clang-format-14
  elif command -v clang-format >/dev/null && [ "$(major clang-format)" = 14 ]; then
    echo clang-format
  fi
}

tool="$(find_tool)"
if [ -z "$tool" ] && ! command -v clang-format >/dev/null; then
  ./tools/deps.sh  # none installed: Debian 12's clang-format package is version 14
  tool="$(find_tool)"
fi
if [ -z "$tool" ]; then
  if command -v clang-format >/dev/null; then
    echo "check-format: the only clang-format here is version $(major clang-format), not 14; other versions" \
         "lay the code out differently, so the layout is not checked. Install clang-format-14." >&2
  else
    echo "check-format: no clang-format is installed and tools/deps.sh could not install it." >&2
  fi
  exit 1
fi

mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
report="$("$tool" --style=file --dry-run --Werror "${files[@]}" 2>&1)" && status=0 || status=$?
if [ "$status" -eq 0 ]; then
  echo "check-format: ${#files[@]} files laid out as .clang-format says"
  exit 0
fi
# Every line off is reported with its context; the first ones and the list of files are enough.
head -n 30 <<<"$report" >&2
off="$(sed -n 's/^\([^: ]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error:.*/\1/p' <<<"$report" | sort -u)"
echo "check-format: $(echo "$off" | grep -c .) of ${#files[@]} files differ from .clang-format (run $tool -i on them):" >&2
echo "$off" | head -n 40 | sed 's/^/  /' >&2
[ "$(echo "$off" | grep -c .)" -le 40 ] || echo "  ..." >&2
exit 1
