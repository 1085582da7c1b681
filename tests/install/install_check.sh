#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, then the installed game is used as a player and a packager
# would: the headless runner plays a short script with no asset flag (and must take the installed pack),
# every program answers --help, the desktop entry's Exec line opens the window under a virtual X server,
# and the desktop entry, AppStream metadata, icons and man pages pass their validators.
#
#   install_check.sh CMAKE BUILD_DIR PACK_DIR OUT_DIR
set -uo pipefail
cmake="$1"
build="$2"
pack="$3"
out="$4"
app_id=com.drevmark.fezzy
rm -rf "$out"
mkdir -p "$out/run" "$out/home"
prefix="$out/prefix"
failed=0
fail() { echo "FAIL $*"; failed=1; }
ok() { echo "ok   $*"; }

if ! "$cmake" --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1; then
  echo "FAIL cmake --install:"; tail -20 "$out/install.log"; exit 1
fi
ok "cmake --install into $prefix"

# --- what lands where --------------------------------------------------------------------------------------
expected=(bin/fezzy bin/fezzy-headless share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
          share/man/man6/fezzy.6.gz share/man/man6/fezzy-headless.6.gz share/doc/fezzy-doctor/copyright
          share/doc/fezzy-doctor/changelog.gz)
[ -e "$build/tools/promo/fezzy-promo" ] && expected+=(bin/fezzy-promo share/fezzy-promo/promo.json share/man/man1/fezzy-promo.1.gz)
# The JNI library sits in the JVM's library folder, out of the dynamic linker's.
jni_lib=$(cd "$prefix" && find lib* -path '*/jni/libfezzy.so' 2>/dev/null | head -1)
[ -e "$build/hosts/libfezzy.so" ] && expected+=("${jni_lib:-lib/jni/libfezzy.so}")
missing=""
for f in "${expected[@]}"; do [ -s "$prefix/$f" ] || missing+=" $f"; done
[ -e "$prefix/bin/fezzy-desktop" ] && missing+=" (bin/fezzy-desktop should be bin/fezzy)"
if [ -n "$missing" ]; then fail "installed files missing:$missing"; else ok "programs, library, desktop entry, metadata, man pages"; fi

if diff <(cd "$pack" && find . -type f | sort) <(cd "$prefix/share/fezzy-doctor" && find . -type f | sort) >"$out/pack.diff"; then
  ok "share/fezzy-doctor holds the whole pack ($(find "$pack" -type f | wc -l) files)"
else
  fail "share/fezzy-doctor differs from the pack:"; head -20 "$out/pack.diff"
fi

