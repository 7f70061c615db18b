#!/usr/bin/env bash
# Publishes a firmware image as a release of the backend stand-in (tools/backend-standin).
# Usage: scripts/standin-add-release.sh DATA_DIR ID VERSION IMAGE [MODEL]
# Writes DATA_DIR/releases/ID/image.bin and release.json with the image's size and SHA-256; the running
# stand-in serves it at once.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 DATA_DIR ID VERSION IMAGE [MODEL]" >&2; exit 2; }
data_dir=$1 id=$2 version=$3 image=$4 model=${5:-TW-T1}
[[ $id =~ ^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$ ]] || { echo "release id not allowed: $id" >&2; exit 2; }
folder="$data_dir/releases/$id"
mkdir -p "$folder"
cp "$image" "$folder/image.bin"
size=$(stat -c %s "$folder/image.bin")
digest=$(openssl dgst -sha256 -r "$folder/image.bin" | cut -d' ' -f1)
printf '{"Id":"%s","Version":"%s","Model":"%s","SizeBytes":%s,"Sha256":"%s"}' \
  "$id" "$version" "$model" "$size" "$digest" > "$folder/release.json"
echo "published $id ($version, $size bytes) in $folder"
