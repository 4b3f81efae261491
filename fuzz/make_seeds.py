#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Seeds come from the real fonts (tests/corpus, or the folder given as the first argument) and
from small fixtures written here. Run it again after changing a target's input layout; the
files it writes are committed.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "tests", "corpus")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def real_fonts():
    """(name, descriptor bytes, [page file paths]) for every text descriptor of the corpus."""
    fonts = []
    for folder in sorted(os.listdir(CORPUS)):
        path = os.path.join(CORPUS, folder)
        if not os.path.isdir(path):
            continue
        for file in sorted(os.listdir(path)):
            if file.endswith(".fnt") or file.endswith(".txt"):
                with open(os.path.join(path, file), "rb") as f:
                    data = f.read()
                if data.lstrip().startswith(b"info") or b"\nchar " in data:
                    pages = sorted(os.path.join(path, p) for p in os.listdir(path)
                                   if p.endswith(".png"))
                    fonts.append((folder, data, pages))
    return fonts


def png(width, height, colour_type, bit_depth, rows, palette=None, interlace=0):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0,
                                       interlace))
    if palette is not None:
        data += chunk(b"PLTE", palette)
    data += chunk(b"IDAT", zlib.compress(raw))
    data += chunk(b"IEND", b"")
    return data


def checker_rows(width, height, bytes_per_pixel):
    rows = []
    for y in range(height):
        row = b""
        for x in range(width):
            on = (x // 2 + y // 2) % 2
            row += (b"\xff" if on else b"\x00") * bytes_per_pixel
        rows.append(row)
    return rows


def fixture_pages():
    pages = {
        "grey8": png(16, 16, 0, 8, checker_rows(16, 16, 1)),
        "grey_alpha": png(16, 16, 4, 8, checker_rows(16, 16, 2)),
        "rgb": png(16, 16, 2, 8, checker_rows(16, 16, 3)),
        "rgba": png(16, 16, 6, 8, checker_rows(16, 16, 4)),
        "paletted": png(16, 16, 3, 8, checker_rows(16, 16, 1),
                        palette=bytes(range(256)) * 3),
        "rgba16": png(8, 8, 6, 16, checker_rows(8, 8, 8)),
        "grey16": png(8, 8, 0, 16, checker_rows(8, 8, 2)),
        "grey1bit": png(16, 4, 0, 1, [b"\xaa\x55"] * 4),
        "interlaced": png(16, 16, 6, 8, checker_rows(16, 16, 4), interlace=1),
        "zero_size": png(0, 0, 0, 8, []),
    }
    good = pages["rgba"]
    pages["truncated"] = good[: len(good) // 2]
    pages["bad_crc"] = good[:40] + bytes([good[40] ^ 0xFF]) + good[41:]
    pages["huge_header"] = png(60000, 60000, 6, 8, [])
    pages["not_an_image"] = b"GIF89a\x01\x00\x01\x00" + b"\x00" * 20
    return pages


SMALL_FONT = (b'info face="Small" size=16 padding=1,2,3,4 spacing=1,1\n'
              b"common lineHeight=16 base=12 scaleW=16 scaleH=16 pages=1\n"
              b'page id=0 file="road_0.png"\n'
              b"chars count=4\n"
              b"char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n"
              b"char id=86 x=8 y=0 width=8 height=8 xoffset=-1 yoffset=2 xadvance=8 page=0\n"
              b"char id=233 x=4 y=8 width=12 height=12 xoffset=1 yoffset=-3 xadvance=13 page=0\n"
              b"char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
              b"kernings count=2\n"
              b"kerning first=65 second=86 amount=-2\n"
              b"kerning first=0 second=65 amount=1\n")

DESCRIPTOR_FIXTURES = {
    "small": SMALL_FONT,
    "crlf": SMALL_FONT.replace(b"\n", b"\r\n"),
    "no_last_line_end": SMALL_FONT.rstrip(b"\n"),
    "quoted_face": b'info face="A = B  C" size=12 bold=1\ncommon lineHeight=9 pages=0\n',
    "counts_extreme": (b"common pages=2147483647\nchars count=99999999999\n"
                       b"kernings count=-1\nchar id=65 width=3 xadvance=4\n"),
    "entry_before_count": b"char id=65 width=3\npage id=0 file=x\nkerning first=1\n",
    "page_after_chars": (b"common pages=3\nchars count=2\nchar id=1\nchar id=2\n"
                         b'page id=0 file="late.png"\n'),
    "long_line": b"char id=65 " + b"x" * 1100 + b" width=9 char id=66\n",
    "long_value": b'page id=0 file="' + b"v" * 600 + b'"\n',
    "padding_ten": b"info padding=1,2,3,4,5,6,7,8,9,10 spacing=1,,2,3,\n",
    "nul_inside": b"char id=65\0 width=9\nchars count=1\nchar id=6\x0066 width=3\n",
    "equals_first": b"=char id=65\n=\nchars count=1\nchar=5 id==7 =id=3\n",
    "tabs": b"chars count=1\nchar\tid=65\twidth=4\n",
    "replaced_tables": (b"common pages=2\npage file=a\npage file=b\ncommon pages=1\n"
                        b"page file=c\nchars count=1\nchars count=2\nkernings count=1\n"
                        b"kernings count=0\n"),
    "empty": b"",
}


def descriptor_reader():
    for name, data, _ in real_fonts():
        write("descriptor_reader", name + ".fnt", data)
    for name, data in DESCRIPTOR_FIXTURES.items():
        write("descriptor_reader", name + ".fnt", data)


def road(flags=1, page_size=(16, 16, 0), font_number=2, x=3, y=2, bitmap=(32, 24),
         colour=(0x3C, 0xF0), descriptor=SMALL_FONT, page=b"", texts=(b"AV", b"A\xc3\xa9V")):
    header = bytes([flags, page_size[0], page_size[1], page_size[2]])
    header += struct.pack("<iii", font_number, x, y)
    header += bytes([bitmap[0], bitmap[1], colour[0], colour[1]])
    return (header + struct.pack("<I", len(descriptor)) + descriptor +
            struct.pack("<I", len(page)) + page + b"\0".join(texts))


def rename_first_page(descriptor):
    """The road target writes its one page as road_0.png: the first page line names it."""
    lines = descriptor.split(b"\n")
    for i, line in enumerate(lines):
        if line.startswith(b"page") and b"file=" in line:
            start = line.index(b"file=") + 5
            end = line.find(b" ", start)
            end = len(line.rstrip(b"\r")) if end < 0 else end
            lines[i] = line[:start] + b'"road_0.png"' + line[end:]
            break
    return b"\n".join(lines)


def font_road():
    sample = (b"Hello, World!", b"AV To", "\u00e9t\u00e9 \u20ac5".encode(), b"\x80bad")
    for name, data, pages in real_fonts():
        write("font_road", name, road(flags=1, page_size=(64, 64, 3),
                                      descriptor=rename_first_page(data), texts=sample))
    for name, data, pages in real_fonts():
        if name in ("fontbm-test0", "heaps-littera"):
            with open(pages[0], "rb") as f:
                page = f.read()
            write("font_road", name + "-real-page",
                  road(flags=0, descriptor=rename_first_page(data), page=page, bitmap=(39, 39),
                       texts=sample))
    for name, page in fixture_pages().items():
        write("font_road", "page-" + name, road(flags=0, page=page))
    write("font_road", "generated-grey", road(flags=1, page_size=(16, 16, 0)))
    write("font_road", "generated-rgb", road(flags=1, page_size=(16, 16, 2), page=b"\x00\x10"))
    write("font_road", "under-debugger", road(flags=1 | 4))
    write("font_road", "in-folder", road(flags=1 | 8))
    write("font_road", "failed-reload", road(flags=1 | 16))
    write("font_road", "through-script", road(flags=1 | 32))
    write("font_road", "through-script-under-debugger-failed-reload", road(flags=1 | 4 | 16 | 32))
    write("font_road", "no-page", road(flags=2))
    # Packed into the game's package and read through the engine's streams, also broken ones:
    # byte 3 bits 2-5 choose the fault, in the order of host::StreamFault.
    write("font_road", "packed", road(flags=1 | 64))
    write("font_road", "packed-in-folder-under-debugger", road(flags=1 | 4 | 8 | 64))
    faults = ("none", "no-stream", "short-read", "read-error", "long-length", "huge-length",
              "short-length", "unknown-length", "overclaim", "trickle")
    for i, fault in enumerate(faults[1:], start=1):
        write("font_road", "packed-" + fault, road(flags=1 | 64 | 128, page_size=(16, 16, i << 2)))
    # Smoothing and page colours (byte 1 bits 6, 7), ANSI text (byte 2 bit 7).
    mixed_page = b"\x00\x01\x7f\xfe\xff\x40\xc0\x20\xe0\x10\xf0"
    write("font_road", "options-smooth-grey", road(page_size=(16 | 64, 16, 0), page=mixed_page))
    write("font_road", "options-smooth-page-colours-rgba",
          road(page_size=(16 | 64 | 128, 16, 3), page=mixed_page))
    write("font_road", "options-page-colours-grey-alpha",
          road(page_size=(16 | 128, 16, 1), page=mixed_page))
    write("font_road", "options-ansi-through-script",
          road(flags=1 | 32, page_size=(16 | 64 | 128, 16 | 128, 2), page=mixed_page,
               texts=(b"A\xe9V", b"\xc3\xa9", b"\x80\xff\xfe", b"\xed\xa0\x80")))
    # Channel-packed fonts: glyphs in one channel each of an RGBA page (byte 3: 4 channels),
    # sharing pixels, beside glyphs in all channels or in two; and the same on a grey page.
    channels = (b"common lineHeight=16 base=12 scaleW=16 scaleH=16 pages=1 packed=1\n"
                b'page id=0 file="road_0.png"\nchars count=6\n'
                b"char id=65 x=0 y=0 width=8 height=8 xadvance=9 page=0 chnl=4\n"
                b"char id=86 x=0 y=0 width=8 height=8 xadvance=8 page=0 chnl=2\n"
                b"char id=87 x=2 y=2 width=8 height=8 xadvance=8 page=0 chnl=1\n"
                b"char id=88 x=4 y=4 width=12 height=12 xadvance=13 page=0 chnl=8\n"
                b"char id=89 x=0 y=0 width=16 height=16 xadvance=16 page=0 chnl=15\n"
                b"char id=90 x=1 y=1 width=6 height=6 xadvance=7 page=0 chnl=3\n")
    packed_texts = (b"AVWXYZ", b"ZYXWVA" * 2)
    write("font_road", "channels-packed-rgba",
          road(page_size=(16, 16, 3), descriptor=channels, page=mixed_page, texts=packed_texts))
    write("font_road", "channels-packed-rgba-smooth-page-colours",
          road(page_size=(16 | 64 | 128, 16, 3), descriptor=channels, page=mixed_page,
               texts=packed_texts))
    write("font_road", "channels-packed-grey",
          road(page_size=(16 | 64, 16, 0), descriptor=channels, page=mixed_page,
               texts=packed_texts))
    write("font_road", "channels-packed-through-package",
          road(flags=1 | 64, page_size=(16, 16, 3), descriptor=channels, page=mixed_page,
               texts=packed_texts))
    write("font_road", "positions-min", road(x=-2**31, y=-2**31, font_number=-2**31))
    write("font_road", "positions-max", road(x=2**31 - 1, y=2**31 - 1, font_number=2**31 - 1))
    write("font_road", "bitmap-0x0", road(bitmap=(0, 0)))
    write("font_road", "bitmap-1x1", road(bitmap=(1, 1), x=0, y=0))
    write("font_road", "negative-edges", road(x=-5, y=-3, bitmap=(6, 5)))
    for name, data in DESCRIPTOR_FIXTURES.items():
        write("font_road", "descriptor-" + name, road(descriptor=data))
    # Near the memory bound: counts at their limit over lines of no kind, and many short
    # kerning lines, with no page file, so that every byte the load holds is the descriptor's.
    filler = b"x" * 99 + b"\n"
    counts = b"kernings count=2147483647\nchars count=2147483647\ncommon pages=2147483647\n"
    write("font_road", "memory-counts-at-the-limit",
          road(flags=2, descriptor=counts + filler * 1000, texts=(b"AV",)))
    pairs = b"kernings count=0\n" + b"".join(b"kerning first=%d\n" % i for i in range(5000))
    write("font_road", "memory-kerning-pairs", road(flags=2, descriptor=pairs, texts=(b"AV",)))
    hostile = (b"common lineHeight=8 pages=2\npage id=0 file=road_0.png\npage id=1 file=\"\"\n"
               b"chars count=5\n"
               b"char id=65 x=-4 y=-4 width=8 height=8 xadvance=5 page=0\n"
               b"char id=66 x=10 y=10 width=2147483647 height=2147483647 xadvance=5 page=0\n"
               b"char id=67 x=12 y=0 width=8 height=40 xoffset=-2147483648 page=0\n"
               b"char id=68 x=0 y=0 width=4 height=4 page=-1 xadvance=2147483647\n"
               b"char id=69 x=0 y=0 width=4 height=4 page=2147483647 yoffset=2147483647\n")
    write("font_road", "hostile-rectangles",
          road(descriptor=hostile, texts=(b"ABCDE", b"EDCBA" * 3, b"AAAAAAAA")))


def utf8_text():
    texts = {
        "ascii": b"AV iAV",
        "boundaries": "\x7f\x80\u07ff\u0800\uffff\U00010000\U0010ffff".encode(),
        "common": "\u00e9\u20ac\u4e00\ufffd\U0001f600\U0010ffff\U0010ffff".encode(),
        "kerned": "AVA\u00e9\u20ac".encode(),
        "empty": b"",
        "nul_inside": b"AV\0\x80",
        "lone_continuation": b"A\x80V",
        "overlong_two": b"\xc0\xaf",
        "overlong_two_c1": b"\xc1\xbf",
        "overlong_three": b"\xe0\x80\xaf",
        "overlong_four": b"\xf0\x80\x80\xaf",
        "surrogate_high": b"\xed\xa0\x80",
        "surrogate_low": b"\xed\xbf\xbf",
        "above_max": b"\xf4\x90\x80\x80",
        "lead_f5": b"\xf5\x80\x80\x80",
        "fe_ff": b"\xfe\xff",
        "five_byte": b"\xf8\x88\x80\x80\x80",
        "truncated_two": b"A\xc3",
        "truncated_three": b"\xe2\x82",
        "truncated_four": b"\xf0\x9f\x98",
        "lead_then_ascii": b"\xc3A",
    }
    for name, data in texts.items():
        write("utf8_text", name, data)


def text_records(data):
    """The lines of a text descriptor as (kind, {key: value}), values without their quotes."""
    records = []
    for line in data.decode("latin-1").splitlines():
        words = line.split(None, 1)
        if not words or words[0] not in ("info", "common", "page", "chars", "char", "kernings",
                                         "kerning"):
            continue
        rest = words[1] if len(words) > 1 else ""
        values = {}
        i = 0
        while i < len(rest):
            while i < len(rest) and rest[i] in " \t":
                i += 1
            start = i
            while i < len(rest) and rest[i] not in " \t=":
                i += 1
            key = rest[start:i]
            if i >= len(rest) or rest[i] != "=":
                continue
            i += 1
            if i < len(rest) and rest[i] == '"':
                end = rest.find('"', i + 1)
                end = len(rest) if end < 0 else end
                values[key] = rest[i + 1:end]
                i = end + 1
            else:
                start = i
                while i < len(rest) and rest[i] not in " \t":
                    i += 1
                values[key] = rest[start:i]
        records.append((words[0], values))
    return records


def xml_twin(records):
    def escape(text):
        return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                .replace('"', "&quot;"))
    out = ['<?xml version="1.0"?>', "<font>"]
    group = None
    for kind, values in records:
        wanted = {"page": "pages", "char": "chars", "kerning": "kernings"}.get(kind)
        if group and wanted != group:
            out.append("  </%s>" % group)
            group = None
        attributes = "".join(' %s="%s"' % (k, escape(v)) for k, v in values.items())
        if kind in ("chars", "kernings"):
            out.append("  <%s%s>" % (kind, attributes))
            group = kind
        elif wanted:
            if not group:
                out.append("  <%s>" % wanted)
                group = wanted
            out.append("    <%s%s/>" % (kind, attributes))
        else:
            out.append("  <%s%s/>" % (kind, attributes))
    if group:
        out.append("  </%s>" % group)
    out.append("</font>")
    return ("\n".join(out) + "\n").encode("utf-8")


def binary_twin(records):
    def number(values, key):
        try:
            return int(values.get(key, "0"))
        except ValueError:
            return 0

    def block(kind, body):
        return bytes([kind]) + struct.pack("<I", len(body)) + body
    out = b"BMF\x03"
    for kind, v in records:
        if kind == "info":
            padding = [int(x or 0) for x in (v.get("padding", "0,0,0,0") + ",0,0,0").split(",")[:4]]
            spacing = [int(x or 0) for x in (v.get("spacing", "0,0") + ",0").split(",")[:2]]
            bits = (number(v, "smooth") << 7 | number(v, "unicode") << 6 |
                    number(v, "italic") << 5 | number(v, "bold") << 4) & 0xFF
            body = struct.pack("<hBBHB4B2bB", max(-32768, min(32767, number(v, "size"))), bits, 0,
                               number(v, "stretchH") & 0xFFFF, number(v, "aa") & 0xFF,
                               *[p & 0xFF for p in padding],
                               *[max(-128, min(127, x)) for x in spacing],
                               number(v, "outline") & 0xFF)
            out += block(1, body + v.get("face", "").encode("latin-1") + b"\0")
        elif kind == "common":
            out += block(2, struct.pack("<5H5B", *[number(v, k) & 0xFFFF for k in (
                "lineHeight", "base", "scaleW", "scaleH", "pages")], number(v, "packed") & 1,
                *[number(v, k) & 0xFF for k in ("alphaChnl", "redChnl", "greenChnl", "blueChnl")]))
    names = b"".join(v.get("file", "").encode("latin-1") + b"\0" for k, v in records if k == "page")
    out += block(3, names)
    chars = b"".join(struct.pack("<I4H3hBB", number(v, "id") & 0xFFFFFFFF,
                                 *[number(v, k) & 0xFFFF for k in ("x", "y", "width", "height")],
                                 *[max(-32768, min(32767, number(v, k)))
                                   for k in ("xoffset", "yoffset", "xadvance")],
                                 number(v, "page") & 0xFF, number(v, "chnl") & 0xFF)
                     for k, v in records if k == "char")
    out += block(4, chars)
    pairs = b"".join(struct.pack("<IIh", number(v, "first") & 0xFFFFFFFF,
                                 number(v, "second") & 0xFFFFFFFF,
                                 max(-32768, min(32767, number(v, "amount"))))
                     for k, v in records if k == "kerning")
    return out + block(5, pairs)


def utf16(text, big_endian=False):
    return (b"\xfe\xff" + text.decode("utf-8").encode("utf-16-be") if big_endian
            else b"\xff\xfe" + text.decode("utf-8").encode("utf-16-le"))


def descriptor_forms():
    """Each seed's first byte steers the target: 0 takes the rest as it is."""
    for name, data, _ in real_fonts():
        if len(data) > 64 * 1024:
            continue
        records = text_records(data)
        xml = xml_twin(records)
        write("descriptor_forms", name + ".xml", b"\0" + xml)
        write("descriptor_forms", name + ".bin", b"\0" + binary_twin(records))
        if name.startswith("fontbm") or name.startswith("pixi"):
            write("descriptor_forms", name + ".utf16", b"\0" + utf16(xml, name.startswith("pixi")))
    small = text_records(SMALL_FONT)
    for version in (1, 2):
        twin = bytearray(binary_twin(small))
        twin[3] = version
        write("descriptor_forms", "small-version-%d.bin" % version, b"\0" + bytes(twin))
    write("descriptor_forms", "small-cut.xml", b"\0" + xml_twin(small)[:90])
    write("descriptor_forms", "small-cut.bin", b"\0" + binary_twin(small)[:40])
    write("descriptor_forms", "doctype.xml",
          b'\0<!DOCTYPE font [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;">]><font><info face="&b;"/>'
          b'<common pages="1"/><pages><page id="0" file="a&amp;b.png"/></pages></font>')
    write("descriptor_forms", "steer-xml", b"\1font><chars count=\"2147483647\"/></font>")
    write("descriptor_forms", "steer-utf16", b"\2<\0f\0o\0n\0t\0/\0>\0")
    write("descriptor_forms", "steer-binary", b"\3\3\4\0\0\0\0")


if __name__ == "__main__":
    descriptor_reader()
    descriptor_forms()
    font_road()
    utf8_text()
