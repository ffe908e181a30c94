#!/bin/bash
# Regenerates data/word-lists/*.txt. Installs the two Debian packages it reads when they are
# missing (needs root then) and fetches the two npm packages with npm.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
[ -f /usr/share/dict/british-english ] || missing+=(wbritish)
[ -f /usr/share/iso-codes/json/iso_3166-1.json ] || missing+=(iso-codes)
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
exec python3 "$here/generate.py" "$@"
