#!/usr/bin/env bash
# Installs what building and testing Quillery needs on Debian 12: only what is missing, so a
# second run does nothing and takes a few seconds. Runs without a terminal (CI as root).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ninja-build ccache mold pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-5compat-dev
    qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
    libsqlite3-dev sqlite3 zlib1g-dev libzip-dev libhttp-parser-dev libsimdjson-dev unzip
    libpoppler-private-dev libsvm-dev libsvm-tools libqpdf-dev qtkeychain-qt6-dev libunwind-dev libjemalloc-dev libxcb1-dev libsodium-dev
    fonts-urw-base35 fonts-droid-fallback
    citation-style-language-styles citation-style-language-locales
    texlive-binaries texlive-latex-base biber texlive-bibtex-extra bibtool poppler-utils qpdf bibutils jq libxml2-utils
    texlive-lang-cjk wamerican
    texlive-publishers texlive-science texlive-latex-extra texlive-fonts-recommended
    texlive-plain-generic lmodern cm-super
    xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
    curl libssl-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# The machine image may ship its own Node.js with npm, which Debian's npm package conflicts with.
if ! command -v node >/dev/null 2>&1 && ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# citeproc runs inside the program's hidden web page; it lives in a git-ignored folder.
npm_dir="$here/third_party/npm"
if [ ! -f "$npm_dir/node_modules/citeproc/citeproc_commonjs.js" ]; then
    echo "Installing citeproc into $npm_dir"
    (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
# A second RIS reader, run by node in the RIS export tests to check our writer.
ris_dir="$here/tests/importExport/formats/npm"
if [ ! -f "$ris_dir/node_modules/@citation-js/plugin-ris/package.json" ]; then
    echo "Installing the RIS reader for the tests into $ris_dir"
    (cd "$ris_dir" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
# The page in data/citeproc-js loads the processor from beside itself; the copy and its licence
# (CPAL-1.0 OR AGPL-1.0) are git-ignored and shipped with the page.
for file in citeproc_commonjs.js LICENSE; do
    if ! cmp -s "$npm_dir/node_modules/citeproc/$file" "$here/data/citeproc-js/$file"; then
        cp "$npm_dir/node_modules/citeproc/$file" "$here/data/citeproc-js/$file"
    fi
done
