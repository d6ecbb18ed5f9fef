#!/usr/bin/env bash
# End-to-end runs of the real client against the real server: kolta-server on
# a free loopback port with a fresh data folder, kolta-client in a real window
# on the X display of $DISPLAY (Xvfb in CI), driven with xdotool and checked
# through screenshots and the files it writes.
#
#   client_e2e.sh <bin dir> <scenario>     scenario: lobby | reconnect | gamepad | fps | settings
set -euo pipefail
bin=$1 scenario=$2
work=$(mktemp -d /tmp/kolta-e2e.XXXXXX)
server_pid="" client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- client log" >&2; cat "$work/client.log" >&2 || true; exit 1; }

[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 || { echo "no X display" >&2; exit 1; }
export ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/share

free_port() {
  local p
  for p in $(shuf -i 20000-40000 -n 50); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return; fi
  done
  return 1
}
port=$(free_port)

start_server() {
  "$bin/kolta-server" --listen "127.0.0.1:$port" --data "$work/data" >>"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    curl -s -o /dev/null -I "http://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
  fail "server did not start"
}

start_client() {
  "$bin/kolta-client" -server "ws://127.0.0.1:$port/ws" >"$work/client.log" 2>&1 &
  client_pid=$!
  window=""
  # A deadline rather than a count of tries: with the frame cap lifted the
  # client keeps the X server busy and each search can take long.
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --pid "$client_pid" --name '^Kolta2D$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no client window"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" || true
  sleep 1.5
}

keys() { xdotool key --window "$window" --delay 120 "$@"; sleep 0.6; }
shot() { import -window "$window" "$work/$1.png"; echo "$work/$1.png"; }

# width_of_dark_run <png> <y> <x>: how many pixels of row y, starting at x and
# going right, belong to a block-text backing (much darker than the menu
# background (24, 28, 36)).
width_of_dark_run() {
  convert "$1" -crop "1280x1+0+$2" -depth 8 txt:- | awk -F'[(,)]' -v x0="$3" '
    NR > 1 { split($0, a, /[,:]/); x = a[1] + 0; r = $3 + 0
             if (x >= x0 && r < 14 && !stop) n++; else if (x >= x0 && n > 0) stop = 1 }
    END { print n + 0 }'
}

# longest_dark_run <png> <y>: the widest block-text backing crossing row y.
longest_dark_run() {
  convert "$1" -crop "1280x1+0+$2" -depth 8 txt:- | awk -F'[(,)]' '
    NR > 1 { r = $3 + 0; if (r < 14) { n++; if (n > best) best = n } else n = 0 }
    END { print best + 0 }'
}

# fraction_not_menu <png>: per mille of pixels that are not the menu background.
fraction_not_menu() {
  convert "$1" -resize 160x100! -depth 8 txt:- | awk -F'[(,)]' '
    NR > 1 { t++; r = $3 + 0; g = $4 + 0; b = $5 + 0
             if (!(r >= 20 && r <= 28 && g >= 24 && g <= 32 && b >= 32 && b <= 40)) n++ }
    END { print int(n * 1000 / t) }'
}

# wait_for <seconds> <what> <command...>: runs the command until it succeeds,
# failing with <what> once the deadline has passed.
wait_for() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "gave up waiting: $what"
    sleep 0.3
  done
}
# The browser's empty list, "Keine offenen Spiele …", is on screen.
browser_shown() { [ "$(width_of_dark_run "$(shot poll)" 108 34)" -gt 300 ]; }
# The land covers the screen: the game is running.
in_game() { [ "$(fraction_not_menu "$(shot poll)")" -gt 900 ]; }
# row_selected <i>: row i of the in-game menu or the settings is selected.
# The rows are 320 × 34 pixels from (480, 300) on a 40-pixel pitch; at their
# left edge, clear of text, a selected row is blue and the others are dark.
row_selected() {
  local b
  b=$(convert "$(shot poll)" -crop "1x1+490+$((303 + 40 * $1))" -depth 8 txt:- |
    awk -F'[(,)]' 'NR == 2 { print $5 + 0 }')
  [ "${b:-0}" -gt 100 ]
}
# settings_has <text>: the settings file holds the text.
settings_has() { grep -q "$1" "$XDG_CONFIG_HOME/kolta2d/client.json" 2>/dev/null; }

expect_width() {  # <png> <y> <x> <want> <what>
  local got; got=$(width_of_dark_run "$1" "$2" "$3")
  [ "$got" -eq "$4" ] || fail "$5: backing $got px wide, want $4"
}

