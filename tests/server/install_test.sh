#!/usr/bin/env bash
# cmake --install into a throwaway prefix: the programs, the units and the documentation land
# where GNUInstallDirs puts them, systemd-analyze accepts the units, and the installed server
# and look-up start from there (on loopback) and stop on SIGTERM.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/gridlark-install-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
for f in bin/gridlark-server bin/gridlark-lookup lib/systemd/system/gridlark-server.service \
         lib/systemd/system/gridlark-lookup.service share/doc/Gridlark/operations.md share/doc/Gridlark/protocol.md; do
  [[ -e $prefix/$f ]] || fail "$f was not installed"
done
[[ -x $prefix/bin/gridlark-server && -x $prefix/bin/gridlark-lookup ]] || fail "the programs are not executable"

# The units name the installed programs, not the build tree.
grep -q "^ExecStart=$prefix/bin/gridlark-server " "$prefix/lib/systemd/system/gridlark-server.service" ||
  fail "the server unit does not start $prefix/bin/gridlark-server"
grep -q "^ExecStart=$prefix/bin/gridlark-lookup " "$prefix/lib/systemd/system/gridlark-lookup.service" ||
  fail "the look-up unit does not start $prefix/bin/gridlark-lookup"
grep -q "^StateDirectory=gridlark-server" "$prefix/lib/systemd/system/gridlark-server.service" || fail "no StateDirectory="

if ! systemd-analyze verify --man=no "$prefix"/lib/systemd/system/*.service >"$work/verify.log" 2>&1; then
  cat "$work/verify.log"
  fail "systemd-analyze verify"
fi
# verify reports some mistakes only as messages.
if grep -v "^$" "$work/verify.log" | grep -q .; then
  cat "$work/verify.log"
  fail "systemd-analyze verify had something to say"
fi

"$prefix/bin/gridlark-server" --version | grep -q "^gridlark-server [0-9]" || fail "gridlark-server --version"
"$prefix/bin/gridlark-lookup" --version | grep -q "^gridlark-lookup [0-9]" || fail "gridlark-lookup --version"

# Started as a service would start them, with the state folder systemd gives.
mkdir -p "$work/state"
STATE_DIRECTORY=$work/state "$prefix/bin/gridlark-server" --port 0 2>"$work/server.log" &
pids+=($!)
server=$!
"$prefix/bin/gridlark-lookup" --cluster redis://127.0.0.1:1 --port 0 2>"$work/lookup.log" &
pids+=($!)
lookup=$!

wait_for() {  # FILE TEXT PID: until FILE holds TEXT, while PID lives, at most 20 s
  local deadline=$((SECONDS + 20))
  until grep -q "$2" "$1"; do
    kill -0 "$3" 2>/dev/null || { cat "$1"; fail "the program ended before \"$2\""; }
    ((SECONDS < deadline)) || { cat "$1"; fail "no \"$2\" within 20 s"; }
    sleep 0.05  # a poll of the log, not an order of events
  done
}
wait_for "$work/server.log" "listening on 127.0.0.1:" "$server"
wait_for "$work/lookup.log" "listening on 127.0.0.1:" "$lookup"
[[ -f $work/state/accounts.db ]] || fail "the accounts are not in \$STATE_DIRECTORY"
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/lookup.log" | head -1)
# Nothing answers on Redis's side: the look-up says so instead of hanging.
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/?api=k&geo=1000x2")
[[ $code == 503 ]] || fail "the look-up answered $code without Redis"

for p in "$server" "$lookup"; do
  kill -TERM "$p"
  wait "$p" || fail "program $p stopped with status $?"
done
pids=()
echo "installed, verified and started from $prefix"
