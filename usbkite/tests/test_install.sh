#!/bin/sh
# Installs the library component into a temporary prefix, checks what it
# holds, then builds a C client there with nothing but the compiler and what
# pkg-config says, and runs it on a simulated USBKite.
#
#   test_install.sh <build folder> <libdir> <C compiler> <client source> <driver folder> <version>
set -eu
build=$1 libdir=$2 cc=$3 client=$4 driver=$5 version=$6
so=${version%%.*}

prefix=$(mktemp -d /tmp/qmpa-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component quillmeterpa >/dev/null

# Exactly the library (real file, SONAME link, development link), the header
# and the pkg-config file.
expected=$(printf '%s\n' "include/quillmeterpa.h" "$libdir/libquillmeterpa.so" \
  "$libdir/libquillmeterpa.so.$so" "$libdir/libquillmeterpa.so.$version" "$libdir/pkgconfig/quillmeterpa.pc" | sort)
found=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
if [ "$found" != "$expected" ]; then
  echo "installed files differ; expected:"; echo "$expected"; echo "found:"; echo "$found"
  exit 1
fi
[ "$(readlink "$prefix/$libdir/libquillmeterpa.so")" = "libquillmeterpa.so.$so" ]
[ "$(readlink "$prefix/$libdir/libquillmeterpa.so.$so")" = "libquillmeterpa.so.$version" ]
readelf -d "$prefix/$libdir/libquillmeterpa.so.$version" | grep -q "Library soname: \[libquillmeterpa.so.$so\]"

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion quillmeterpa)" = "$version" ]
# shellcheck disable=SC2046
"$cc" -o "$prefix/client" "$client" $(pkg-config --cflags --libs quillmeterpa)

devices="$prefix/devices.ini"
printf '[kite]\nmodel = usbkite\nserial_number = KITE-INSTALLED\n' >"$devices"
cd "$prefix"
QM_SIM_DEVICES="$devices" LD_LIBRARY_PATH="$prefix/$libdir:$driver" ./client