case $scenario in
  lobby)
    start_server
    start_client
    xdotool type --window "$window" --delay 100 "Anna"
    keys Return
    sleep 2
    # "Keine offenen Spiele. [C] erstellt eins (solo gegen Bots)." is 58
    # characters: a backing of 58 × 6 + 12 px at (34, 104).
    expect_width "$(shot browser_de)" 108 34 360 "German empty list"
    keys Tab
    # "No open games. Press C to create one (solo vs bots)." is 52 characters.
    expect_width "$(shot browser_en)" 108 34 324 "English empty list"
    keys c
    sleep 1.5
    keys s
    sleep 4
    land=$(fraction_not_menu "$(shot ingame)")
    [ "$land" -gt 900 ] || fail "in game the land covers only $land per mille"
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    grep -q '"name": "Anna"' "$cfg" || fail "settings file lacks the name: $(cat "$cfg")"
    grep -q '"language": "en"' "$cfg" || fail "settings file lacks the language: $(cat "$cfg")"
    ;;
  reconnect)
    start_server
    start_client
    xdotool type --window "$window" --delay 100 "Bo"
    keys Return
    sleep 2
    keys c
    sleep 1.5
    keys s
    sleep 4
    kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""
    sleep 2
    s=$(shot lost)
    # The centred message's three lines start at y = 400 − 24; its widest line
    # is at least "Enter drücken, um zum Startbildschirm zurückzukehren.".
    w=$(longest_dark_run "$s" 373)
    [ "$w" -ge $((53 * 6 + 12)) ] || fail "error screen: backing $w px wide"
    keys Return
    start_server
    keys Return
    sleep 3
    # The saved game is listed: "Offene Spiele:" and one row, two lines high.
    s=$(shot relisted)
    rows=$(convert "$s" -crop "1x200+38+90" -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 && $3 + 0 < 14 { n++ } END { print n + 0 }')
    [ "$rows" -eq $((2 * 16 + 12)) ] || fail "browser shows a backing $rows px high, want 44 (one game)"
    ;;
  gamepad)
    start_server
    # Two steps up from OK reach "C"; A types it; two steps down and A confirm.
    export KOLTA_TEST_GAMEPAD="up,up,a,down,down,a"
    start_client
    sleep 3.5
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    grep -q '"name": "C"' "$cfg" || fail "the gamepad did not enter the name: $(cat "$cfg")"
    # The browser is shown: its header block at (14, 10).
    w=$(width_of_dark_run "$(shot pad_browser)" 14 14)
    [ "$w" -gt 300 ] || fail "browser header not shown (backing $w px)"
    ;;
  fps)
    # The frame rate a player gets in game, measured by the framework over
    # 20 seconds at 1280 × 800. The cap of 120 lies far above what the world
    # frame reaches on software GL, so the figure is the uncapped in-game
    # rate; with no cap at all the menus ran at hundreds of frames per second
    # and kept Xvfb too busy to answer xdotool.
    start_server
    export KOLTA_LOG_RATES=5 KOLTA_MAX_FPS=120
    start_client
    xdotool type --window "$window" --delay 100 "Fps"
    keys Return
    sleep 2
    keys c
    sleep 1.5
    keys s
    sleep 21
    line=$(grep 'frames per second' "$work/client.log" | tail -1)
    [ -n "$line" ] || fail "no frame rate in the log"
    echo "in game at 1280x800: ${line#*platform: }"
    ;;
  settings)
    # The in-game menu opens with Escape; its settings switch the weather and
    # the detail level, which must reach the settings file at once.
    start_server
    start_client
    xdotool type --window "$window" --delay 100 "Ida"
    keys Return
    wait_for 20 "the game browser" browser_shown
    # C creates a game and S starts it once the waiting room is up; S again
    # until the game runs, since the room may come later than the key.
    keys c
    deadline=$((SECONDS + 40))
    until in_game; do
      [ "$SECONDS" -lt "$deadline" ] || fail "the game did not start"
      keys s
    done
    # One key at a time, each waited for: keys that reach the client within
    # one frame would count as one press.
    keys Escape
    wait_for 10 "the menu" row_selected 0
    shot menu >/dev/null
    keys Down
    wait_for 10 "the menu's second row" row_selected 1
    keys Down
    wait_for 10 "the menu's settings row" row_selected 2
    keys Return
    wait_for 10 "the settings" row_selected 0
    shot settings_before >/dev/null
    keys Down
    wait_for 10 "the weather row" row_selected 1
    keys Return
    wait_for 10 "weather off in the settings file" settings_has '"weatherOff": true'
    keys Down
    wait_for 10 "the detail row" row_selected 2
    keys Return
    wait_for 10 "reduced detail in the settings file" settings_has '"reducedFx": true'
    shot settings_after >/dev/null
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    grep -q '"name": "Ida"' "$cfg" || fail "the whole record was not written: $(cat "$cfg")"
    # The grid is not saved: switching it on writes nothing.
    before=$(cat "$cfg")
    keys Down
    wait_for 10 "the grid row" row_selected 3
    keys Return
    # Escape goes back to the menu, on its settings row, after the grid's Return.
    keys Escape
    wait_for 10 "the menu again" row_selected 2
    [ "$(cat "$cfg")" = "$before" ] || fail "the grid was saved: $(cat "$cfg")"
    if [ -n "${E2E_SHOTS:-}" ]; then cp "$work"/menu.png "$work"/settings_*.png "$E2E_SHOTS"/; fi
    ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "PASS $scenario"
