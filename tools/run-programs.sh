#!/usr/bin/env bash
# Runs test programs whole, offscreen and side by side, and fails when one fails. In a sanitizer
# build a memory fault, an undefined behaviour or a leak stops the program and fails it too; a
# program still running after 15 minutes has hung and is stopped and failed. A program that stops
# with status 75 (EX_TEMPFAIL) says a library it drives hung outside this code; it runs once more,
# and fails if it does not pass then.
# Usage: run-programs.sh [--as-test-user] [--desktop <width>x<height> <scale>] <build dir> <program>...
#   --as-test-user  run them as the unprivileged user of tools/as-test-user.sh
#   --desktop       run each on a desktop of its own (tools/desktop.sh: Xvfb with a window
#                   manager) of that size, its windows real ones at that scale, instead of offscreen
#   <program> may be "<program>:<gtest filter>" to run only those tests of it.
# It ends with the tests' own tally, "N passed, N failed, N skipped", taken from the report each
# program writes, naming any program that left no report (it crashed or hung) or that failed
# outside its tests (a leak found at its exit, say).
# ORVALIS_SKIP_LOG, when set, names the file the programs append their skipped tests to.
# ORVALIS_TALLY_LOG, when set, names the file the run appends its three counts to, on one line.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix=()
if [ "${1:-}" = "--as-test-user" ]; then
  prefix=("$here/as-test-user.sh")
  shift
fi
desktop=()
if [ "${1:-}" = "--desktop" ]; then
  desktop=("$here/desktop.sh" "$2" env ORVALIS_TEST_PLATFORM=xcb QT_SCALE_FACTOR="$3")
  shift 3
fi
dir="$(cd "$1" && pwd)"
shift
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
chmod 755 "$logs" # the unprivileged user writes its reports here
logOf() { echo "$logs/$(echo "$1" | tr -c 'A-Za-z0-9_.\n' '_').log"; }
reportOf() { local log; log="$(logOf "$1")"; echo "${log%.log}.json"; }
start() {
  local program="${1%%:*}" filter=() report
  [ "$program" != "$1" ] && filter=(--gtest_filter="${1#*:}")
  # Made empty beforehand, writable by any user: a program that dies leaves it empty.
  report="$(reportOf "$1")"
  : >"$report"
  chmod 666 "$report"
  timeout --kill-after=10 900 "${desktop[@]}" "${prefix[@]}" "$dir/$program" --gtest_brief=1 "${filter[@]}" \
    --gtest_output="json:$report" >"$(logOf "$1")" 2>&1 &
}
# The passed, failed and skipped tests of a report. A test that recorded a failure failed, even
# when it then skipped; a test that did not run to its end (skipped, disabled) is skipped.
tallyOf() {
  jq -r '[.testsuites[].testsuite[] | ((.failures // []) | length > 0) as $failed
          | if $failed then "failed"
            elif .status == "RUN" and .result == "COMPLETED" then "passed"
            else "skipped" end]
         | "\(map(select(. == "passed")) | length) \(map(select(. == "failed")) | length) \(map(select(. == "skipped")) | length)"' "$1"
}
pids=()
for program in "$@"; do
  start "$program"
  pids+=("$!")
done
failed=0
passedTests=0 failedTests=0 skippedTests=0
notes=""
i=0
for program in "$@"; do
  status=0
  wait "${pids[$i]}" || status=$?
  if [ "$status" -eq 75 ]; then
    echo "== $program stopped, saying a library hung; running it once more:"
    { grep -v 'does not support' "$(logOf "$program")" || true; } | tail -n 3
    start "$program"
    status=0
    wait "$!" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    # timeout gives 124 when the program stopped at its signal, 137 when it had to be killed.
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "== $program hung: stopped after 15 minutes"
    else
      echo "== $program failed (exit status $status):"
    fi
    # A program that died at once may have printed nothing: the run goes on to the others.
    grep -v 'does not support' "$(logOf "$program")" || true
    failed=1
  fi
  report="$(reportOf "$program")"
  if [ -s "$report" ] && read -r p f s < <(tallyOf "$report" 2>/dev/null); then
    passedTests=$((passedTests + p)) failedTests=$((failedTests + f)) skippedTests=$((skippedTests + s))
    [ "$status" -ne 0 ] && [ "$f" -eq 0 ] && notes+="; $program failed outside its tests"
  else
    notes+="; $program stopped before writing its tally"
  fi
  i=$((i + 1))
done
[ "$failed" -eq 0 ] && echo "Passed: $*"
echo "$passedTests passed, $failedTests failed, $skippedTests skipped$notes"
if [ -n "${ORVALIS_TALLY_LOG:-}" ]; then
  echo "$passedTests $failedTests $skippedTests" >>"$ORVALIS_TALLY_LOG"
fi
exit "$failed"
