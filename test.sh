#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test program whole, side by side (ctest
# in build/test runs them a test a process, for picking single tests); runs the test programs whose
# code writes numbers and dates once more under a German locale; runs the tests that judge what a
# window manager does (frames, activation, stacking) on desktops of their own (Xvfb with openbox)
# at 100 % on 1280x720 and at 150 % on 1366x768; then builds every test program
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer and runs them all, side by
# side, as an unprivileged user when started as root (the permission tests skip as root). Each run
# says how many tests it skipped and why; a reason tools/skips.txt does not accept fails it. Both
# builds treat warnings as errors. Each run ends with its tests' tally, and the whole with the sum.
set -euo pipefail
cd "$(dirname "$0")"
./tools/deps.sh
jobs="$(nproc)"

# One test program per folder of tests/ that holds tests (as CMakeLists.txt makes them).
programs=()
for d in tests/*/ tests/*/*/; do
  d="${d%/}"
  [ "$d" = tests/common ] && continue
  compgen -G "$d/*.cpp" >/dev/null && programs+=("test_$(echo "${d#tests/}" | tr / _)")
done
localeSensitive=(test_platform_db test_platform_ui test_core test_songlist test_editor test_player
                 test_categories test_reports)
# The tests of windows on a real desktop: every window's texts, colours and Tab order, and the
# tests of where windows stand, which one is active and which is in front. Offscreen there are no
# frames, no activation and no stacking, so these can only show their faults here.
windowTests=(test_app
             'test_platform_ui:FormsTest.Centres*:FormsTest.EveryWindow*:FormsTest.AModalDialogIsTied*:FormsTest.AWindowMovedRight*:FormsTest.AWindowShownOverAJob*'
             'test_pictures:ViewerTest.ThePicturesButtonKeeps*:ViewerTest.MaximisingBesideTheShownViewer*'
             'test_player:PlayerOverMainWindowTest.TheNoSoundOutputBox*')

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
chmod 755 "$logs"
for run in normal german sanitized; do
  : >"$logs/$run.skips"
  chmod 666 "$logs/$run.skips"
done
export ORVALIS_TALLY_LOG="$logs/tally"
: >"$ORVALIS_TALLY_LOG"
user="$(id -u)"
[ "$user" -eq 0 ] && as=root || as=unprivileged
failed=0

echo "== The layout of every source file (clang-format 14)"
./tools/check-format.sh || failed=1

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_BUILD_TESTS=ON \
      -DORVALIS_WERROR=ON >/dev/null
cmake --build build/test -j"$jobs"
echo "== Every test program"
ORVALIS_SKIP_LOG="$logs/normal.skips" ./tools/run-programs.sh build/test "${programs[@]}" || failed=1

echo "== The locale-sensitive test programs under de_DE.UTF-8"
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 ORVALIS_SKIP_LOG="$logs/german.skips" \
  ./tools/run-programs.sh build/test "${localeSensitive[@]}" || failed=1

echo "== The window tests on desktops with a window manager, at 100 % and at 150 %"
ORVALIS_SKIP_LOG="$logs/normal.skips" \
  ./tools/run-programs.sh --desktop 1280x720 1 build/test "${windowTests[@]}" || failed=1
ORVALIS_SKIP_LOG="$logs/normal.skips" \
  ./tools/run-programs.sh --desktop 1366x768 1.5 build/test "${windowTests[@]}" || failed=1

echo "== Every test program under the sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_BUILD_TESTS=ON \
      -DORVALIS_SANITIZE=ON -DORVALIS_WERROR=ON >/dev/null
cmake --build build/asan -j"$jobs" --target "${programs[@]}"
sanitizedAs="$as"
unprivileged=()
if [ "$user" -eq 0 ]; then
  sanitizedAs=unprivileged
  unprivileged=(--as-test-user)
  echo "(as the unprivileged user orvalis-tests)"
fi
ORVALIS_SKIP_LOG="$logs/sanitized.skips" \
  ./tools/run-programs.sh "${unprivileged[@]}" build/asan "${programs[@]}" || failed=1

echo "== Skipped tests"
./tools/check-skips.sh "$as" "The run as $as" "$logs/normal.skips" || failed=1
./tools/check-skips.sh "$as" "The run under de_DE.UTF-8" "$logs/german.skips" || failed=1
./tools/check-skips.sh "$sanitizedAs" "The sanitized run as $sanitizedAs" "$logs/sanitized.skips" || failed=1

echo "== Every run together"
awk '{ p += $1; f += $2; s += $3 } END { printf "%d passed, %d failed, %d skipped\n", p, f, s }' "$ORVALIS_TALLY_LOG"
exit "$failed"
