#!/bin/sh
# Runs a Windows program of the build under Wine, quietly: wine-run.sh PROGRAM.exe ARGS...
# WINEPREFIX names the build's own prefix; it is made on first use.
#
# The first program of a Wine session starts Wine's service processes, and they inherit its
# standard handles. Started by a test, they would hold the test's output pipe open for as
# long as the session lives, and ctest (or a $(...) in a script) would wait for them. So the
# session is opened here by wineboot with nothing attached, and kept for a while after its
# last program, so that the programs of one test run share it.
set -e
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
export WINEPREFIX
export WINEDEBUG=-all
linger_seconds=20
(
    flock 9
    if [ ! -d "$WINEPREFIX" ]; then
        wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
    fi
    # Status 0: no session was running and this one is new, so bring up its services.
    if wineserver -p"$linger_seconds" </dev/null >/dev/null 2>&1 9>&-; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
