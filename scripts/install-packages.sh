#!/bin/sh
# Installs the Debian packages named as arguments that are not installed yet,
# without their recommended extras. Safe to run again: apt is asked only when
# something is missing, and root is needed only then. A user who is not root
# installs through sudo; where there is no sudo either, the script says so.
#
#   scripts/install-packages.sh cmake ninja-build
set -eu

missing=""
for package in "$@"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  echo "install-packages.sh: installing$missing with sudo" >&2
  as_root="sudo"
else
  echo "install-packages.sh: missing packages:$missing; installing them needs root," \
    "but this user is not root and sudo is not installed: run the command as root" >&2
  exit 1
fi
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
