#!/usr/bin/env bash
# Checks the two Debian packages the package build made (build/package by
# default) the way a distribution would before shipping them: lintian with
# no errors or warnings, the desktop entry, the AppStream metainfo, the
# systemd unit, the shipped configuration, and the metrics page of the
# packaged server, fetched from it while it runs. Prints one line per check
# and the wall time; exits non-zero at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
started=$SECONDS

debs=("$build"/kolta2d_*.deb "$build"/kolta-server_*.deb)
for deb in "${debs[@]}"; do
  [ -f "$deb" ] || { echo "check-packages: no package $deb; run cmake --workflow --preset package" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
app_id=$(basename "$root"/usr/share/applications/*.desktop .desktop)

step() { printf 'check-packages: %-26s' "$1"; }

step "lintian"
# Infos are not counted; every warning is fixed, or overridden in the package
# with its reason. The note about running as root (CI containers) is dropped.
if ! lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.txt" 2>&1; then
  echo "failed"
  grep -v 'running with root privileges' "$work/lintian.txt"
  exit 1
fi
echo "no errors, no warnings"

step "desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
echo "ok"

step "appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { echo "failed"; cat "$work/appstream.txt"; exit 1; }
tail -1 "$work/appstream.txt"

step "systemd-analyze verify"
# The unit is checked against the packaged files (its program and manual
# page) on top of the host's standard targets, which the root lacks.
cp -a /lib/systemd/system/*.target /lib/systemd/system/*.slice "$root/lib/systemd/system/" 2>/dev/null || true
MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" kolta-server.service
echo "ok, exposure $(systemd-analyze security --offline=yes --root="$root" kolta-server.service 2>/dev/null |
  sed -n 's/.*Overall exposure level for kolta-server.service: //p')"

step "shipped configuration"
"$root/usr/games/kolta-server" --config "$root/etc/kolta-server/kolta-server.conf" --check-config >"$work/config.txt" ||
  { echo "failed"; cat "$work/config.txt"; exit 1; }
echo "reads back as $(wc -l <"$work/config.txt") options"

step "promtool check metrics"
# The packaged server on a free port with a scratch data folder; the port is
# read from the line it logs once it listens.
"$root/usr/games/kolta-server" --listen 127.0.0.1:0 --data "$work/data" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }
curl -fsS "http://127.0.0.1:$port/metrics" >"$work/metrics.txt"
promtool check metrics <"$work/metrics.txt"
echo "ok, $(grep -c '^kolta_' "$work/metrics.txt") samples"
[ "$(curl -fsS "http://127.0.0.1:$port/healthz")" = ready ] || { echo "healthz is not ready"; exit 1; }

echo "check-packages: $(dpkg-deb -c "${debs[0]}" | wc -l) and $(dpkg-deb -c "${debs[1]}" | wc -l) entries," \
  "all checks passed in $((SECONDS - started)) s"
