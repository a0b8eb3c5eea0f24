#!/usr/bin/env bash
# lzwpack as a vendor gets it: installed into a prefix, and unpacked from the CPack archive. From
# either place, run from another folder, it wraps with the stub shipped beside it, exactly as the
# build's own lzwpack does when that stub is named.
# Usage: installed_tool_test.sh BUILD_DIR SHIPPED_STUB
set -uo pipefail
build=$1
shipped_stub=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Inputs: any file that begins with "MZ" serves as the setup program (the stub itself here).
mkdir "$work/inputs" "$work/elsewhere"
cp "$shipped_stub" "$work/inputs/vendor-setup.exe"
printf 'Read me first.\n' >"$work/inputs/readme.txt"
head -c 5000 /dev/urandom >"$work/inputs/tables.bin"
wrap_inputs=(../inputs/vendor-setup.exe ../inputs/readme.txt ../inputs/tables.bin
             --support help@vendor.example)

cd "$work/elsewhere" || exit 1
"$build/bin/lzwpack" wrap "${wrap_inputs[@]}" --stub "$shipped_stub" -o expected.exe ||
  fail "the build's lzwpack cannot wrap with the shipped stub"

# wraps_with_shipped_stub WHAT PREFIX: the tool under PREFIX wraps without --stub.
wraps_with_shipped_stub() {
  local listed
  listed=$(cd "$2" && find . -type f | sort | tr '\n' ' ')
  [ "$listed" == "./bin/lzwpack ./share/lzwpack/setup-stub.exe " ] ||
    fail "$1 holds [$listed]"
  cmp -s "$2/share/lzwpack/setup-stub.exe" "$shipped_stub" || fail "$1: a stub other than the shipped one"
  rm -f setup.exe
  "$2/bin/lzwpack" wrap "${wrap_inputs[@]}" -o setup.exe || fail "$1: wrap failed with $?"
  cmp -s setup.exe expected.exe || fail "$1: wrapped without --stub, the bytes differ"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
wraps_with_shipped_stub "the installed prefix" "$work/prefix"

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null || fail "cpack failed"
archives=("$work"/packages/*.tar.gz)
if [ ${#archives[@]} -ne 1 ] || [ ! -f "${archives[0]}" ]; then
  fail "cpack made [${archives[*]}], not one .tar.gz"
else
  mkdir "$work/unpacked"
  tar -xzf "${archives[0]}" -C "$work/unpacked" --strip-components=1
  wraps_with_shipped_stub "the CPack archive" "$work/unpacked"
fi

# Without the stub beside it, wrap says so and writes nothing.
rm "$work/prefix/share/lzwpack/setup-stub.exe"
rm -f setup.exe
message=$("$work/prefix/bin/lzwpack" wrap "${wrap_inputs[@]}" -o setup.exe 2>&1)
status=$?
[ $status -ne 0 ] || fail "wrap without a stub succeeded"
[[ "$message" == *"--stub"* ]] || fail "wrap without a stub said [$message]"
[ ! -e setup.exe ] || fail "wrap without a stub left setup.exe"

[ $failures -eq 0 ] && echo "installed lzwpack: all checks passed"
[ $failures -eq 0 ]
