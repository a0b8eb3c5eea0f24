# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # $repo, $build, $work come from the caller; results go back
# Shared by run-installer-benchmark and run-pump-stretch (sourced, not run): the build of
# setup.exe variants and of the two Windows helpers, the setup programs they carry, and one
# fresh Wine prefix per measurement. The caller sets $build (the Windows build folder) and $work
# (a folder of its own for generated files), and calls bench_setup first.

stamp_variable_value=""  # the Windows path of the stamp file, handed to the setup program

# bench_setup: checks the tools, gives the shell a display, a template prefix and a work folder.
bench_setup() {
  "$repo/scripts/install-deps"
  for tool in cmake ninja wine wineserver makensis Xvfb i686-w64-mingw32-g++-posix; do
    if ! command -v "$tool" >/dev/null; then
      echo "missing $tool: run scripts/install-deps (makensis: apt-get install nsis)" >&2
      exit 1
    fi
  done
  mkdir -p "$work"
  # shellcheck source=scripts/virtual-display
  source "$repo/scripts/virtual-display"
  trap bench_cleanup EXIT  # stops the display too, in place of the trap the display set
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/installer-bench.XXXXXX")
  export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  if [ -z "${WINE_TEMPLATE_PREFIX:-}" ] || [ ! -f "$WINE_TEMPLATE_PREFIX/system.reg" ]; then
    echo "== making a template Wine prefix"
    "$repo/scripts/wine-template" "$scratch/template" >/dev/null 2>&1
    export WINE_TEMPLATE_PREFIX=$scratch/template
  fi
  stamp_file=$scratch/launch-stamp.txt
  stamp_variable_value="Z:${stamp_file//\//\\}"
}

bench_cleanup() {
  end_prefix
  [ -n "${scratch:-}" ] && rm -rf "$scratch"
  stop_virtual_display
}

# build_helpers: the stamping setup program and the dialog probe, with the mingw compiler.
build_helpers() {
  local name
  for name in launch_stamp pump_probe; do
    local source=$repo/bench/windows/$name.cpp subsystem=-mwindows
    [ "$name" = pump_probe ] && subsystem=-mconsole
    if [ ! "$work/$name.exe" -nt "$source" ]; then
      i686-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -Werror -D_WIN32_WINNT=0x0602 \
        -municode "$subsystem" -static -s -o "$work/$name.exe" "$source"
    fi
  done
}

# make_setup_program MIB: prints the path of the setup program of MIB MiB of appended Windows
# libraries (0: the bare stamping program). The libraries are the Wine installation's own, taken
# whole in sorted order and cut at the size, so the same machine always gives the same bytes.
make_setup_program() {
  local mib=$1 program=$work/setup-program-${1}MiB.exe
  if [ "$mib" -eq 0 ]; then
    echo "$work/launch_stamp.exe"
    return
  fi
  if [ ! "$program" -nt "$work/launch_stamp.exe" ]; then
    local wanted=$(($(stat -c %s "$work/launch_stamp.exe") + (mib << 20))) library
    cp "$work/launch_stamp.exe" "$program.part"
    while IFS= read -r library && [ "$(stat -c %s "$program.part")" -lt "$wanted" ]; do
      cat "$library" >>"$program.part"
    done < <(find /usr/lib/i386-linux-gnu/wine/i386-windows -maxdepth 1 -name '*.dll' -type f |
      LC_ALL=C sort)
    if [ "$(stat -c %s "$program.part")" -lt "$wanted" ]; then
      echo "Wine's libraries come to fewer than $mib MiB" >&2
      exit 1
    fi
    truncate -s "$wanted" "$program.part"
    mv "$program.part" "$program"
  fi
  echo "$program"
}

# configure_windows_build SETUP_PROGRAM: (re)configures $build to wrap SETUP_PROGRAM.
configure_windows_build() {
  cmake -S "$repo" -B "$build" -G Ninja --toolchain "$repo/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel "-DSETUP_PAYLOAD=$1" >/dev/null
}

# build_ours SETUP_PROGRAM OUT: setup.exe as the project builds it, wrapping SETUP_PROGRAM
# (with the four demo payloads beside it), copied to OUT.
build_ours() {
  configure_windows_build "$1"
  cmake --build "$build" --target setup -j 2 >/dev/null
  cp "$build/bin/setup.exe" "$2"
}

# fresh_prefix: a new prefix for one measurement, its server kept running and Wine's desktop
# started, so that what is timed afterwards is the installer and not Wine's own start.
fresh_prefix() {
  end_prefix
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "$scratch/prefix.XXXXXX")
  "$repo/scripts/wine-prefix" "$WINEPREFIX"
  wineserver -p
  timeout 60 wine "$work/pump_probe.exe" warm-up
  rm -f "$stamp_file"
}

end_prefix() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    unset WINEPREFIX
  fi
}

# launch_moment_us: the moment, in microseconds of the host clock, at which the setup program
# wrote its stamp; waits up to 60 s for it. Fails when no stamp came.
launch_moment_us() {
  local ticks
  for _ in $(seq 1200); do
    # read fails until the line is complete, so a stamp being written is not taken half.
    if [ -f "$stamp_file" ] && IFS= read -r ticks <"$stamp_file"; then
      # 100 ns ticks since 1601 to microseconds since 1970.
      echo $((ticks / 10 - 11644473600000000))
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# start_installer INSTALLER: starts it under Wine in the background, with the stamp's path in
# its environment. Leaves the moment of the start (microseconds of the host clock) in
# $installer_started_us and the pid in $installer_pid.
start_installer() {
  installer_started_us=${EPOCHREALTIME//[!0-9]/}
  BENCH_LAUNCH_STAMP=$stamp_variable_value timeout 120 wine "$1" >/dev/null 2>&1 &
  installer_pid=$!
}

# stop_installer: ends whatever still runs in the prefix (our installer waits for its setup
# program and then pauses; nothing of that is measured).
stop_installer() {
  wineserver -k >/dev/null 2>&1 || true
  wait "$installer_pid" 2>/dev/null || true
}

# seconds_of MICROSECONDS: the same in seconds, three decimals.
seconds_of() { awk "BEGIN{printf \"%.3f\", $1 / 1e6}"; }