# Every icon's picture is as big as its folder says; the theme's usual sizes are all there.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
icons=0
for icon in "$prefix"/share/icons/hicolor/*/apps/$app_id.png; do
  [ -e "$icon" ] || break
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  size=$(png_size "$icon")
  [ "$size" = "$folder" ] || fail "icon $icon is $size"
  icons=$((icons + 1))
done
for want in 16 32 48 64 128 256 512; do
  [ -s "$prefix/share/icons/hicolor/${want}x${want}/apps/$app_id.png" ] ||
    fail "no ${want}x${want} icon (with FEZZY_ASSET_DIR, the icons come from the build that made that pack)"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
if ! grep -q "<svg" "$svg" 2>/dev/null || grep -q "<image" "$svg"; then
  fail "no scalable icon, or one that embeds pixels: $svg"
fi
ok "$icons icon sizes and a scalable one in the hicolor theme"

# --- the installed programs --------------------------------------------------------------------------------
# Nothing may point them at the build tree: no asset settings, a fresh home, the promotion request to a
# closed port so a local promotion service cannot change the title.
run_env=(env -u FEZZY_ASSET_DIR -u FEZZY_SETTINGS -u FEZZY_DATA_DIR -u XDG_DATA_HOME HOME="$out/home"
         FEZZY_PROMO_URL=http://127.0.0.1:9/TolvanService.aspx PATH="$prefix/bin:$PATH")

for program in fezzy fezzy-headless fezzy-promo; do
  [ -x "$prefix/bin/$program" ] || continue
  if "${run_env[@]}" "$program" --help >"$out/help-$program.txt" 2>&1 && grep -q -- "--" "$out/help-$program.txt"; then
    ok "$program --help"
  else
    fail "$program --help:"; cat "$out/help-$program.txt"
  fi
done

printf 'wait 1\ntap 384 225\nwait 1\nshot title.png\ndump state.json\n' >"$out/run/script.txt"
status=0
(cd "$out/run" && "${run_env[@]}" fezzy-headless script.txt >headless.log 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  fail "installed fezzy-headless exited with $status:"; tail -20 "$out/run/headless.log"
elif ! grep -q "assets $prefix/share/fezzy-doctor\"" "$out/run/state.json"; then
  fail "fezzy-headless did not take the installed pack:"; grep -o '"[^"]*RUNNER: frame[^"]*"' "$out/run/state.json"
elif [ ! -s "$out/run/title.png" ] || ! grep -q '"scene": *"[A-Za-z]' "$out/run/state.json"; then
  fail "fezzy-headless made no screenshot or state dump"
else
  ok "installed fezzy-headless played a script from the installed pack ($(grep -o '"scene": *"[A-Za-z]*"' "$out/run/state.json" | head -1))"
fi
if grep -q -i "cannot\|missing\|not found" "$out/run/headless.log"; then
  fail "the installed game missed files:"; grep -i "cannot\|missing\|not found" "$out/run/headless.log" | head
fi

if [ -x "$prefix/bin/fezzy-promo" ]; then
  # Without --settings the installed service takes its installed settings file.
  "${run_env[@]}" fezzy-promo --port 0 >"$out/promo.out" 2>"$out/promo.err" &
  promo=$!
  for _ in $(seq 50); do grep -q "PROMO: serving" "$out/promo.out" && break; sleep 0.1; done
  if grep -q "PROMO: serving" "$out/promo.out"; then ok "installed fezzy-promo serves with its installed settings"; else
    fail "installed fezzy-promo did not start:"; cat "$out/promo.err"; fi
  kill "$promo" 2>/dev/null
  wait "$promo" 2>/dev/null
fi

# The desktop entry's Exec line, as a menu starts it, with the window host's check flags added, on a virtual X
# server of its own: -displayfd picks a free display without racing the other tests' servers.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app_id.desktop")
if ! command -v Xvfb >/dev/null; then
  fail "Xvfb is not installed (scripts/install-deps.sh)"
else
  if [ "${FEZZY_SMOKE_SANITIZED:-0}" = 1 ]; then
    # As in the desktop smoke test: SDL's run-time loaded X11 libraries cannot be told apart by the leak scan.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  fi
  Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null' EXIT
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
  status=0
  # shellcheck disable=SC2086  # the Exec line is split into words as a launcher does
  (cd "$out/home" && "${run_env[@]}" DISPLAY=":$(cat "$out/display")" $exec_line --mute --frames 60 \
     --shot-at-end "$out/window.png" >"$out/window.log" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$out/window.png" ]; then
    fail "the desktop entry's command ($exec_line) in a window: status $status"; tail -20 "$out/window.log"
  else
    ok "the desktop entry's command ($exec_line) opened the window and drew 60 frames"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
fi

# --- validators --------------------------------------------------------------------------------------------
if desktop-file-validate "$prefix/share/applications/$app_id.desktop" >"$out/desktop.log" 2>&1 && [ ! -s "$out/desktop.log" ]; then
  ok "desktop-file-validate"
else
  fail "desktop-file-validate:"; cat "$out/desktop.log"
fi
if appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" >"$out/metainfo.log" 2>&1; then
  ok "appstreamcli validate"
else
  fail "appstreamcli validate:"; cat "$out/metainfo.log"
fi
if appstreamcli validate-tree --no-net "$prefix" >"$out/tree.log" 2>&1; then
  ok "appstreamcli validate-tree (metadata, desktop entry and icon together)"
else
  fail "appstreamcli validate-tree:"; cat "$out/tree.log"
fi
if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man*/*.gz; do
    # As Debian's checks render a page: any warning on standard error fails it.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page: $warnings"
  done
  MANPATH="$prefix/share/man" man -w fezzy-headless >/dev/null 2>&1 || fail "man fezzy-headless does not find the page"
  ok "man pages render without warnings"
fi
# A passing run leaves no copy of the build behind; a failing one keeps it for a look.
[ "$failed" -eq 0 ] && rm -rf "$prefix"
exit "$failed"
