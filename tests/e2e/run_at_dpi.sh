#!/usr/bin/env bash
# Runs a test program under Wine as on a screen of another DPI, without touching the
# shared test prefix: the prefix is copied (hard links for the files Wine only reads,
# real copies of the registry) and the copy's HKCU\Control Panel\Desktop LogPixels, which
# Wine 8 reads when each process starts, is set. The copy has its own wineserver, so the
# program's windows, processes and registry meet nobody else's.
#   run_at_dpi.sh DPI PROGRAM.exe [ARGS...]
set -euo pipefail
dpi=$1
shift
shared=${WINEPREFIX:?the test prefix}
copy="$(dirname "$shared")/wineprefix-dpi-$dpi"
rm -rf "$copy"
cp -al "$shared" "$copy"
for file in system.reg user.reg userdef.reg; do
  [ -f "$shared/$file" ] && cp --remove-destination "$shared/$file" "$copy/$file"
done
export WINEPREFIX="$copy"
shots="$(dirname "$shared")/Testing/dpi-screenshots"
mkdir -p "$shots"
export VANTOREL_TEST_DPI="$dpi" VANTOREL_DPI_SHOTS="$shots"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$copy"
}
trap cleanup EXIT
wineserver -p
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The programs the session would have started (scripts/wine-session), with their output away.
wine cmd /c exit </dev/null >/dev/null 2>&1
status=0
wine "$@" || status=$?
exit "$status"
