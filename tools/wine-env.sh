# Sourced by the demo, test, screenshot and benchmark commands: installing and building,
# a Wine prefix inside the build folder with code page 936, and X screens on Xvfb.

export WINEDEBUG=-all
export LC_ALL=zh_CN.UTF-8   # Wine's ANSI code page becomes 936
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts

# Installs what is missing, then configures the build folder $2 for the sources in $1 and
# builds the targets named after them (everything when none are named).
install_and_build() {
  local source=$1 build=$2; shift 2
  bash "$source/tools/install-deps.sh"
  echo "[build] configuring and building in $build"
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/i686-w64-mingw32.cmake" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j"$(nproc)" --target "$@"
  else
    cmake --build "$build" -j"$(nproc)"
  fi
}

# Lays out in folder $2, from build folder $1, what the game needs beside Game.ini: the stand-in
# Game.exe, the stand-in engine library under the name Game.ini gives it, and the scripts, so
# that 游戏修复（打不开） there puts Game.ini right and says nothing.
lay_out_game() {
  local build=$1 folder=$2
  mkdir -p "$folder/Data"
  cp "$build/Game.exe" "$folder/"
  cp "$build/engine_stub.dll" "$folder/RGSS103J.dll"
  printf 'stand-in scripts\n' >"$folder/Data/Scripts.rxdata"
}

# Makes a Wine prefix ready once: booted, crash dialog off, no window-manager waits,
# Marlett for the caption buttons. $2 is the prefix's kind: win32 (the default), or win64,
# where the launcher runs under WoW64 as in most players' prefixes (needs wine64).
prepare_prefix() {
  local prefix=$1 arch=${2:-win32}
  export WINEPREFIX=$prefix
  if [ ! -f "$prefix/.launcher-ready" ]; then
    echo "[wine] preparing the $arch prefix $prefix (once, 10-15 s)"
    rm -rf "$prefix"; mkdir -p "$prefix"
    if [ "$arch" = win64 ]; then
      WINEARCH=win64 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    else
      WINEARCH=win32 wineboot -i >/dev/null 2>&1 || true
    fi
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f >/dev/null 2>&1
    for font in /usr/share/fonts/truetype/wine/marlett.ttf /usr/share/wine/fonts/marlett.ttf; do
      [ -f "$font" ] && cp "$font" "$prefix/drive_c/windows/Fonts/" && break
    done
    wineserver -w
    touch "$prefix/.launcher-ready"
  fi
}

# Starts Xvfb with screen size $1 (WxHxD) on a display number that the server itself finds
# free (-displayfd), checks that it lives, and sets XVFB_DISPLAY to its name. Called in the
# script's own shell (not in $(...)), so that stop_xvfb knows every server it has to end.
start_xvfb() {
  local size=$1 numberFile pid number=""
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  pid=$!
  XVFB_PIDS="${XVFB_PIDS:-} $pid"
  for _ in $(seq 100); do
    number=$(tr -dc '0-9' <"$numberFile")
    [ -n "$number" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberFile"
  if [ -z "$number" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "Xvfb for a $size screen did not start" >&2
    return 1
  fi
  XVFB_DISPLAY=":$number"
}

stop_xvfb() {
  for pid in ${XVFB_PIDS:-}; do kill "$pid" 2>/dev/null || true; done
}

# The account for tests that need file permissions to hold: as root Wine writes read-only
# files all the same. The system's own nobody, so no user has to be made.
UNPRIVILEGED_USER=nobody
UNPRIVILEGED_GROUP=nogroup

# Runs a command as that account with the HOME and Wine prefix of the area $1; run by
# another account, which already lacks root rights, the command runs as that account.
as_unprivileged() {
  local area=$1; shift
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid="$UNPRIVILEGED_USER" --regid="$UNPRIVILEGED_GROUP" --clear-groups \
      env HOME="$area/home" WINEPREFIX="$area/wineprefix" "$@"
  else
    env HOME="$area/home" WINEPREFIX="$area/wineprefix" "$@"
  fi
}

# The area for the unprivileged account of build folder $1: inside it when the account can
# reach it, else in the temporary folder (a clone under /root, say).
unprivileged_area() {
  local build=$1
  if [ "$(id -u)" != 0 ] || setpriv --reuid="$UNPRIVILEGED_USER" --regid="$UNPRIVILEGED_GROUP" --clear-groups \
      test -x "$build" -a -r "$build"; then
    echo "$build/unprivileged"
  else
    echo "${TMPDIR:-/tmp}/launcher-unprivileged-$(printf %s "$build" | cksum | cut -d' ' -f1)"
  fi
}

# Makes the area $1 ready once: the account's HOME and its own Wine prefix, owned by it.
prepare_unprivileged() {
  local area=$1
  [ -f "$area/wineprefix/.launcher-ready" ] && return 0
  echo "[wine] preparing the prefix of the unprivileged account in $area (once, about 10 s)"
  rm -rf "$area"
  mkdir -p "$area/home"
  [ "$(id -u)" = 0 ] && chown -R "$UNPRIVILEGED_USER:$UNPRIVILEGED_GROUP" "$area"
  as_unprivileged "$area" bash -c "$(declare -f prepare_prefix); prepare_prefix '$area/wineprefix'"
}
