#!/usr/bin/env bash
# End-to-end runs of the real client against the real server: kolta-server on
# a free loopback port with a fresh data folder, kolta-client in a real window
# on the X display of $DISPLAY (Xvfb in CI), driven with xdotool and checked
# through screenshots and the files it writes.
#
#   client_e2e.sh <bin dir> <scenario>     scenario: lobby | reconnect | gamepad | fps | play | settings | trade | result
set -euo pipefail
bin=$1 scenario=$2
work=$(mktemp -d /tmp/kolta-e2e.XXXXXX)
server_pid="" client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  # KOLTA_E2E_SHOTS names a folder that keeps the screenshots for a look.
  [ -n "${KOLTA_E2E_SHOTS:-}" ] && cp "$work"/*.png "$KOLTA_E2E_SHOTS"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- client log" >&2; cat "$work/client.log" >&2 || true; exit 1; }

# wait_until <seconds> <what> <command…>: runs the command until it succeeds,
# a short nap between tries; past the deadline the run fails with <what> and
# whatever the command last put into $seen. The client reaches each state
# when its frames and the network let it, which on a busy machine can take
# many times longer than usual, so every step waits for the state it needs
# rather than for a guess at how long that takes.
seen=""
wait_until() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  seen=""
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what${seen:+ (last seen: $seen)}"
    sleep 0.2
  done
}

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
  # A fixed seed: the same map every run, so the in-game run always finds
  # the ground it needs.
  "$bin/kolta-server" --listen "127.0.0.1:$port" --data "$work/data" --seed 7 \
    >>"$work/server.log" 2>&1 &
  server_pid=$!
  wait_until 30 "server did not start" curl -s -o /dev/null -I "http://127.0.0.1:$port/"
}

start_client() {
  "$bin/kolta-client" -server "ws://127.0.0.1:$port/ws" >"$work/client.log" 2>&1 &
  client_pid=$!
  window=""
  # A deadline rather than a count of tries: with the frame cap lifted the
  # client keeps the X server busy and each search can take long, and on a
  # busy shared machine the first window can take more than half a minute.
  local deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --pid "$client_pid" --name '^Kolta2D$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no client window"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" || true
  # Keys typed before the name screen is up would be lost. A scripted
  # gamepad needs no keys and may already have left the screen.
  [ -n "${KOLTA_TEST_GAMEPAD:-}" ] || wait_until 30 "the name screen was not shown" name_screen_shown
}

keys() { xdotool key --window "$window" --delay 120 "$@"; }
shot() { import -window "$window" "$work/$1.png"; echo "$work/$1.png"; }

# pixel <png> <x> <y>: the red, green and blue of one pixel.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 { print $3 + 0, $4 + 0, $5 + 0 }'
}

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

# mean_rgb <png> <x> <y>: the mean red, green and blue of the 5 × 5 pixels
# around (x, y), so that a rain streak or a glyph's edge does not decide.
mean_rgb() {
  convert "$1" -crop "5x5+$(($2 - 2))+$(($3 - 2))" +repage -scale '1x1!' -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 { print $3 + 0, $4 + 0, $5 + 0 }'
}

# hue_at <png> <x> <y> <red|green>: the colour around (x, y) is clearly that
# one, in whatever light of day: the previews' green where a building may
# stand or a road may run, their red where not, and the red of the dialog's
# demolish button.
hue_at() {
  seen=$(mean_rgb "$1" "$2" "$3")
  [ -n "$seen" ] || return 1
  local r g b
  read -r r g b <<<"$seen"
  case $4 in
    red) [ "$r" -gt $((g + 50)) ] && [ "$r" -gt $((b + 50)) ] ;;
    # Brighter than any green of the land, which is a darker blue-green.
    green) [ "$g" -gt $((r + 50)) ] && [ "$g" -gt $((b + 50)) ] && [ "$g" -ge 140 ] ;;
  esac
}

# white_in <png> <x> <y> <w> <h>: how many pixels of the rectangle are white
# or nearly, as the interface's text is and the world under a dimmed or
# backed rectangle is not.
white_in() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 >= 225 && $4 >= 225 && $5 >= 225 { n++ } END { print n + 0 }'
}

# crosshair_in <png> <x> <y> <w> <h>: the centre of the gamepad's crosshair
# within the rectangle, found by its four white arms 7 pixels from a centre
# that is not white itself; empty when there is none.
crosshair_in() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- | awk -F'[(,)]' -v x0="$2" -v y0="$3" '
    NR > 1 { split($1, p, ","); x = p[1] + 0; y = $2 + 0
             if ($3 >= 240 && $4 >= 240 && $5 >= 240) w[x "," y] = 1; all[x "," y] = 1 }
    END { for (k in all) { split(k, c, ","); x = c[1]; y = c[2]
            if (!((x - 7) "," y in w) || !((x + 7) "," y in w) || !(x "," (y - 7) in w) ||
                !(x "," (y + 7) in w) || (k in w)) continue
            print x + x0, y + y0; exit } }'
}

# The states the scenarios wait for, each judged on a fresh screenshot. What
# was last measured stays in $seen for the failure message.

# The name screen: the inside of its name box, 360 px wide at y = 170,
# centred, which no other screen draws in its colour (16, 20, 26).
name_screen_shown() {
  seen=$(pixel "$(shot name)" 470 205)
  [ -n "$seen" ] || return 1
  read -r r g b <<<"$seen"
  [ "$r" -le 18 ] && [ "$g" -ge 18 ] && [ "$g" -le 22 ] && [ "$b" -ge 24 ] && [ "$b" -le 28 ]
}

# backing_width_is <shot name> <y> <x> <want>
backing_width_is() {
  seen=$(width_of_dark_run "$(shot "$1")" "$2" "$3")
  [ -n "$seen" ] && [ "$seen" -eq "$4" ]
}

# The waiting room: the first player's colour square at (30, 92), 18 px wide,
# where the browser shows only the menu background.
waiting_room_shown() {
  seen=$(pixel "$(shot waiting)" 39 101)
  [ -n "$seen" ] || return 1
  read -r r g b <<<"$seen"
  ! { [ "$r" -ge 20 ] && [ "$r" -le 28 ] && [ "$g" -ge 24 ] && [ "$g" -le 32 ] &&
    [ "$b" -ge 32 ] && [ "$b" -le 40 ]; }
}

in_game() {
  seen=$(fraction_not_menu "$(shot ingame)")
  [ -n "$seen" ] && [ "$seen" -gt 900 ]
}

# row_selected <i> [n]: row i of a list of n rows (5, the in-game menu, unless
# told) is selected. The rows are 320 × 34 pixels on a 40-pixel pitch, the
# list centred on the screen's height: the menu's from (480, 300), the
# settings' eight from (480, 240). At their left edge, clear of text, a
# selected row is blue and the others are dark.
row_selected() {
  seen=$(pixel "$(shot rows)" 490 $((400 - ${2:-5} * 20 + 3 + 40 * $1)))
  [ -n "$seen" ] || return 1
  read -r _ _ b <<<"$seen"
  [ "$b" -gt 100 ]
}

# The browser lists one game: "Offene Spiele:" and one row, two lines high.
one_game_listed() {
  seen=$(convert "$(shot listed)" -crop "1x200+38+90" -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 + 0 < 14 { n++ } END { print n + 0 }')
  [ -n "$seen" ] && [ "$seen" -eq $((2 * 16 + 12)) ]
}

# chosen_row_at_least <y>: the build panel's highlighted row (the band of
# the chosen kind at its left edge, x = 18, in its own blue (67, 97, 137),
# which the water seen through the panel never matches) starts at y or
# lower; $seen is where it starts. Its rows are 30 pixels apart.
chosen_row_at_least() {
  seen=$(convert "$(shot panel)" -crop "1x610+18+100" +repage -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 >= 57 && $3 <= 77 && $4 >= 87 && $4 <= 107 &&
      $5 >= 127 && $5 <= 147 { print $2 + 100; exit }')
  [ -n "$seen" ] && [ "$seen" -ge "$1" ]
}

# settings_has <text>: the settings file holds the text.
settings_has() {
  seen=$(cat "$XDG_CONFIG_HOME/kolta2d/client.json" 2>/dev/null)
  grep -q "$1" <<<"$seen"
}

# play_new_game <name>: on the name screen, enters the name, creates a game
# in the browser and starts it from the waiting room, each step waited for.
play_new_game() {
  xdotool type --window "$window" --delay 100 "$1"
  keys Return
  wait_until 30 "no game browser" backing_width_is browser 108 34 360
  keys c
  wait_until 30 "no waiting room" waiting_room_shown
  keys s
  wait_until 60 "in game the land never covered more than 90 %" in_game
}

# gamepad_client <steps>: starts a client driven by a virtual gamepad that
# plays the steps and then whatever `pad <steps>` sends it later.
gamepad_client() {
  : >"$work/pad"
  KOLTA_TEST_GAMEPAD=$1 KOLTA_TEST_GAMEPAD_FEED=$work/pad start_client
}
pad() { echo "$1" >>"$work/pad"; }

# start_watcher <player>: a second player on the server (watch_game, on a
# bot's seat) reports what each command of <player> did to the world.
start_watcher() {
  "$bin/../e2e/watch_game" "ws://127.0.0.1:$port/ws" "$1" >"$work/watch.log" 2>&1 &
  watch_pid=$!
  trap 'kill $watch_pid 2>/dev/null || true; cleanup' EXIT
}
watcher_said() {
  seen=$(tail -n 3 "$work/watch.log" | tr '\n' '|')
  grep -Eq "$1" "$work/watch.log"
}
# await <pattern> <what> [seconds]: waits for a line of the watcher.
await() { wait_until "${3:-20}" "$2" watcher_said "$1"; }
# The pointer: at moves it, click_at clicks there. The pause lets the client
# see the pointer arrive before the button.
at() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.2; }
click_at() { at "$1" "$2"; xdotool click --window "$window" 1; sleep 0.4; }

case $scenario in
  lobby)
    start_server
    start_client
    xdotool type --window "$window" --delay 100 "Anna"
    keys Return
    # "Keine offenen Spiele. [C] erstellt eins (solo gegen Bots)." is 58
    # characters: a backing of 58 × 6 + 12 px at (34, 104).
    wait_until 30 "German empty list: backing not 360 px wide" \
      backing_width_is browser_de 108 34 360
    keys Tab
    # "No open games. Press C to create one (solo vs bots)." is 52 characters.
    wait_until 30 "English empty list: backing not 324 px wide" \
      backing_width_is browser_en 108 34 324
    keys c
    wait_until 30 "no waiting room" waiting_room_shown
    keys s
    wait_until 60 "in game the land never covered more than 90 %" in_game
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    grep -q '"name": "Anna"' "$cfg" || fail "settings file lacks the name: $(cat "$cfg")"
    grep -q '"language": "en"' "$cfg" || fail "settings file lacks the language: $(cat "$cfg")"
    ;;
  reconnect)
    # The server goes away in the middle of a game and comes back on the same
    # save folder: the client keeps the world on screen under its banner,
    # dials again on its own and is back in the same game and seat without a
    # key pressed. Gone a second time, Escape gives up and leads to the
    # error screen and from there to the start, as a lost connection did.
    start_server
    start_client
    play_new_game Bo
    entered() {
      seen=$(grep -o 'scene: in game [^ ]* as player [^ ]*' "$work/client.log" | tail -1)
      [ -n "$seen" ]
    }
    wait_until 10 "the client did not log the game it entered" entered
    seat=${seen#scene: in game }
    # The server ends on SIGTERM after saving; one that hangs on the way out
    # fails the run here rather than in the time limit of the whole test.
    server_gone() {
      seen=$(ps -o stat= -p "$server_pid" 2>/dev/null || true)
      [ -z "$seen" ] || [[ $seen == Z* ]]
    }
    stop_server() {
      kill "$server_pid"
      wait_until 30 "the server did not end on SIGTERM" server_gone
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
    }
    # The banner's stripe, in the interface's accent colour, 6 px wide at the
    # left of a 600 px banner centred at y = 96 and below; the world is
    # still drawn around it (dimmed, but not the menu background).
    banner_shown() {
      local png
      png=$(shot "$1")
      seen="$(pixel "$png" 342 120) / $(fraction_not_menu "$png")"
      read -r r g b <<<"${seen% /*}"
      [ "$r" -ge 240 ] && [ "$g" -ge 205 ] && [ "$g" -le 235 ] && [ "$b" -le 110 ] &&
        [ "${seen#*/ }" -gt 900 ]
    }
    stop_server
    wait_until 30 "no reconnect banner over the world" banner_shown away
    start_server
    back() {
      seen=$(grep -o 'scene: back in game [^ ]* as player [^ ]*' "$work/client.log" | tail -1)
      [ -n "$seen" ]
    }
    wait_until 60 "the client did not come back into a game" back
    [ "${seen#scene: back in game }" = "$seat" ] || fail "came back as ${seen#scene: back in game }, not $seat"
    banner_gone() { ! banner_shown back && in_game; }
    wait_until 30 "the banner stayed up after coming back" banner_gone

    stop_server
    wait_until 30 "no reconnect banner the second time" banner_shown away_again
    keys Escape
    # The centred message's three lines start at y = 400 − 24; its widest line
    # is at least "Enter drücken, um zum Startbildschirm zurückzukehren.".
    error_screen_shown() {
      seen=$(longest_dark_run "$(shot lost)" 373)
      [ -n "$seen" ] && [ "$seen" -ge $((53 * 6 + 12)) ]
    }
    wait_until 30 "Escape did not give up to the error screen" error_screen_shown
    keys Return
    wait_until 30 "the name screen was not shown again" name_screen_shown
    start_server
    keys Return
    # The saved game is listed.
    wait_until 30 "browser backing not 44 px high (one game)" one_game_listed
    ;;
  gamepad)
    start_server
    # Two steps up from OK reach "C"; A types it; two steps down and A confirm.
    export KOLTA_TEST_GAMEPAD="up,up,a,down,down,a"
    start_client
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    name_saved() {
      seen=$(cat "$cfg" 2>/dev/null)
      grep -q '"name": "C"' <<<"$seen"
    }
    wait_until 30 "the gamepad did not enter the name" name_saved
    # The browser is shown: its header block at (14, 10).
    header_shown() {
      seen=$(width_of_dark_run "$(shot pad_browser)" 14 14)
      [ -n "$seen" ] && [ "$seen" -gt 300 ]
    }
    wait_until 30 "browser header not shown" header_shown
    ;;
  fps)
    # The frame rate a player gets in game, as the framework measures it over
    # its last second and logs every five seconds, at 1280 × 800. The cap of
    # 120 lies far above what the world frame reaches on software GL, so the
    # figure is the uncapped in-game rate; with no cap at all the menus ran at
    # hundreds of frames per second and kept Xvfb too busy to answer xdotool.
    start_server
    export KOLTA_LOG_RATES=5 KOLTA_MAX_FPS=120
    start_client
    play_new_game Fps
    # The first line logged from here may still count menu frames; the
    # second, five seconds later, counts only frames in game.
    rate_lines() { grep -c 'frames per second' "$work/client.log" || true; }
    before=$(rate_lines)
    two_more_rates() {
      seen=$(rate_lines)
      [ "$seen" -ge $((before + 2)) ]
    }
    wait_until 60 "no frame rate measured in game in the log" two_more_rates
    line=$(grep 'frames per second' "$work/client.log" | tail -1)
    echo "in game at 1280x800: ${line#*platform: }"
    ;;
  play)
    # A player builds, and a second player on the server (watch_game, on a
    # bot's seat) reports what each command did to the world.
    start_server
    start_client
    play_new_game Eve
    start_watcher Eve
    await '^target road' "the watcher found no targets"
    read -r fx fy < <(awk '$2 == "forest" { print $3, $4; exit }' "$work/watch.log")
    read -r r1x r1y r2x r2y r3x r3y < <(awk '$2 == "road" { print $3, $4, $5, $6, $7, $8; exit }' "$work/watch.log")
    side=$(awk '$2 == "pad" { print $3; exit }' "$work/watch.log")
    [ -n "$side" ] || fail "no room for the gamepad's building beside the headquarters"
    [ -n "$fx" ] && [ -n "$r1x" ] || fail "no forest or road target: $(cat "$work/watch.log")"

    # The lumberjack's hut by its number key, next to the forest.
    keys 1
    click_at "$fx" "$fy"
    await '^building [^ ]+ LumberjackHut .* 0$' "the hut was not placed"
    # The kind stays chosen: its ghost stands under the pointer, red now
    # that the site is there.
    red_ghost_on_site() { hue_at "$(shot placed)" "$fx" "$fy" red; }
    wait_until 10 "no red ghost under the pointer on the new site" red_ghost_on_site
    keys Escape
    # A road of three hexes: R, three clicks, Enter.
    keys r
    click_at "$r1x" "$r1y"
    click_at "$r2x" "$r2y"
    click_at "$r3x" "$r3y"
    # The path drawn so far, green: through the first hex and on to the second.
    road_preview_shown() {
      local png
      png=$(shot road_drawn)
      hue_at "$png" "$r1x" "$r1y" green &&
        hue_at "$png" $(((r1x + r2x) / 2)) $(((r1y + r2y) / 2)) green
    }
    wait_until 10 "no green road preview along the clicked hexes" road_preview_shown
    keys Return
    await '^road 3$' "the road was not built"
    keys r
    # Priority on the site, then demolition through the dialog.
    at "$fx" "$fy"
    keys f
    await '^building [^ ]+ LumberjackHut .* 1$' "priority was not set"
    keys x
    # The dialog over the dimmed world: its white title above the middle and
    # its demolish button right of the middle, red, or blue when the pointer
    # happens to rest on it.
    dialog_shown() {
      local png title r g b
      png=$(shot dialog)
      title=$(white_in "$png" 540 350 200 26)
      seen="$title title pixels"
      [ "$title" -ge 40 ] || return 1
      hue_at "$png" 656 414 red && return 0
      read -r r g b <<<"$seen"
      seen="$title title pixels, button $seen"
      [ "$b" -gt $((r + 40)) ]
    }
    wait_until 10 "no demolish dialog" dialog_shown
    keys Return
    await '^removed ' "the hut was not demolished"
    # Pause and resume.
    keys p
    await '^paused 1' "the game did not pause"
    # The banner in the middle: a dark band of block text, "P A U S E …".
    banner_up() {
      local png
      png=$(shot paused)
      seen="$(white_in "$png" 550 392 180 16) glyph pixels"
      [ "${seen%% *}" -ge 100 ] || return 1
      seen="$seen, band $(mean_rgb "$png" 547 389)"
      read -r r g b <<<"${seen#*band }"
      [ "$r" -lt 100 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ]
    }
    wait_until 10 "no pause banner" banner_up
    keys p
    await '^paused 0' "the game did not resume"

    # Once more with the gamepad alone: a fresh client rejoins its seat, the
    # right bumper picks the sawmill (slot 3), the stick walks the cursor from
    # the headquarters in the middle of the screen along its row into the
    # free run of hexes and A places it there.
    kill "$client_pid"; wait "$client_pid" 2>/dev/null || true; client_pid=""
    # A stick step moves the cursor three updates of 8 px, 24 px; a hex is
    # 48.5 px wide, so four steps reach the second hex of the run on either
    # side (the run on the right starts a hex further out).
    gamepad_client "a,wait,wait,wait,a"
    wait_until 60 "the gamepad did not rejoin the game" in_game
    pad "rb,rb,rb,stick-$side,stick-$side,stick-$side,stick-$side,wait,a"
    await '^building [^ ]+ Sawmill ' "the gamepad did not place the sawmill"
    # The crosshair stands on the cursor's row, left or right of the middle,
    # and in its open centre the ghost of the chosen sawmill, red on its site.
    crosshair_shown() {
      local png
      png=$(shot pad_placed)
      seen=$(crosshair_in "$png" 400 340 480 120)
      [ -n "$seen" ] || return 1
      read -r cx cy <<<"$seen"
      hue_at "$png" "$cx" "$cy" red
    }
    wait_until 10 "no crosshair with a red ghost in it" crosshair_shown
    ;;
  settings)
    # The in-game menu opens with Escape; its settings switch the weather and
    # the detail level, which must reach the settings file at once.
    start_server
    start_client
    play_new_game Ida
    # One key at a time, each waited for: keys that reach the client within
    # one frame would count as one press.
    keys Escape
    wait_until 10 "not shown: the menu" row_selected 0
    shot menu >/dev/null
    keys Down
    wait_until 10 "not shown: the menu's second row" row_selected 1
    keys Down
    wait_until 10 "not shown: the menu's settings row" row_selected 2
    keys Return
    wait_until 10 "not shown: the settings" row_selected 0 9
    shot settings_before >/dev/null
    keys Down
    wait_until 10 "not shown: the weather row" row_selected 1 9
    keys Return
    wait_until 10 "not saved: weather off in the settings file" settings_has '"weatherOff": true'
    keys Down
    wait_until 10 "not shown: the detail row" row_selected 2 9
    keys Return
    wait_until 10 "not saved: reduced detail in the settings file" settings_has '"reducedFx": true'
    shot settings_after >/dev/null
    cfg=$XDG_CONFIG_HOME/kolta2d/client.json
    grep -q '"name": "Ida"' "$cfg" || fail "the whole record was not written: $(cat "$cfg")"
    # The grid is not saved: switching it on writes nothing.
    before=$(cat "$cfg")
    keys Down
    wait_until 10 "not shown: the grid row" row_selected 3 9
    keys Return
    # Escape goes back to the menu, on its settings row, after the grid's Return.
    keys Escape
    wait_until 10 "not shown: the menu again" row_selected 2
    [ "$(cat "$cfg")" = "$before" ] || fail "the grid was saved: $(cat "$cfg")"
    # Tab switches the language in game too, and saves it.
    keys Tab
    wait_until 10 "not saved: the language" settings_has '"language": "en"'
    # The menu's fourth row leaves to the browser, which lists the running
    # game; Enter rejoins the seat.
    keys Down
    wait_until 10 "not shown: the menu's leave row" row_selected 3
    keys Return
    wait_until 30 "the browser does not list the running game" one_game_listed
    keys Return
    wait_until 60 "the game was not rejoined" in_game

    # A fresh client driven by the gamepad alone: A keeps the saved name, A
    # joins the listed game, and Start opens the menu in game.
    kill "$client_pid"; wait "$client_pid" 2>/dev/null || true; client_pid=""
    gamepad_client "a,wait,wait,wait,a"
    wait_until 60 "the gamepad did not rejoin the game" in_game
    pad start
    wait_until 30 "the gamepad's Start did not open the menu" row_selected 0
    ;;
  trade)
    # A trading post is built, clicked once finished, and its panel sends a
    # trade that the server carries out.
    start_server
    start_client
    play_new_game Tia
    start_watcher Tia
    await '^target forest' "the watcher found no free hex"
    read -r tx ty < <(awk '$2 == "forest" { print $3, $4; exit }' "$work/watch.log")
    # 0 chooses the tenth kind of the build list and E steps on to the
    # twelfth, the trading post; each step is waited for on the build panel,
    # since two presses of a key within one frame count as one.
    keys 0
    wait_until 10 "the build panel shows no chosen kind" chosen_row_at_least 0
    tenth=$seen
    keys e
    wait_until 10 "E did not step to the eleventh kind" chosen_row_at_least $((tenth + 30))
    keys e
    wait_until 10 "E did not step to the twelfth kind" chosen_row_at_least $((tenth + 60))
    click_at "$tx" "$ty"
    await '^building [^ ]+ TradingPost ' "the trading post was not placed"
    await '^building [^ ]+ TradingPost -?[0-9]+ -?[0-9]+ 100 ' "the trading post was not finished" 90
    keys Escape
    click_at "$tx" "$ty"
    shot trade_panel >/dev/null
    # The partner row keeps the first partner; two units of the first good;
    # up past the partner row wraps to "apply".
    keys Down Right Right Up Up Return
    # A donkey leaves with the two units (the configuration itself may be
    # loaded and counted down within the tick it arrives).
    await '^donkey [^ ]+ 2$' "no donkey left with the trade"
    ;;
  result)
    # A game against easy bots, shortened through the environment to a
    # minute of game time, plays to its end: the result screen shows the
    # standings, and Enter leads back to the list, where the game is listed
    # as ended.
    export KOLTA_SERVER_GAME_SECONDS=60
    start_server
    start_client
    xdotool type --window "$window" --delay 100 "Uwe"
    keys Return
    wait_until 30 "no game browser" backing_width_is browser 108 34 360
    keys c
    wait_until 30 "no waiting room" waiting_room_shown
    # Down to the strength's row, left from middle to easy, then start.
    keys Down Left
    strength_chosen() {
      seen=$(grep -o 'game [^ ]* started with [0-9]* players, bots [a-z]*' "$work/server.log" | tail -1)
      [ -n "$seen" ]
    }
    keys s
    wait_until 30 "the server did not start the game" strength_chosen
    [ "${seen##* }" = easy ] || fail "the bots play ${seen##* }, not easy"
    wait_until 60 "in game the land never covered more than 90 %" in_game
    # The own row of the standings is marked in blue at the panel's left edge
    # (x = 47, from y = 96): 28 pixels high, with a pixel or two of blending
    # at its edges. The standings and the plots of the game's course below
    # them leave more than a third of the screen to the menu's background,
    # where the game's world would cover all of it.
    result_shown() {
      local png
      png=$(shot result)
      seen="$(convert "$png" -crop "1x260+47+96" +repage -depth 8 txt:- |
        awk -F'[(,)]' 'NR > 1 && $5 + 0 > 100 { n++ } END { print n + 0 }') / $(fraction_not_menu "$png")"
      [ "${seen% /*}" -ge 26 ] && [ "${seen% /*}" -le 34 ] && [ "${seen#*/ }" -lt 650 ]
    }
    wait_until 150 "no result screen with the own row marked" result_shown
    grep -q 'scene: game [^ ]* ended, won by ' "$work/client.log" || fail "the client logged no end"
    grep -q 'game [^ ]* ended after 60 s' "$work/server.log" || fail "the server logged no end at 60 s"
    keys Return
    wait_until 30 "the browser does not list the ended game" one_game_listed
    ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "PASS $scenario"
