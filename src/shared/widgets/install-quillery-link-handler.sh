#!/bin/sh
# Registers the program with the desktop as the handler of quillery:// links, and as a program
# that opens PDF files:
#   install-quillery-link-handler.sh LAUNCHER   writes the desktop entry for the launcher's full path
#   install-quillery-link-handler.sh -u         removes it
# Exits with 0 on success.
set -u

applications="${XDG_DATA_HOME:-}"
case "$applications" in
    /*) ;;
    *) applications="$HOME/.local/share" ;;
esac
applications="$applications/applications"
entry="$applications/quillerydesktop.desktop"

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 LAUNCHER | -u" >&2
    exit 2
fi

update_database() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database "$applications" >/dev/null 2>&1 || true
    fi
}

if [ "$1" = "-u" ]; then
    rm -f -- "$entry" || exit 1
    update_database
    exit 0
fi

launcher=$1
case "$launcher" in
    /*) ;;
    *) echo "$0: the launcher path must be absolute" >&2; exit 2 ;;
esac
case "$launcher" in
    *"
"*) echo "$0: the launcher path must not hold a line break" >&2; exit 2 ;;
esac

# Quoted as the desktop entry format asks: inside the double quotes of Exec, backslash,
# double quote, backquote and dollar are escaped, and the string escaping of the file doubles
# each backslash again; a percent sign is doubled.
exec_path=$(printf '%s' "$launcher" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')

mkdir -p -- "$applications" || exit 1
temporary="$entry.$$"
cat > "$temporary" <<ENTRY || { rm -f -- "$temporary"; exit 1; }
[Desktop Entry]
Type=Application
Name=Quillery
Exec="$exec_path" %u
Terminal=false
NoDisplay=true
MimeType=x-scheme-handler/quillery;application/pdf;
X-Quillery-Version=1
ENTRY
mv -f -- "$temporary" "$entry" || { rm -f -- "$temporary"; exit 1; }

# The program becomes the handler of its own links only. For PDF files it is offered among the
# programs that open them; which one opens them stays the user's choice.
if command -v xdg-mime >/dev/null 2>&1; then
    xdg-mime default quillerydesktop.desktop x-scheme-handler/quillery || exit 1
fi
update_database
exit 0
