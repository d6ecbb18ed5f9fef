#!/usr/bin/env bash
# Runs one of the two README commands the way a newcomer would: on a clean
# Debian 12 root file system that has nothing but git, made with debootstrap
# from the package mirror, in a chroot. The repository is cloned into it from
# this one (its committed state), so nothing of this machine's builds or
# caches leaks in.
#
#   sudo scripts/fresh-machine.sh DIR [test|run|nonroot|packages]
#
# DIR is made if missing and may be reused: the clone is fresh every time.
# "run" builds and starts the game under a private Xvfb, enters a game against
# the bots and saves screenshots as DIR/run.png (the name screen) and
# DIR/run-game.png; "nonroot" shows what a user without root and without sudo
# is told; "packages" installs the two Debian packages of build/package (made
# with `cmake --workflow --preset package` beforehand, on this machine) with
# apt-get, starts the server as its service would, plays the installed game
# against it under Xvfb and saves DIR/packages-game.png.
set -euo pipefail
root=${1:?usage: fresh-machine.sh DIR [test|run|nonroot|packages]}
what=${2:-test}
repo=$(cd "$(dirname "$0")/.." && pwd)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: debootstrap and chroot need root" >&2
  exit 1
fi
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap

if [ ! -x "$root/usr/bin/git" ]; then
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror"
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() {
  mkdir -p "$root$2"
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}
bind proc /proc -t proc
bind sysfs /sys -t sysfs
bind /dev /dev --bind
bind devpts /dev/pts -t devpts
bind tmpfs /dev/shm -t tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Every installed Debian has an /etc/hosts that names localhost (the
# installer writes it); a debootstrapped root has none, and then "localhost"
# resolves nowhere. The tests that listen on localhost need it.
[ -f "$root/etc/hosts" ] ||
  printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

# The clone comes from a bare copy of the committed history only.
rm -rf "$root/src.git"
git clone -q --bare "$repo" "$root/src.git"

case "$what" in
  test)
    chroot "$root" /bin/sh -c 'rm -rf /root/kolta && git clone -q /src.git /root/kolta &&
      cd /root/kolta && ./test' ;;
  run)
    # The display comes from the packages ./run installs, so they go first;
    # then ./run builds and starts the game. Once its window is up, a name
    # is typed and a game against the bots created and started, with a
    # screenshot of the name screen and one of the game; then the game closes.
    chroot "$root" /bin/bash -c 'set -e; rm -rf /root/kolta; git clone -q /src.git /root/kolta
      cd /root/kolta && ./scripts/install-deps.sh
      Xvfb :55 -screen 0 1280x800x24 -nolisten tcp & xvfb=$!
      export DISPLAY=:55 HOME=/root
      ./run & game=$!
      window=
      for _ in $(seq 3600); do
        window=$(xdotool search --name "^Kolta2D$" 2>/dev/null | head -1) && [ -n "$window" ] && break
        kill -0 $game 2>/dev/null || break
        sleep 1
      done
      sleep 5
      import -window root /root/run.png || true
      if [ -n "$window" ]; then
        xdotool type --window "$window" --delay 100 Newcomer
        xdotool key --window "$window" Return; sleep 5
        xdotool key --window "$window" c; sleep 5
        xdotool key --window "$window" s; sleep 30
        import -window root /root/run-game.png || true
      fi
      pkill -x kolta-client || true
      wait $game || true
      kill $xvfb || true'
    cp "$root/root/run.png" "$root/root/run-game.png" "$root/" 2>/dev/null || true ;;
  nonroot)
    chroot "$root" /bin/sh -c 'id newcomer >/dev/null 2>&1 || useradd -m newcomer;
      chown -R newcomer /src.git; su newcomer -c "rm -rf ~/kolta && git clone -q /src.git ~/kolta && cd ~/kolta && ./test"' ;;
  packages)
    debs=("$repo"/build/package/kolta2d_*.deb "$repo"/build/package/kolta-server_*.deb)
    for deb in "${debs[@]}"; do
      [ -f "$deb" ] || { echo "fresh-machine: no $deb; run cmake --workflow --preset package" >&2; exit 1; }
    done
    rm -rf "$root/debs" && mkdir -p "$root/debs" && cp "${debs[@]}" "$root/debs/"
    # apt-get resolves the packages' dependencies from the mirror, as a
    # player's machine would.
    chroot "$root" /bin/bash -c 'set -e; export DEBIAN_FRONTEND=noninteractive
      apt-get update -qq
      # A reused root drops what an earlier run installed: apt-get would keep
      # an installed package of the same version instead of these files.
      apt-get purge -y -qq kolta2d kolta-server >/dev/null 2>&1 || true
      apt-get install -y -qq ./debs/kolta2d_*.deb ./debs/kolta-server_*.deb
      apt-get install -y -qq --no-install-recommends xvfb xauth xdotool imagemagick x11-utils procps
      dpkg -l kolta2d kolta-server | tail -2'
    # The game is played in a network of its own, so that nothing of this
    # machine listens on its ports. There is no systemd in the root, so the
    # server is started with the unit's own command line, user and folder.
    unshare --net /bin/bash -c 'ip link set lo up && exec chroot "$0" /bin/bash -c "$1"' "$root" '
      set -e
      unit=/lib/systemd/system/kolta-server.service
      command=$(sed -n "s/^ExecStart=//p" $unit)
      user=$(sed -n "s/^User=//p" $unit)
      # A reused root starts with no saved games, as a new installation does.
      rm -rf /var/lib/kolta-server
      install -d -o "$user" -g "$user" -m 0750 /var/lib/kolta-server
      (cd /var/lib/kolta-server && exec setpriv --reuid="$user" --regid="$user" --init-groups $command) \
        >/root/server.log 2>&1 & server=$!
      for _ in $(seq 100); do grep -q "listening on" /root/server.log && break; sleep 0.1; done
      cat /root/server.log
      Xvfb :56 -screen 0 1280x800x24 -nolisten tcp & xvfb=$!
      # A user'"'"'s PATH holds /usr/games on Debian; root'"'"'s does not.
      export DISPLAY=:56 HOME=/root PATH=$PATH:/usr/games
      kolta-client >/root/client.log 2>&1 & game=$!
      window=
      for _ in $(seq 120); do
        window=$(xdotool search --name "^Kolta2D$" 2>/dev/null | head -1) && [ -n "$window" ] && break
        kill -0 $game 2>/dev/null || break
        sleep 1
      done
      failed=
      if [ -n "$window" ]; then
        sleep 3
        xdotool type --window "$window" --delay 100 Packaged
        xdotool key --window "$window" Return; sleep 5
        xdotool key --window "$window" c; sleep 5
        xdotool key --window "$window" s
        for _ in $(seq 60); do grep -q "scene: in game" /root/client.log && break; sleep 1; done
        grep -q "scene: in game" /root/client.log || failed="the installed game never entered a game"
        sleep 20
        import -window root /root/packages-game.png || failed="no screenshot of the game"
      else
        failed="the installed game opened no window"
      fi
      kill $game 2>/dev/null || true; wait $game || true
      kill -TERM $server; wait $server || true
      kill $xvfb || true
      echo "--- client"; cat /root/client.log; echo "--- server"; tail -5 /root/server.log
      ls -l /var/lib/kolta-server
      if [ -n "$failed" ]; then echo "fresh-machine: $failed" >&2; exit 1; fi'
    cp "$root/root/packages-game.png" "$root/" 2>/dev/null || true ;;
  *)
    echo "fresh-machine: unknown step $what" >&2
    exit 2 ;;
esac
