#!/bin/sh
# Runs one test program with a home and XDG folders of its own, made fresh for the run and removed after it:
#
#   hermetic-test.sh PROGRAM [ARGUMENTS...]
#
# No test reads the desktop entries, icons, autostart entries, settings or caches of the machine it runs on or of
# the user who runs it, so the suite gives the same answer wherever other programs are installed. The system data
# and configuration folders (XDG_DATA_DIRS, XDG_CONFIG_DIRS) hold nothing of the machine's but the shared MIME
# database (file types are part of the platform, as the fonts are; Qt's own copy is not built in on Debian); a test
# that wants entries or icons writes its own fixtures and points these variables at them. The desktop of the
# session that started the suite is left out too (XDG_CURRENT_DESKTOP), since entries are shown or hidden by it.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvel-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT HUP
mkdir -p "$scratch/home" "$scratch/data-dirs" "$scratch/config-dirs" || exit 1
[ -f /usr/share/mime/mime.cache ] && ln -s /usr/share/mime "$scratch/data-dirs/mime"
HOME=$scratch/home
XDG_CONFIG_HOME=$HOME/.config
XDG_DATA_HOME=$HOME/.local/share
XDG_STATE_HOME=$HOME/.local/state
XDG_CACHE_HOME=$HOME/.cache
XDG_DATA_DIRS=$scratch/data-dirs
XDG_CONFIG_DIRS=$scratch/config-dirs
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION
"$@"
