#!/bin/sh
# Fetches the four embedded typefaces (SIL Open Font License) from the npm
# registry's Fontsource packages and converts their Latin WOFF2 files to TTF.
# Needs npm, tar, python3 and woff2_decompress (Debian package "woff2").
# Usage: resources/fonts/fetch-fonts.sh   (re-runnable; overwrites the TTFs)
set -eu

MONTSERRAT_VERSION="${MONTSERRAT_VERSION:-5.3.0}"
JOST_VERSION="${JOST_VERSION:-5.3.0}"

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

cd "$work"
npm pack --silent "@fontsource/montserrat@${MONTSERRAT_VERSION}" "@fontsource/jost@${JOST_VERSION}" >/dev/null
mkdir montserrat jost
tar xzf "fontsource-montserrat-${MONTSERRAT_VERSION}.tgz" -C montserrat
tar xzf "fontsource-jost-${JOST_VERSION}.tgz" -C jost

# The Montserrat static instances carry the variable font's default-instance
# family ("Montserrat Thin"); FreeType would report the Light face as family
# "Montserrat Thin", so a font named after it would not map back to Light.
# This rewrites the naming records (legacy family names only, so the face
# reports "Montserrat Light" / "Montserrat Medium") and re-checksums the file.
cat > rename.py <<'PY'
import struct, sys

def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

def rename(path, names):
    font = open(path, "rb").read()
    flavour, count = struct.unpack(">IH", font[:6])
    tables = {}
    for i in range(count):
        tag, _, off, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = font[off:off + length]

    old = tables[b"name"]
    _, n, strOff = struct.unpack(">HHH", old[:6])
    records = {}
    for i in range(n):
        pid, eid, lid, nid, length, off = struct.unpack(">6H", old[6 + 12 * i:18 + 12 * i])
        records[(pid, eid, lid, nid)] = old[strOff + off:strOff + off + length]
    for nid, text in names.items():
        for key in [k for k in records if k[3] == nid]:
            del records[key]
        if text is not None:
            records[(3, 1, 0x409, nid)] = text.encode("utf-16-be")
    keys = sorted(records)
    head = struct.pack(">HHH", 0, len(keys), 6 + 12 * len(keys))
    strings = b""
    for k in keys:
        head += struct.pack(">6H", *k, len(records[k]), len(strings))
        strings += records[k]
    tables[b"name"] = head + strings

    hd = bytearray(tables[b"head"])
    hd[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(hd)

    tags = sorted(tables)
    es = max(e for e in range(16) if (1 << e) <= len(tags))
    out = struct.pack(">IHHHH", flavour, len(tags), 16 << es, es, len(tags) * 16 - (16 << es))
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    out += body
    adjust = (0xB1B0AFBA - checksum(out)) & 0xFFFFFFFF
    headOffset = struct.unpack(">I", out[12 + 16 * tags.index(b"head") + 8:][:4])[0]
    out = out[:headOffset + 8] + struct.pack(">I", adjust) + out[headOffset + 12:]
    open(path, "wb").write(out)

path, family, style, psname = sys.argv[1:5]
# Legacy four-style naming: Bold is a style of "Montserrat", the other weights
# are families of their own ("Montserrat Medium", style Regular).
bold = style == "Bold"
rename(path, {1: family if bold else family + " " + style,
              2: "Bold" if bold else "Regular",
              3: "9.000;ULA;" + psname,
              4: family + " " + style,
              6: psname,
              16: None,
              17: None})
PY

# source woff2 (Latin subset: Basic Latin, Latin-1, common punctuation) -> target TTF name.
# The target names give the binary-data symbols MontserratMedium_ttf etc.
convert() {
    src="$1"
    dst="$2"
    woff2_decompress "$src" >/dev/null
    mv "${src%.woff2}.ttf" "$here/$dst"
    echo "$dst <- $(basename "$src")"
}

convert montserrat/package/files/montserrat-latin-500-normal.woff2 MontserratMedium.ttf
convert montserrat/package/files/montserrat-latin-300-normal.woff2 MontserratLight.ttf
convert montserrat/package/files/montserrat-latin-700-normal.woff2 MontserratBold.ttf
convert jost/package/files/jost-latin-900-normal.woff2 JostBlack.ttf

python3 rename.py "$here/MontserratMedium.ttf" Montserrat Medium Montserrat-Medium
python3 rename.py "$here/MontserratLight.ttf" Montserrat Light Montserrat-Light
python3 rename.py "$here/MontserratBold.ttf" Montserrat Bold Montserrat-Bold

# Both packages ship the same OFL 1.1 text; keep both copyright lines and one licence body.
{
    head -n 1 montserrat/package/LICENSE
    echo
    head -n 1 jost/package/LICENSE
    echo
    tail -n +2 montserrat/package/LICENSE
} > "$here/OFL.txt"
echo "OFL.txt written"
