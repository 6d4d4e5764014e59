#!/bin/sh
# Installs the analyzer and the inspection program into a temporary prefix
# whose name holds a blank and starts them as an ordinary user (nobody, when
# the test runs as root) who cannot write the installed folders: the desktop
# entries are valid and in the install manifests, the demo database is made,
# both programs start from the folders of their desktop entries and end on
# SIGTERM with status 0, nothing is written into the installed folders, and
# the engine's lock files stay in the user's own folders (the machine's
# shared /tmp/firebird is neither made nor used).
#
#   test_install.sh <build folder> <simulated driver folder>
set -eu
build=$1 driver=$2

root=$(mktemp -d /tmp/qm-install-XXXXXX)
started=
trap '[ -z "$started" ] || kill -KILL "$started" 2>/dev/null; rm -rf "$root"' EXIT
chmod 755 "$root"
prefix="$root/install prefix"
shared_locks_before=no
[ -e /tmp/firebird ] && shared_locks_before=yes

fail() { echo "test_install: $*"; exit 1; }

# Every installed file, the desktop entries and icons among them, is in the
# component's install manifest.
for component in qmanalyzer tormida; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
manifest=$build/install_manifest_tormida.txt
for file in share/applications/tormida.desktop share/icons/hicolor/48x48/apps/tormida.png bin/tormida; do
  grep -qxF "$prefix/$file" "$manifest" || fail "$file is not in the install manifest"
done

# The inspection program's files and its desktop entry.
for file in bin/tormida bin/tormida_demodb share/tormida/dialogs/dialogs_unicode.xml \
  share/tormida/data/tormida_48.png share/tormida/qmeditordb.fdb share/applications/tormida.desktop; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 32 48; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/tormida.png" ] || fail "no ${size}x$size icon"
done
entry=$prefix/share/applications/tormida.desktop
grep -qxF "Exec=\"$prefix/bin/tormida\"" "$entry" || fail "Exec of $entry"
grep -qxF "Path=$prefix/share/tormida" "$entry" || fail "Path of $entry"
grep -qx "Icon=tormida" "$entry" || fail "Icon of $entry"
grep -qx "Name=Vantrel 3D" "$entry" || fail "Name of $entry"
for program in qmanalyzer tormida; do
  desktop-file-validate "$prefix/share/applications/$program.desktop" || fail "$program.desktop is not valid"
done

# What an ordinary user meets: folders that only root writes, no runtime
# folder.
chmod -R go-w "$prefix"
mkdir -p "$root/driver" "$root/home"
cp "$driver"/libftd2xx.so "$root/driver/"
printf '[sensor]\nftdi_serial = QMINST01\nserial_number = KV-S-INST01\nfirmware_part_number = 73864185\nversion = V3.3\n' \
  >"$root/devices.ini"
: >"$root/home/script.txt"
mkdir -p "$root/home/.config/QMAnalyzer/1.5.6923.0"
printf 'english_us' >"$root/home/.config/QMAnalyzer/1.5.6923.0/language.txt"
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$root/home/.Xauthority"
fi
chmod -R a+rX "$root/driver" "$root/devices.ini"

# Runs a command as the user, with a user's environment and nothing else;
# as_user_exec replaces the shell by it.
switch=
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$root/home"
  switch="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
user_env="PATH=/usr/bin:/bin HOME=$root/home DISPLAY=${DISPLAY:-} XAUTHORITY=$root/home/.Xauthority
  LD_LIBRARY_PATH=$root/driver QM_SIM_DEVICES=$root/devices.ini QM_DIALOG_SCRIPT=$root/home/script.txt
  QM_DISCOVERY_TARGET=${QM_DISCOVERY_TARGET:-127.0.0.1:9} LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1"
# shellcheck disable=SC2086
as_user() { $switch env -i $user_env "$@"; }
# shellcheck disable=SC2086
as_user_exec() { exec $switch env -i $user_env "$@"; }

listing() { (cd "$prefix" && find . -exec stat -c '%n %s %Y %a' {} + | sort); }
before=$(listing)

# The demo database, made by the user with the installed maker.
data="$root/home/.config/Vantrel 3D/1.5.5559.0"
as_user mkdir -p "$data"
as_user "$prefix/bin/tormida_demodb" "$prefix/share/tormida/qmeditordb.fdb" "$data/QMEDITORDB.FDB" ||
  fail "the demo database cannot be made"
[ -s "$data/QMEDITORDB.FDB" ] || fail "no demo database"

# Starts a program in the folder of its desktop entry; it is up once its
# identity entry and the attach of its models database are in its log (in
# the user data folder: the installed folder takes no file), then SIGTERM
# ends it.
run_program() { # name program folder user-data identity
  name=$1 program=$2 folder=$3 userdata=$4 identity=$5
  (cd "$folder" && as_user_exec "$program" >"$root/$name.out" 2>&1) &
  pid=$!
  started=$pid
  up=no
  for _ in $(seq 300); do
    if grep -q "$identity" "$userdata/debug.txt" 2>/dev/null &&
      grep -q "the models database is attached" "$userdata/debug.txt"; then
      up=yes
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$up" = yes ] || { cat "$root/$name.out"; cat "$userdata/debug.txt" 2>/dev/null || :; fail "$name did not start"; }
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  started=
  [ "$status" -eq 0 ] || { cat "$root/$name.out"; fail "$name ended with $status"; }
  grep -q "Global setting saved." "$userdata/debug.txt" || fail "$name saved no settings"
}
run_program tormida "$prefix/bin/tormida" "$prefix/share/tormida" "$data" "name:Vantrel 3D"
grep -q "the models database is detached" "$data/debug.txt" || fail "tormida did not detach its database"
run_program qmanalyzer "$prefix/bin/qmanalyzer" "$prefix/share/qmanalyzer" \
  "$root/home/.config/QMAnalyzer/1.5.6923.0" "name:QMAnalyzer"

[ ! -s "$root/home/script.txt.log" ] || { cat "$root/home/script.txt.log"; fail "a box came up"; }
[ "$(listing)" = "$before" ] || fail "files were written into the installed folders"
[ -d "$data/firebird" ] || fail "no lock folder of the engine in the user data folder"
[ "$shared_locks_before" = yes ] || [ ! -e /tmp/firebird ] || fail "/tmp/firebird was made"
# No lock file in the home folder itself.
if ls -A "$root/home" | grep -q -e '^Vantrel' -e '^QMAnalyzer'; then fail "a lock file in the home folder"; fi
echo "test_install: both programs installed, started and ended as $(as_user id -un)"
