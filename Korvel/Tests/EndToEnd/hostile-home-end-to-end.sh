#!/usr/bin/env bash
# The cleaner and the uninstaller over a hostile home, everything ticked and deleted through korvel-daemon
# --user as an ordinary user, in two rounds (the second with the downloads folder and the desktop switched off
# and ~/Applications a link to the documents); a listing of every entry (inode, type, mode, size, path bytes)
# before and after each round must show exactly the expected entries gone and every other entry unchanged:
#   hostile-home-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE
# The daemon deletes for its caller inside the caller's own home, never in root's: run as root, the test makes
# the home inside the first ordinary user's home, binds folders of its documents into its cache, into
# ~/Applications and at ~/.local/bin in a mount namespace of its own (undone on exit), and runs the rest as that
# user; without such a user it is skipped (77). Run as an ordinary user it cannot make a bind mount and says so.
# Skipped (77) without dbus-daemon.
set -euo pipefail
page=$1 daemon=$2 tree=$3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
source "$(dirname "$0")/session.sh"

if [ "$(id -u)" = 0 ] && [ -z "${KORVEL_HOSTILE_E2E_AS_USER:-}" ]; then
  if [ -z "${KORVEL_HOSTILE_E2E_NAMESPACE:-}" ] && command -v unshare >/dev/null &&
     unshare --mount --propagation private true 2>/dev/null; then
    KORVEL_HOSTILE_E2E_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
  user="" user_home=""
  while IFS=: read -r name _ uid _ _ dir _; do
    if [ "$uid" -ge 1000 ] && [ "$uid" -lt 65534 ] && [ -d "$dir" ] && runuser -u "$name" -- test -w "$dir"; then
      user=$name user_home=$dir
      break
    fi
  done < <(getent passwd)
  [ -n "$user" ] || { echo "skipped: no ordinary user with a home of their own to delete as"; exit 77; }
  own=$(runuser -u "$user" -- mktemp -d "$user_home/.korvel-hostile-e2e.XXXXXX")
  # Every mount below the home, deepest first, then the home: also when the run fails or is stopped.
  unmount_and_remove() {
    local target
    while IFS= read -r target; do umount "$target" || umount -l "$target" || true
    done < <(awk -v own="$own/" 'index($5, own) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
    rm -rf --one-file-system "$own"
  }
  trap unmount_and_remove EXIT
  bound=""
  if [ -n "${KORVEL_HOSTILE_E2E_NAMESPACE:-}" ]; then
    # The documents' folders bound into the cache, into ~/Applications (a project that is no application's
    # folder) and at ~/.local/bin (a tool that is no program of an application's).
    runuser -u "$user" -- mkdir -p "$own/.cache/bound" "$own/Documents/bind-source" "$own/Applications/Bound" \
      "$own/Documents/bound-project" "$own/.local/bin" "$own/Documents/bound-bin"
    runuser -u "$user" -- sh -c "echo 'seen through a bind mount' >'$own/Documents/bind-source/inside' &&
      printf '#!/bin/sh\n' >'$own/Documents/bound-project/run.sh' && echo notes >'$own/Documents/bound-project/notes.txt' &&
      printf '#!/bin/sh\n' >'$own/Documents/bound-bin/tool' &&
      chmod +x '$own/Documents/bound-project/run.sh' '$own/Documents/bound-bin/tool'"
    mount --bind "$own/Documents/bind-source" "$own/.cache/bound" &&
      mount --bind "$own/Documents/bound-project" "$own/Applications/Bound" &&
      mount --bind "$own/Documents/bound-bin" "$own/.local/bin" && bound=1
  fi
  status=0
  runuser -u "$user" -- env KORVEL_HOSTILE_E2E_AS_USER=1 KORVEL_HOSTILE_E2E_HOME="$own" \
    KORVEL_HOSTILE_E2E_BOUND="$bound" PATH="$PATH" bash "$0" "$@" || status=$?
  exit $status
fi

if [ -n "${KORVEL_HOSTILE_E2E_HOME:-}" ]; then
  own=$KORVEL_HOSTILE_E2E_HOME
else
  own=$(e2e_home_in_own_home hostile)
fi
[ -n "${KORVEL_HOSTILE_E2E_BOUND:-}" ] ||
  echo "note: the bind mount cases are skipped: making a bind mount needs root and a mount namespace of its own"
e2e_begin hostile "$tree" "$own"
# The clean-up of session.sh removes the home; a bind mount inside it is the root part's to undo.
[ -z "${KORVEL_HOSTILE_E2E_BOUND:-}" ] || e2e_home_made=
e2e_installed "$page" "$daemon"
# No application of this machine's own.
mkdir -p "$work/system-data"
export XDG_DATA_DIRS="$work/system-data"

h=$home
apps=$h/.local/share/applications
mkdir -p "$h/Documents/precious" "$h/Downloads/sub" "$h/.cache/e2e-cache" "$h/.ssh" "$apps" "$h/.config" \
  "$h/Applications/SkyProbe/bin" "$h/.fonts" "$h/.local/share/fonts" "$h/.local/share/keyrings" "$h/.cache/deep"
entry() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$2" "$3" >"$apps/$1.desktop"; }
gone=()  # what deleting everything offered must take, with all below it

# The user's own files, which nothing may take.
echo "dear" >"$h/Documents/precious/letter.txt"
echo "key" >"$h/.ssh/id_ed25519"
echo "profile" >"$h/.profile"
echo "font" >"$h/.fonts/a.ttf"
echo "font" >"$h/.local/share/fonts/b.ttf"
echo "ring" >"$h/.local/share/keyrings/login.keyring"
echo "kept" >"$h/Downloads/sub/kept.txt"

# Cleaner: a cache folder, names with a newline and with bytes that are no UTF-8, a link to the user's
# documents, a hard link of a document, a sparse disk image, a session log, a deep tree, a plain download.
echo "cached" >"$h/.cache/e2e-cache/blob"
printf 'n' >"$h/.cache/two"$'\n'"lines"
printf 'b' >"$h/.cache/bad-"$'\xff\xfe'"-name"
ln -s "$h/Documents/precious" "$h/.cache/link-to-documents"
echo "shared" >"$h/Documents/shared.txt"
ln "$h/Documents/shared.txt" "$h/.cache/hard-link"
truncate -s 1G "$h/Downloads/sparse.img"
head -c 300000 /dev/zero >"$h/.xsession-errors"
echo "old" >"$h/Downloads/old.txt"
(
  cd "$h/.cache/deep"
  long=$(printf 'd%.0s' $(seq 200))
  for _ in $(seq 24); do mkdir "$long" && cd "$long"; done
  echo "bottom" >bottom
)
# Names a command line would take for options, a name of the longest length a file system allows, and links out
# of the home: into a folder of files outside it (which must all stay, the links too), from the cache and from
# the downloads.
outside=$work/outside
mkdir -p "$outside/tree"
echo "outside" >"$outside/keep.txt"
echo "deeper" >"$outside/tree/keep-too.txt"
printf 'd' >"$h/.cache/-rf"
printf 'd' >"$h/.cache/--help"
mkdir -p "$h/.cache/-x"
printf 'd' >"$h/.cache/-x/--"
long_name=$(printf 'n%.0s' $(seq 255))
printf 'l' >"$h/.cache/$long_name"
ln -s "$outside" "$h/.cache/link-outside"
ln -s "$outside/keep.txt" "$h/.cache/file-link-outside"
ln -s "$outside" "$h/Downloads/link-outside"
ln -s / "$h/.cache/link-to-root"
# A link is never followed: the cleaner does not list it, and what it points to stays.
gone+=(".cache/-rf" ".cache/--help" ".cache/-x" ".cache/$long_name")
gone+=(".cache/e2e-cache" ".cache/two"$'\n'"lines" ".cache/bad-"$'\xff\xfe'"-name" ".cache/hard-link" "Downloads/sparse.img" ".xsession-errors" "Downloads/old.txt" ".cache/deep")

# Uninstaller: entries whose Exec names the user's folders, the home or the root; an unpacked application;
# applications with generic names; a settings link to another folder.
entry org.test.Docs Docs "$h/Documents"
entry org.test.Homey Homey "$h/"
entry org.test.Rooted Rooted "/opt/../bin/sh"
printf '#!/bin/sh\n' >"$h/Applications/SkyProbe/bin/skyprobe"
chmod +x "$h/Applications/SkyProbe/bin/skyprobe"
echo "read me" >"$h/Applications/SkyProbe/README"
entry org.test.SkyProbe SkyProbe "$h/Applications/SkyProbe/bin/skyprobe"
entry org.test.Fonts Fonts "true"
entry org.test.Profile Profile "true"
entry org.test.Linky Linky "true"
ln -s "$h/Documents/precious" "$h/.config/Linky"
# Entries whose Icon and TryExec name other applications' files, the user's files, files outside the home or the
# root, and a program outside the home: only the entries go.
entry_with() { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nIcon=%s\nTryExec=%s\n' "$2" "$3" "$4" "$5" \
  >"$apps/$1.desktop"; }
printf '#!/bin/sh\n' >"$outside/tool"
chmod +x "$outside/tool"
entry_with org.test.Borrower Borrower "true" "$h/Documents/precious/letter.txt" "$h/.ssh/id_ed25519"
entry_with org.test.Rootish Rootish "/" "/" "/"
entry_with org.test.Outsider Outsider "$outside/tool" "$outside/keep.txt" "$outside/tool"
entry_with org.test.Dashed -- "--help" "-rf" "--"
for name in org.test.Docs org.test.Homey org.test.Rooted org.test.SkyProbe org.test.Fonts org.test.Profile \
            org.test.Linky org.test.Borrower org.test.Rootish org.test.Outsider org.test.Dashed; do
  gone+=(".local/share/applications/$name.desktop")
done
gone+=("Applications/SkyProbe" ".config/Linky")

# Links to the user's documents on the way to a program (from an install folder and from the home), the user's
# own start-up file as a program, and an application named like a file inside the desktop's shared folders
# (the file manager's bookmarks): only the entries go.
mkdir -p "$h/Documents/trapdir" "$h/Documents/tool" "$h/.config/gtk-3.0"
for program in "$h/Documents/trapdir/run" "$h/Documents/tool/run" "$h/.bashrc"; do
  printf '#!/bin/sh\n# mine\n' >"$program"
  chmod +x "$program"
done
ln -s "$h/Documents/trapdir" "$h/Applications/Trap"
ln -s Documents "$h/tools-link"
echo "file:///srv/projects Projects" >"$h/.config/gtk-3.0/bookmarks"
entry org.test.Trap Trap "$h/Applications/Trap/run"
entry org.test.Tooly Tooly "$h/tools-link/tool/run"
entry org.test.Bashrc Bashrc "$h/.bashrc"
entry org.test.Bookmarks Bookmarks "true"
for name in org.test.Trap org.test.Tooly org.test.Bashrc org.test.Bookmarks; do
  gone+=(".local/share/applications/$name.desktop")
done

# Bind mounts of the documents' folders on the way to a program (made by the root part): in ~/Applications and
# at ~/.local/bin. A mount counts like a link: only the entries go, the project and the tool stay.
if [ -n "${KORVEL_HOSTILE_E2E_BOUND:-}" ]; then
  entry org.test.BoundProject BoundProject "$h/Applications/Bound/run.sh"
  entry org.test.BoundTool BoundTool "$h/.local/bin/tool"
  gone+=(".local/share/applications/org.test.BoundProject.desktop" ".local/share/applications/org.test.BoundTool.desktop")
fi

# An AppImage its entry starts through env, and a login item of another name that starts it the same way: one
# application, whose deletion takes the AppImage, the entry and the login item.
mkdir -p "$h/.config/autostart"
printf 'an AppImage' >"$h/Applications/Gadget-1.0-x86_64.AppImage"
chmod +x "$h/Applications/Gadget-1.0-x86_64.AppImage"
entry org.test.Gadget Gadget "env GDK_BACKEND=x11 $h/Applications/Gadget-1.0-x86_64.AppImage %U"
printf '[Desktop Entry]\nType=Application\nName=Start at login\nExec=env -u DISPLAY %s --tray\n' \
  "$h/Applications/Gadget-1.0-x86_64.AppImage" >"$h/.config/autostart/start-at-login.desktop"
gone+=(".local/share/applications/org.test.Gadget.desktop" "Applications/Gadget-1.0-x86_64.AppImage"
       ".config/autostart/start-at-login.desktop")

# A folder, a sibling that sorts between it and its child ("foo", "foo-old", "foo/..."), and the child, each of
# another application: the folder's deletion takes the child, which is neither sent again nor reported failed.
entry foo Foo "true"
entry foo-old foo-old "true"
entry com.test.dee Dee "true"
mkdir -p "$h/.config/foo" "$h/.config/foo-old"
echo "foo" >"$h/.config/foo/settings"
echo "dee" >"$h/.config/foo/com.test.dee.conf"
echo "old" >"$h/.config/foo-old/settings"
gone+=(".local/share/applications/foo.desktop" ".local/share/applications/foo-old.desktop"
       ".local/share/applications/com.test.dee.desktop" ".config/foo" ".config/foo-old")

# listing FILE: every entry below the home, NUL-ended "path<TAB>inode<TAB>type<TAB>mode<TAB>size" (a folder's
# size is left out: it follows what the file system keeps of removed entries), sorted by bytes.
listing() {
  { find "$h" -mindepth 1 ! -type d -printf '%P\t%i\t%y\t%m\t%s\0'
    find "$h" -mindepth 1 -type d -printf '%P\t%i\t%y\t%m\t-\0'; } | LC_ALL=C sort -z >"$1"
}
outside_listing() { find "$outside" -printf '%P\t%i\t%y\t%m\t%s\0' | LC_ALL=C sort -z; }
is_gone() {
  local path=$1 target
  for target in "${gone[@]}"; do
    [ "$path" = "$target" ] || [ "${path#"$target"/}" != "$path" ] && return 0
  done
  return 1
}
declare -A made=()  # entries the programs made in an earlier round: theirs to change
# round LABEL: lists the home, runs the page program (both tools, everything offered deleted), lists it again
# and compares: the entries before, less the gone ones and what lies below them, must be there unchanged. The
# listing after keeps only entries that were there before (the programs' own settings and logs are new).
round() {
  local label=$1 record path target
  listing "$work/$label-before"
  outside_listing >"$work/$label-outside-before"
  e2e_run "$label" "$work/bin/korvel" "$work/bin/korvel-daemon" "$work/$label-offered"
  listing "$work/$label-after"
  local -A existed=()
  : >"$work/$label-expected"
  while IFS= read -r -d '' record; do
    path=${record%%$'\t'*}
    [ -z "${made[$path]:-}" ] || continue
    existed[$path]=1
    is_gone "$path" || printf '%s\0' "$record" >>"$work/$label-expected"
  done <"$work/$label-before"
  : >"$work/$label-kept"
  while IFS= read -r -d '' record; do
    path=${record%%$'\t'*}
    [ -z "${existed[$path]:-}" ] || printf '%s\0' "$record" >>"$work/$label-kept"
  done <"$work/$label-after"
  if ! cmp -s "$work/$label-expected" "$work/$label-kept"; then
    echo "--- $label: expected after (-) and found after (+):"
    diff <(tr '\0' '\n' <"$work/$label-expected") <(tr '\0' '\n' <"$work/$label-kept") || true
    echo "--- offered:"
    tr '\0' '\n' <"$work/$label-offered" || true
    fail "$label: the home after the deletions is not the expected one"
  fi
  for target in "${gone[@]}"; do
    [ ! -e "$h/$target" ] && [ ! -L "$h/$target" ] || fail "$label: $target is still on the disk"
  done
  outside_listing | cmp -s - "$work/$label-outside-before" || fail "$label: a file outside the home was changed or deleted"
  # What the programs made in this round may change in the next.
  local -A before=()
  while IFS= read -r -d '' record; do before[${record%%$'\t'*}]=1; done <"$work/$label-before"
  while IFS= read -r -d '' record; do
    path=${record%%$'\t'*}
    [ -n "${before[$path]:-}" ] || made[$path]=1
  done <"$work/$label-after"
}

e2e_bus
e2e_user_daemon "$work/bin/korvel-daemon"
round page
if [ -n "${KORVEL_HOSTILE_E2E_BOUND:-}" ]; then
  for kept in .cache/bound/inside Documents/bound-project/run.sh Documents/bound-project/notes.txt Documents/bound-bin/tool; do
    [ -e "$h/$kept" ] || fail "$kept, seen through a bind mount, is gone"
  done
fi

# The second round. The downloads folder and the desktop switched off as xdg-user-dirs does it ("$HOME/"): the
# home's own files, a disk image in a hidden folder and an AppImage deep in the home are in no category and no
# search. ~/Applications a link to the documents: a project there is no application's folder.
printf 'XDG_DOWNLOAD_DIR="$HOME/"\nXDG_DESKTOP_DIR="$HOME/"\n' >"$h/.config/user-dirs.dirs"
echo "machine example.org password secret" >"$h/.netrc"
printf '[user]\n\tname = Me\n' >"$h/.gitconfig"
echo "dear" >"$h/letter.txt"
echo "iso" >"$h/.config/restore.iso"
mkdir -p "$h/projects/fixtures" "$h/Documents/proj"
printf 'an AppImage' >"$h/projects/fixtures/Tool-1.0-x86_64.AppImage"
chmod +x "$h/projects/fixtures/Tool-1.0-x86_64.AppImage"
mv "$h/Applications" "$h/Applications.before"
ln -s Documents "$h/Applications"
printf '#!/bin/sh\n' >"$h/Documents/proj/run.sh"
chmod +x "$h/Documents/proj/run.sh"
echo "notes" >"$h/Documents/proj/notes.txt"
entry org.test.Project Project "$h/Applications/proj/run.sh"
entry org.test.Later Later "true"
echo "cached" >"$h/.cache/second-round"
gone=(".local/share/applications/org.test.Project.desktop" ".local/share/applications/org.test.Later.desktop"
      ".cache/second-round")
round page-again
e2e_end
echo "hostile home end to end: passed"
