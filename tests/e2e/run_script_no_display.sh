#!/usr/bin/env bash
# scripts/run.sh without a display says so at once, before installing or
# building anything, and suggests nothing that would run the game unseen.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

# A copy of the script alone: were it to go on, it would find no project to build.
mkdir -p "$work/tree/scripts"
cp "$LF_SOURCE_DIR/scripts/run.sh" "$work/tree/scripts/"
printf '#!/usr/bin/env bash\necho install-deps ran "$@"\n' >"$work/tree/scripts/install-deps.sh"

status=0
env -u DISPLAY timeout 30 bash "$work/tree/scripts/run.sh" >"$out" 2>"$err" || status=$?
[ "$status" -eq 1 ] || fail "run.sh without a display ended with status $status"
grep -q "needs an X display" "$err" || fail "run.sh did not say it needs a display"
! grep -qi "xvfb" "$err" "$out" || fail "run.sh suggests a virtual display, where the game would run unseen"
! grep -q "install-deps ran" "$out" || fail "run.sh installed packages before checking for a display"
[ ! -e "$work/tree/build" ] || fail "run.sh started a build before checking for a display"
echo "run_script_no_display: ok"
