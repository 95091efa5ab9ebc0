#!/usr/bin/env python3
"""Draws the board's SVG pictures into this folder: tokens, dice, field icons,
buildings, group pictures and backgrounds. Flat shapes, strong contrast, so
that they read from across a room. Run it again after changing a picture."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "PT Sans, DejaVu Sans, sans-serif"


def write(name, body, w=100, h=100, defs=""):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="0 0 {w} {h}">\n')
    if defs:
        svg += f"<defs>{defs}</defs>\n"
    svg += body + "\n</svg>\n"
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(svg)


def lin(id_, c1, c2, x2=0, y2=1):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/>'
            '</linearGradient>')


def rad(id_, c1, c2, cx=0.5, cy=0.5, r=0.5):
    return (f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/>'
            '</radialGradient>')


# ---------------------------------------------------------------- tokens
# Each token is a coin: a golden rim, a coloured face and a white figure.
FIGURES = {}


def figure(fn):
    FIGURES[fn.__name__] = fn
    return fn


W = "#FFFFFF"
INK = "#1B2329"


@figure
def car():
    return (f'<path d="M18 60 L22 47 Q25 41 32 40 L40 31 Q43 28 48 28 L62 28 Q67 28 70 32 L77 41 '
            f'Q84 42 85 50 L86 60 Q86 64 82 64 L20 64 Q17 64 18 60 Z" fill="{W}"/>'
            f'<path d="M43 33 L48 32 L52 32 L52 41 L36 41 Z M56 32 L62 32 Q65 32 67 35 L72 41 L56 41 Z" '
            f'fill="{INK}" opacity="0.55"/>'
            f'<circle cx="33" cy="64" r="8.5" fill="{INK}"/><circle cx="33" cy="64" r="4" fill="{W}"/>'
            f'<circle cx="71" cy="64" r="8.5" fill="{INK}"/><circle cx="71" cy="64" r="4" fill="{W}"/>')


@figure
def tophat():
    return (f'<ellipse cx="50" cy="69" rx="33" ry="8" fill="{W}"/>'
            f'<path d="M32 68 L35 28 Q35 24 40 24 L60 24 Q65 24 65 28 L68 68 Z" fill="{W}"/>'
            f'<path d="M33.6 56 L66.4 56 L67 64 L33 64 Z" fill="{INK}" opacity="0.6"/>')


@figure
def sailboat():
    return (f'<path d="M52 18 L52 62 L26 62 Z" fill="{W}"/>'
            f'<path d="M56 26 Q74 42 76 60 L56 60 Z" fill="{W}" opacity="0.85"/>'
            f'<path d="M18 66 L84 66 L74 80 L28 80 Z" fill="{W}"/>'
            f'<rect x="51" y="16" width="3" height="50" fill="{W}"/>')


@figure
def cat():
    return (f'<path d="M26 30 L34 50 L66 50 L74 30 L78 58 Q78 82 50 82 Q22 82 22 58 Z" fill="{W}"/>'
            f'<path d="M26 30 L40 44 L60 44 L74 30 L72 52 L28 52 Z" fill="{W}"/>'
            f'<ellipse cx="39" cy="60" rx="4" ry="5" fill="{INK}"/>'
            f'<ellipse cx="61" cy="60" rx="4" ry="5" fill="{INK}"/>'
            f'<path d="M46 68 L54 68 L50 72 Z" fill="{INK}"/>'
            f'<path d="M30 70 L14 67 M30 74 L15 76 M70 70 L86 67 M70 74 L85 76" stroke="{W}" stroke-width="2"/>')


@figure
def dog():
    return (f'<ellipse cx="50" cy="56" rx="22" ry="24" fill="{W}"/>'
            f'<path d="M30 36 Q18 36 16 52 Q15 66 24 70 Q30 60 32 46 Z" fill="{W}"/>'
            f'<path d="M70 36 Q82 36 84 52 Q85 66 76 70 Q70 60 68 46 Z" fill="{W}"/>'
            f'<path d="M30 36 Q18 36 16 52 Q15 66 24 70 Q30 60 32 46 Z" fill="{INK}" opacity="0.25"/>'
            f'<path d="M70 36 Q82 36 84 52 Q85 66 76 70 Q70 60 68 46 Z" fill="{INK}" opacity="0.25"/>'
            f'<circle cx="41" cy="52" r="4" fill="{INK}"/><circle cx="59" cy="52" r="4" fill="{INK}"/>'
            f'<ellipse cx="50" cy="66" rx="7" ry="5" fill="{INK}"/>'
            f'<path d="M50 70 L50 75 M44 76 Q50 80 56 76" stroke="{INK}" stroke-width="2" fill="none"/>')


@figure
def plane():
    return (f'<path d="M47 14 Q50 10 53 14 L55 40 L84 56 L84 63 L55 54 L54 74 L64 82 L64 87 L50 83 '
            f'L36 87 L36 82 L46 74 L45 54 L16 63 L16 56 L45 40 Z" fill="{W}"/>')


@figure
def rocket():
    return (f'<path d="M50 12 Q66 26 66 52 L66 68 L34 68 L34 52 Q34 26 50 12 Z" fill="{W}"/>'
            f'<circle cx="50" cy="40" r="7" fill="{INK}" opacity="0.6"/>'
            f'<path d="M34 52 L22 68 L22 76 L34 70 Z M66 52 L78 68 L78 76 L66 70 Z" fill="{W}"/>'
            f'<path d="M40 72 L60 72 L56 86 L50 80 L44 86 Z" fill="#FFC247"/>')


@figure
def crown():
    return (f'<path d="M18 34 L34 52 L50 24 L66 52 L82 34 L76 70 L24 70 Z" fill="{W}"/>'
            f'<rect x="24" y="72" width="52" height="9" rx="2" fill="{W}"/>'
            f'<circle cx="18" cy="32" r="5" fill="{W}"/><circle cx="50" cy="22" r="5" fill="{W}"/>'
            f'<circle cx="82" cy="32" r="5" fill="{W}"/>'
            f'<circle cx="50" cy="58" r="5" fill="{INK}" opacity="0.5"/>')


@figure
def anchor():
    return (f'<circle cx="50" cy="22" r="8" fill="none" stroke="{W}" stroke-width="6"/>'
            f'<rect x="46.5" y="29" width="7" height="50" fill="{W}"/>'
            f'<rect x="32" y="38" width="36" height="7" rx="3" fill="{W}"/>'
            f'<path d="M18 56 Q22 82 50 84 Q78 82 82 56 L74 62 Q70 74 50 76 Q30 74 26 62 Z" fill="{W}"/>'
            f'<path d="M14 58 L24 52 L26 64 Z M86 58 L76 52 L74 64 Z" fill="{W}"/>')


@figure
def key():
    return (f'<circle cx="32" cy="50" r="17" fill="{W}"/><circle cx="32" cy="50" r="7" fill="{INK}" opacity="0.6"/>'
            f'<rect x="46" y="45" width="40" height="10" rx="2" fill="{W}"/>'
            f'<rect x="70" y="55" width="7" height="12" fill="{W}"/><rect x="80" y="55" width="6" height="9" fill="{W}"/>')


@figure
def diamond():
    return (f'<path d="M30 26 L70 26 L86 44 L50 84 L14 44 Z" fill="{W}"/>'
            f'<path d="M14 44 L86 44 M38 26 L32 44 L50 84 L68 44 L62 26 M32 44 L50 26 L68 44" '
            f'stroke="{INK}" stroke-opacity="0.45" stroke-width="2.5" fill="none" stroke-linejoin="round"/>')


@figure
def boot():
    return (f'<path d="M30 14 L56 14 L56 52 Q58 58 66 60 L80 64 Q88 67 88 76 L88 82 L24 82 L24 58 '
            f'Q24 50 28 44 Z" fill="{W}"/>'
            f'<rect x="28" y="14" width="30" height="8" rx="2" fill="{INK}" opacity="0.35"/>'
            f'<rect x="24" y="76" width="64" height="6" fill="{INK}" opacity="0.4"/>')


TOKENS = [  # (figure, face colour)
    ("car", "#D8433B"), ("tophat", "#3B5FD8"), ("sailboat", "#1A9FB5"),
    ("cat", "#9B49C9"), ("dog", "#C7782E"), ("plane", "#2E8FD8"),
    ("rocket", "#D23D78"), ("crown", "#C9A227"), ("anchor", "#25577A"),
    ("key", "#3C9B4B"), ("diamond", "#2BB3A3"), ("boot", "#7A5236"),
]


def tokens():
    for i, (fig, face) in enumerate(TOKENS):
        defs = (lin("rim", "#FFF1B8", "#A8801E")
                + rad("face", "#FFFFFF", face, cx=0.35, cy=0.3, r=0.9)
                + f'<clipPath id="c"><circle cx="50" cy="50" r="38"/></clipPath>')
        body = (f'<circle cx="50" cy="50" r="48" fill="url(#rim)"/>'
                f'<circle cx="50" cy="50" r="44" fill="#5C4410"/>'
                f'<circle cx="50" cy="50" r="41" fill="{face}"/>'
                f'<circle cx="50" cy="50" r="41" fill="url(#face)" opacity="0.35"/>'
                f'<g transform="translate(50 51) scale(0.72) translate(-50 -50)">'
                f'<g transform="translate(1.5 2)" opacity="0.35">{shadowed(FIGURES[fig]())}</g>'
                f'{FIGURES[fig]()}</g>'
                f'<path d="M20 34 A34 34 0 0 1 66 14" stroke="#FFFFFF" stroke-opacity="0.35" '
                f'stroke-width="3" fill="none" stroke-linecap="round"/>')
        write(f"token{i}.svg", body, defs=defs)


def shadowed(svg):
    return svg.replace(f'fill="{W}"', 'fill="#000000"').replace(f'stroke="{W}"', 'stroke="#000000"')


# ---------------------------------------------------------------- dice
PIPS = {
    1: [(50, 50)],
    2: [(28, 28), (72, 72)],
    3: [(27, 27), (50, 50), (73, 73)],
    4: [(28, 28), (72, 28), (28, 72), (72, 72)],
    5: [(27, 27), (73, 27), (50, 50), (27, 73), (73, 73)],
    6: [(28, 25), (72, 25), (28, 50), (72, 50), (28, 75), (72, 75)],
}


def dice():
    for v, pips in PIPS.items():
        defs = (lin("d", "#FFFFFF", "#DCD7CC", 1, 1)
                + rad("p", "#5A0E12", "#B0222B", cx=0.4, cy=0.35, r=0.7))
        body = ('<rect x="4" y="6" width="92" height="92" rx="18" fill="#000000" fill-opacity="0.33"/>'
                '<rect x="3" y="3" width="92" height="92" rx="18" fill="url(#d)" '
                'stroke="#9E978A" stroke-width="2"/>'
                '<rect x="9" y="8" width="80" height="40" rx="14" fill="#FFFFFF" opacity="0.45"/>')
        for (x, y) in pips:
            r = 11 if v == 1 else 8.5
            body += f'<circle cx="{x - 1}" cy="{y - 1}" r="{r}" fill="url(#p)"/>'
        write(f"die{v}.svg", body, defs=defs)


# ---------------------------------------------------------------- field icons
def start():
    defs = lin("g", "#FFE27A", "#E09B13")
    body = ('<circle cx="50" cy="50" r="46" fill="#173B2A" stroke="#2FBF71" stroke-width="4"/>'
            '<path d="M18 51 L42 32 L42 43 L80 43 L80 59 L42 59 L42 70 Z" fill="url(#g)" '
            'stroke="#7A4E00" stroke-width="2" stroke-linejoin="round"/>'
            f'<text x="50" y="28" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
            'font-size="14" fill="#FFFFFF" letter-spacing="1">СТАРТ</text>'
            f'<text x="50" y="83" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
            'font-size="14" fill="#9BF2C2">+$200</text>')
    write("start.svg", body, defs=defs)


def treasury():
    defs = lin("w", "#C9832F", "#7A4614") + lin("l", "#FFE08A", "#D99A1B")
    body = ('<path d="M14 44 Q14 22 50 22 Q86 22 86 44 Z" fill="url(#w)" stroke="#4A2A0A" stroke-width="3"/>'
            '<rect x="14" y="44" width="72" height="38" rx="3" fill="url(#w)" stroke="#4A2A0A" stroke-width="3"/>'
            '<rect x="14" y="42" width="72" height="7" fill="url(#l)" stroke="#4A2A0A" stroke-width="2"/>'
            '<rect x="24" y="22" width="7" height="60" fill="url(#l)" opacity="0.9"/>'
            '<rect x="69" y="22" width="7" height="60" fill="url(#l)" opacity="0.9"/>'
            '<rect x="42" y="40" width="16" height="20" rx="3" fill="url(#l)" stroke="#4A2A0A" stroke-width="2"/>'
            '<circle cx="50" cy="49" r="3" fill="#4A2A0A"/>'
            '<circle cx="36" cy="18" r="5" fill="#FFD34D"/><circle cx="52" cy="14" r="5" fill="#FFE27A"/>'
            '<circle cx="64" cy="19" r="5" fill="#FFC530"/>')
    write("treasury.svg", body, defs=defs)


def chance():
    defs = rad("o", "#FFB347", "#E8590C", cx=0.4, cy=0.35, r=0.7)
    body = ('<circle cx="50" cy="50" r="42" fill="url(#o)" stroke="#8A2F00" stroke-width="3"/>'
            f'<text x="51" y="75" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
            'font-size="68" fill="#5A1E00" opacity="0.45">?</text>'
            f'<text x="49" y="72" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
            'font-size="68" fill="#FFFFFF">?</text>')
    write("chance.svg", body, defs=defs)


def taxi():
    body = ('<path d="M12 62 L16 48 Q19 42 26 41 L34 30 Q37 26 43 26 L61 26 Q67 26 70 30 L78 41 '
            'Q86 42 88 50 L88 62 Q88 66 84 66 L16 66 Q12 66 12 62 Z" fill="#FFC928" stroke="#6B4E00" stroke-width="2.5"/>'
            '<path d="M38 31 L48 30 L48 41 L30 41 Z M53 30 L61 30 Q64 30 66 33 L71 41 L53 41 Z" fill="#2A3942"/>'
            '<rect x="38" y="16" width="24" height="10" rx="2" fill="#FFE680" stroke="#6B4E00" stroke-width="2"/>'
            f'<text x="50" y="24.5" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="8" fill="#3A2A00">TAXI</text>'
            '<path d="M16 52 L84 52" stroke="#222" stroke-width="5" stroke-dasharray="5 5"/>'
            '<circle cx="30" cy="67" r="10" fill="#1E2428"/><circle cx="30" cy="67" r="4.5" fill="#BBB"/>'
            '<circle cx="70" cy="67" r="10" fill="#1E2428"/><circle cx="70" cy="67" r="4.5" fill="#BBB"/>')
    write("taxi.svg", body)


def purchase():
    defs = lin("b", "#FF6FA0", "#C2185B")
    body = ('<path d="M36 36 Q36 14 50 14 Q64 14 64 36" fill="none" stroke="#F2F2F2" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M20 32 L80 32 L86 86 L14 86 Z" fill="url(#b)" stroke="#6D0A33" stroke-width="3" stroke-linejoin="round"/>'
            '<circle cx="36" cy="42" r="3.5" fill="#6D0A33"/><circle cx="64" cy="42" r="3.5" fill="#6D0A33"/>'
            f'<text x="50" y="75" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="30" fill="#FFFFFF">%</text>')
    write("purchase.svg", body, defs=defs)


def prison():
    body = ('<rect x="10" y="10" width="80" height="80" rx="6" fill="#3C4246" stroke="#1A1D1F" stroke-width="3"/>'
            '<rect x="18" y="18" width="64" height="64" rx="3" fill="#F29B38"/>'
            '<circle cx="50" cy="42" r="11" fill="#2A2F33"/>'
            '<path d="M30 82 Q30 58 50 58 Q70 58 70 82 Z" fill="#2A2F33"/>'
            '<path d="M30 58 L70 58 M30 70 L70 70" stroke="#FFFFFF" stroke-opacity="0.35" stroke-width="4"/>')
    for x in (26, 38, 50, 62, 74):
        body += f'<rect x="{x - 2.5}" y="14" width="5" height="72" rx="2" fill="#C9CFD3" stroke="#5D656B" stroke-width="1"/>'
    body += '<rect x="14" y="30" width="72" height="5" fill="#A9B1B6"/><rect x="14" y="66" width="72" height="5" fill="#A9B1B6"/>'
    write("prison.svg", body)


def parking():
    body = ('<rect x="12" y="8" width="76" height="76" rx="12" fill="#1F6FE0" stroke="#FFFFFF" stroke-width="4"/>'
            f'<text x="50" y="70" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="64" fill="#FFFFFF">P</text>'
            '<rect x="46" y="84" width="8" height="14" fill="#9AA5AD"/>')
    write("parking.svg", body)


def gotoprison():
    defs = lin("s", "#3D6EE8", "#173A8F")
    body = ('<path d="M50 8 L84 20 Q84 62 50 92 Q16 62 16 20 Z" fill="url(#s)" stroke="#D8E2FF" stroke-width="3"/>'
            '<path d="M50 26 L55 40 L70 40 L58 49 L62 63 L50 55 L38 63 L42 49 L30 40 L45 40 Z" fill="#FFD34D" stroke="#8A6400" stroke-width="1.5"/>'
            '<path d="M24 74 L76 74" stroke="#FF4F4F" stroke-width="0"/>'
            '<circle cx="37" cy="78" r="7" fill="none" stroke="#E6E6E6" stroke-width="3.5"/>'
            '<circle cx="63" cy="78" r="7" fill="none" stroke="#E6E6E6" stroke-width="3.5"/>'
            '<path d="M44 78 L56 78" stroke="#E6E6E6" stroke-width="3"/>')
    write("gotoprison.svg", body, defs=defs)


def station():
    defs = lin("t", "#4E5D66", "#2B353B")
    body = ('<rect x="22" y="12" width="56" height="62" rx="12" fill="url(#t)" stroke="#11171A" stroke-width="3"/>'
            '<rect x="30" y="20" width="40" height="22" rx="4" fill="#9FD8FF"/>'
            '<rect x="22" y="48" width="56" height="6" fill="#D8433B"/>'
            '<circle cx="34" cy="64" r="5" fill="#FFE680"/><circle cx="66" cy="64" r="5" fill="#FFE680"/>'
            '<path d="M30 74 L20 90 M70 74 L80 90" stroke="#9AA5AD" stroke-width="4" stroke-linecap="round"/>'
            '<path d="M24 84 L76 84" stroke="#9AA5AD" stroke-width="3"/>'
            '<rect x="42" y="6" width="16" height="6" rx="2" fill="#2B353B"/>')
    write("station.svg", body, defs=defs)


def electric():
    defs = rad("g", "#FFF7B0", "#FFD21F", cx=0.4, cy=0.35, r=0.7)
    body = ('<path d="M50 8 Q76 8 76 36 Q76 50 64 60 L64 70 L36 70 L36 60 Q24 50 24 36 Q24 8 50 8 Z" '
            'fill="url(#g)" stroke="#8A6D00" stroke-width="3"/>'
            '<path d="M54 18 L40 42 L50 42 L44 60 L62 34 L52 34 Z" fill="#E8590C"/>'
            '<rect x="36" y="71" width="28" height="7" rx="2" fill="#B9C2C8" stroke="#5D656B" stroke-width="1.5"/>'
            '<rect x="37" y="79" width="26" height="7" rx="2" fill="#9AA5AD" stroke="#5D656B" stroke-width="1.5"/>'
            '<path d="M42 87 L58 87 L54 93 L46 93 Z" fill="#5D656B"/>')
    write("electric.svg", body, defs=defs)


def boiler():
    body = ('<path d="M64 30 Q58 20 66 14 Q74 8 70 2" stroke="#DDE3E7" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.8"/>'
            '<rect x="60" y="24" width="14" height="44" fill="#B24A2E" stroke="#4A1B0F" stroke-width="2.5"/>'
            '<rect x="58" y="22" width="18" height="6" fill="#D8D8D8"/>'
            '<path d="M14 90 L14 52 L32 40 L32 52 L50 40 L50 52 L86 52 L86 90 Z" fill="#C7603E" stroke="#4A1B0F" stroke-width="3" stroke-linejoin="round"/>'
            '<rect x="22" y="62" width="12" height="12" fill="#FFC247"/><rect x="44" y="62" width="12" height="12" fill="#FFC247"/>'
            '<rect x="66" y="62" width="12" height="12" fill="#FFC247"/>'
            '<path d="M50 80 Q44 86 50 90 Q56 86 50 80" fill="#FF7A1A"/>'
            '<rect x="40" y="78" width="20" height="12" fill="#4A1B0F" opacity="0.6"/>')
    write("boiler.svg", body)


# ---------------------------------------------------------------- buildings
def house(name, fill, stroke, roof):
    body = (f'<path d="M50 8 L92 44 L82 44 L82 90 L18 90 L18 44 L8 44 Z" fill="{fill}" stroke="{stroke}" '
            'stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M50 8 L92 44 L8 44 Z" fill="{roof}" stroke="{stroke}" stroke-width="6" stroke-linejoin="round"/>'
            '<rect x="40" y="60" width="20" height="30" fill="#FFFFFF" opacity="0.85"/>')
    write(name, body)


def hotel():
    body = ('<rect x="8" y="24" width="84" height="68" rx="4" fill="#E53935" stroke="#5A0B0B" stroke-width="6"/>'
            '<rect x="22" y="8" width="56" height="20" rx="3" fill="#B71C1C" stroke="#5A0B0B" stroke-width="6"/>')
    for x in (20, 44, 68):
        for y in (36, 56):
            body += f'<rect x="{x}" y="{y}" width="12" height="12" fill="#FFE680"/>'
    body += '<rect x="42" y="74" width="16" height="18" fill="#FFFFFF"/>'
    write("hotel.svg", body)


# Group pictures for the information panel and the trade lists: a city
# block in the group's colour.
GROUPS = ["#A15A16", "#72EBFF", "#FF4FD5", "#FF8809", "#FF4F4F", "#FFED09", "#00AA12", "#6A2FD6"]


def groups():
    for g, colour in enumerate(GROUPS, start=1):
        body = (f'<rect x="6" y="6" width="88" height="88" rx="14" fill="{colour}"/>'
                '<rect x="6" y="6" width="88" height="88" rx="14" fill="#000000" opacity="0.18"/>'
                '<rect x="16" y="40" width="20" height="44" fill="#FFFFFF"/>'
                '<rect x="40" y="22" width="22" height="62" fill="#FFFFFF"/>'
                '<rect x="66" y="48" width="18" height="36" fill="#FFFFFF"/>'
                f'<rect x="6" y="80" width="88" height="14" rx="0" fill="{INK}" opacity="0.55"/>')
        for y in range(28, 78, 10):
            body += f'<rect x="45" y="{y}" width="4" height="5" fill="{colour}"/><rect x="53" y="{y}" width="4" height="5" fill="{colour}"/>'
        for y in range(46, 78, 10):
            body += f'<rect x="21" y="{y}" width="4" height="5" fill="{colour}"/><rect x="28" y="{y}" width="4" height="5" fill="{colour}"/>'
        for y in range(54, 78, 10):
            body += f'<rect x="71" y="{y}" width="8" height="5" fill="{colour}"/>'
        write(f"group{g}.svg", body)


def money():
    body = ('<rect x="8" y="26" width="84" height="48" rx="6" fill="#2E9E4F" stroke="#0F4A22" stroke-width="3"/>'
            '<circle cx="50" cy="50" r="15" fill="#BDEBC8" stroke="#0F4A22" stroke-width="2"/>'
            f'<text x="50" y="58" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="24" fill="#0F4A22">$</text>')
    write("money.svg", body)


def street():
    body = ('<rect x="46" y="40" width="8" height="56" fill="#7D8A93"/>'
            '<rect x="10" y="12" width="80" height="34" rx="5" fill="#1F5FB0" stroke="#FFFFFF" stroke-width="4"/>'
            f'<text x="50" y="36" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="18" fill="#FFFFFF">УЛИЦА</text>')
    write("street.svg", body)


# ---------------------------------------------------------------- backgrounds
def board():
    w, h = 1920, 1070
    defs = rad("bg", "#24343D", "#0B1115", cx=0.5, cy=0.5, r=0.75)
    body = f'<rect width="{w}" height="{h}" fill="url(#bg)"/>'
    # One element per hatch line: a single path of crossing strokes takes the
    # rasteriser seconds, separate lines a few milliseconds.
    hatch = "".join(f'<line x1="{x}" y1="0" x2="{x - h}" y2="{h}"/>' for x in range(0, w + h, 24))
    body += f'<g stroke="#FFFFFF" stroke-opacity="0.03" stroke-width="2">{hatch}</g>'
    write("board.svg", body, w, h, defs)


def centre():
    w, h = 1582, 750
    defs = (rad("c", "#1F4250", "#0D1A21", cx=0.5, cy=0.45, r=0.7)
)
    grid = "".join(f"M{x} 0 L{x} {h} " for x in range(0, w, 60))
    grid += "".join(f"M0 {y} L{w} {y} " for y in range(0, h, 60))
    body = (f'<rect width="{w}" height="{h}" fill="url(#c)"/>'
            f'<path d="{grid}" stroke="#8FD3E8" stroke-opacity="0.05" stroke-width="2"/>')
    # A skyline along the bottom edge.
    x = 0
    seed = 7
    buildings = ""
    windows = ""
    while x < w:
        seed = (seed * 1103515245 + 12345) % 2147483648
        bw = 40 + seed % 70
        seed = (seed * 1103515245 + 12345) % 2147483648
        bh = 60 + seed % 190
        buildings += f'<rect x="{x}" y="{h - bh}" width="{bw - 4}" height="{bh}"/>'
        for wy in range(h - bh + 14, h - 12, 22):
            for wx in range(x + 8, x + bw - 14, 16):
                seed = (seed * 1103515245 + 12345) % 2147483648
                if seed % 5 == 0:
                    windows += f'<rect x="{wx}" y="{wy}" width="6" height="9"/>'
        x += bw
    body += f'<g fill="#0A1419" opacity="0.75">{buildings}</g>'
    body += f'<g fill="#FFD88A" opacity="0.22">{windows}</g>'
    body += (f'<rect width="{w}" height="{h}" fill="none" stroke="#000000" stroke-opacity="0.5" stroke-width="6"/>')
    write("centre.svg", body, w, h, defs)


def emblem():
    defs = lin("gold", "#FFF1B8", "#B8871F") + rad("e", "#2C5A6B", "#12262E")
    body = ('<circle cx="100" cy="100" r="94" fill="url(#gold)"/>'
            '<circle cx="100" cy="100" r="84" fill="url(#e)"/>'
            '<circle cx="100" cy="100" r="76" fill="none" stroke="#E0D6A6" stroke-opacity="0.5" stroke-width="2" stroke-dasharray="4 6"/>'
            '<path d="M100 40 L150 84 L138 84 L138 140 L62 140 L62 84 L50 84 Z" fill="url(#gold)" stroke="#5C4410" stroke-width="4" stroke-linejoin="round"/>'
            '<rect x="88" y="104" width="24" height="36" fill="#12262E"/>'
            '<circle cx="100" cy="80" r="9" fill="#12262E"/>'
            '<path d="M60 158 L140 158" stroke="#E0D6A6" stroke-width="4" stroke-linecap="round"/>')
    write("emblem.svg", body, 200, 200, defs)


def dicetray():
    defs = rad("felt", "#2F7A4E", "#143824", cx=0.45, cy=0.4, r=0.65) + lin("wood", "#A0663A", "#4E2C14", 1, 1)
    body = ('<circle cx="100" cy="104" r="96" fill="#000000" opacity="0.45"/>'
            '<circle cx="100" cy="100" r="96" fill="url(#wood)"/>'
            '<circle cx="100" cy="100" r="84" fill="#2A170A"/>'
            '<circle cx="100" cy="100" r="81" fill="url(#felt)"/>'
            '<circle cx="100" cy="100" r="70" fill="none" stroke="#FFFFFF" stroke-opacity="0.06" stroke-width="2"/>')
    write("dicetray.svg", body, 200, 200, defs)


def prisonwall():
    w, h = 600, 172
    body = f'<rect width="{w}" height="{h}" fill="#3A3F43"/>'
    row = 0
    for y in range(0, h, 28):
        off = 0 if row % 2 == 0 else -35
        for x in range(off, w, 70):
            shade = ["#4B5155", "#454B4F", "#50575B", "#42484C"][(x // 70 + row) % 4]
            body += f'<rect x="{x + 2}" y="{y + 2}" width="66" height="24" rx="3" fill="{shade}"/>'
        row += 1
    body += f'<rect width="{w}" height="{h}" fill="#000000" opacity="0.25"/>'
    body += f'<rect y="{h - 18}" width="{w}" height="18" fill="#2A2E31"/>'
    write("prisonwall.svg", body, w, h)


def bars():
    w, h = 600, 172
    defs = lin("iron", "#D5DADD", "#5F686E", 1, 0)
    body = ""
    for x in range(30, w, 48):
        body += f'<rect x="{x}" y="0" width="9" height="{h}" rx="3" fill="url(#iron)" stroke="#23292D" stroke-width="1.5"/>'
    for y in (14, h - 22):
        body += f'<rect x="0" y="{y}" width="{w}" height="10" rx="2" fill="url(#iron)" stroke="#23292D" stroke-width="1.5"/>'
    write("bars.svg", body, w, h, defs)


# ---------------------------------------------------------------- announcements
# Card faces (330 x 495) and the events' illustrations (200 x 200).
def card_face(name, title, c1, c2, ink, mark):
    w, h = 330, 495
    defs = lin("f", c1, c2, 0, 1) + lin("gold", "#FFF1B8", "#B8871F")
    body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="22" fill="url(#f)" '
            'stroke="url(#gold)" stroke-width="8"/>'
            f'<rect x="24" y="24" width="{w - 48}" height="{h - 48}" rx="14" fill="none" '
            f'stroke="{ink}" stroke-opacity="0.35" stroke-width="3" stroke-dasharray="10 8"/>'
            f'<g transform="translate(65 110) scale(2)">{mark}</g>'
            f'<text x="{w / 2}" y="{h - 70}" text-anchor="middle" font-family="{FONT}" '
            f'font-weight="bold" font-size="52" letter-spacing="6" fill="{ink}">{title}</text>')
    write(name, body, w, h, defs)


def cards():
    chance_mark = ('<circle cx="50" cy="50" r="44" fill="#FFFFFF" opacity="0.18"/>'
                   f'<text x="50" y="80" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
                   'font-size="86" fill="#FFFFFF">?</text>')
    treasury_mark = ('<path d="M14 44 Q14 22 50 22 Q86 22 86 44 Z" fill="#7A4614" stroke="#2A1705" stroke-width="3"/>'
                     '<rect x="14" y="44" width="72" height="38" rx="3" fill="#9A5A20" stroke="#2A1705" stroke-width="3"/>'
                     '<rect x="14" y="42" width="72" height="7" fill="#FFD34D"/>'
                     '<rect x="42" y="40" width="16" height="20" rx="3" fill="#FFD34D" stroke="#2A1705" stroke-width="2"/>'
                     '<circle cx="36" cy="16" r="6" fill="#FFD34D"/><circle cx="52" cy="11" r="6" fill="#FFE27A"/>'
                     '<circle cx="65" cy="17" r="6" fill="#FFC530"/>')
    card_face("card0.svg", "ШАНС", "#FF9A3C", "#C2410C", "#FFF4E0", chance_mark)
    card_face("card1.svg", "КАЗНА", "#3FA66B", "#145A36", "#EFFFF4", treasury_mark)

    ring = ('<circle cx="100" cy="100" r="92" fill="#1E2A30" stroke="#E0D6A6" stroke-width="5"/>'
            '<circle cx="100" cy="100" r="80" fill="none" stroke="#E0D6A6" stroke-opacity="0.3" stroke-width="2"/>')
    coin = lambda x, y: (f'<ellipse cx="{x}" cy="{y}" rx="26" ry="9" fill="#B8871F"/>'
                         f'<rect x="{x - 26}" y="{y - 10}" width="52" height="10" fill="#D9A520"/>'
                         f'<ellipse cx="{x}" cy="{y - 10}" rx="26" ry="9" fill="#FFE27A" stroke="#8A6410" stroke-width="2"/>')
    pictures = {
        # a turn, a move: an arrow along a road
        2: ('<path d="M40 150 L80 50 L120 50 L160 150 Z" fill="#3A4247"/>'
            '<path d="M100 140 L100 120 M100 105 L100 85 M100 70 L100 58" stroke="#FFFFFF" stroke-width="6"/>'
            '<path d="M62 96 L100 60 L138 96 L116 96 L116 126 L84 126 L84 96 Z" fill="#2FBF71" stroke="#0E4D2A" stroke-width="4" stroke-linejoin="round"/>'),
        # money received: a stack of coins
        3: coin(80, 150) + coin(80, 134) + coin(80, 118) + coin(124, 150) + coin(124, 134) + coin(102, 102)
           + f'<text x="100" y="78" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="44" fill="#9BF2C2">+$</text>',
        # a payment: a bill
        4: ('<rect x="48" y="44" width="104" height="124" rx="6" fill="#F4F1E6" stroke="#6B6350" stroke-width="4"/>'
            '<path d="M64 72 L136 72 M64 92 L136 92 M64 112 L116 112" stroke="#9C937C" stroke-width="6" stroke-linecap="round"/>'
            f'<text x="100" y="156" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="34" fill="#E8590C">-$</text>'),
        # a prize: a cup
        5: ('<path d="M64 48 L136 48 L132 96 Q128 124 100 128 Q72 124 68 96 Z" fill="#FFD34D" stroke="#8A6410" stroke-width="4"/>'
            '<path d="M64 58 Q40 58 44 80 Q48 98 70 100 M136 58 Q160 58 156 80 Q152 98 130 100" fill="none" stroke="#FFD34D" stroke-width="8"/>'
            '<rect x="92" y="128" width="16" height="20" fill="#D9A520"/>'
            '<rect x="70" y="148" width="60" height="14" rx="3" fill="#B8871F"/>'),
        # a birthday: a gift
        6: ('<rect x="52" y="88" width="96" height="72" rx="4" fill="#D6336C" stroke="#5A0E2A" stroke-width="4"/>'
            '<rect x="46" y="72" width="108" height="22" rx="4" fill="#E64980" stroke="#5A0E2A" stroke-width="4"/>'
            '<rect x="92" y="72" width="16" height="88" fill="#FFD34D"/>'
            '<path d="M100 72 Q76 40 64 58 Q58 72 100 72 Q142 72 136 58 Q124 40 100 72" fill="#FFD34D" stroke="#8A6410" stroke-width="3"/>'),
        # an arrest: the bars and a lock
        7: ('<rect x="46" y="50" width="108" height="100" rx="6" fill="#2A2E31" stroke="#5F686E" stroke-width="4"/>'
            + ''.join(f'<rect x="{x}" y="50" width="8" height="100" fill="#AEB6BB"/>' for x in (62, 84, 106, 128))
            + '<path d="M86 112 L86 100 Q86 86 100 86 Q114 86 114 100 L114 112" fill="none" stroke="#FFD34D" stroke-width="6"/>'
            '<rect x="80" y="110" width="40" height="32" rx="4" fill="#FFD34D" stroke="#8A6410" stroke-width="3"/>'),
        # out of prison free: a key
        8: ('<circle cx="70" cy="100" r="28" fill="none" stroke="#FFD34D" stroke-width="12"/>'
            '<path d="M96 100 L160 100 M140 100 L140 122 M156 100 L156 116" stroke="#FFD34D" stroke-width="12" stroke-linecap="round"/>'),
        # bankruptcy: an empty pocket
        9: ('<path d="M56 56 L144 56 L138 140 Q100 170 62 140 Z" fill="#5C6B73" stroke="#263238" stroke-width="4"/>'
            '<path d="M56 56 Q100 96 144 56" fill="#37474F" stroke="#263238" stroke-width="4"/>'
            '<path d="M88 118 L112 142 M112 118 L88 142" stroke="#FF6B6B" stroke-width="8" stroke-linecap="round"/>'),
        # good news: a star
        10: '<path d="M100 40 L116 82 L160 84 L126 112 L138 156 L100 130 L62 156 L74 112 L40 84 L84 82 Z" fill="#FFD34D" stroke="#8A6410" stroke-width="4" stroke-linejoin="round"/>',
        # an auction won: a gavel
        11: ('<g transform="rotate(-35 100 100)">'
             '<rect x="58" y="62" width="84" height="36" rx="8" fill="#A0663A" stroke="#4E2C14" stroke-width="4"/>'
             '<rect x="94" y="96" width="12" height="70" rx="4" fill="#7A4614" stroke="#4E2C14" stroke-width="3"/></g>'
             '<rect x="50" y="158" width="100" height="14" rx="3" fill="#7A4614"/>'),
    }
    for i, art in pictures.items():
        write(f"card{i}.svg", ring + art, 200, 200)


def winner():
    w, h = 860, 560
    defs = lin("gold", "#FFF1B8", "#B8871F") + rad("glow", "#5A4A1A", "#0D0D0D", r=0.6)
    leaves = ""
    for side in (-1, 1):
        for k in range(9):
            a = math.radians(200 + k * 16) if side < 0 else math.radians(-20 - k * 16)
            cx = w / 2 + 200 * math.cos(a)
            cy = 250 - 200 * math.sin(a)
            rot = math.degrees(-a) + (90 if side < 0 else -90)
            leaves += (f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="34" ry="13" fill="url(#gold)" '
                       f'transform="rotate({rot:.1f} {cx:.1f} {cy:.1f})"/>')
    body = (f'<ellipse cx="{w / 2}" cy="250" rx="330" ry="250" fill="url(#glow)"/>'
            + leaves +
            f'<circle cx="{w / 2}" cy="250" r="120" fill="none" stroke="url(#gold)" stroke-width="6"/>'
            f'<text x="{w / 2}" y="{h - 40}" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
            'font-size="64" letter-spacing="10" fill="url(#gold)">ПОБЕДИТЕЛЬ</text>')
    write("winner.svg", body, w, h, defs)


def weave():
    body = ('<path d="M0 12 L12 0 M12 24 L24 12 M0 0 L24 24" stroke="#FFFFFF" stroke-width="1.2"/>')
    write("weave.svg", body, 24, 24)


def cardback():
    # The back of the chance and treasury cards, seen while a card turns: symmetric, so
    # that it reads the same from both sides.
    w, h = 330, 495
    defs = lin("back", "#20323B", "#0C161B")
    lattice = "".join(
        f'<path d="M{x} 0 L{x + 200} 495 M{x + 200} 0 L{x} 495"/>' for x in range(-200, 330, 40))
    body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="22" fill="url(#back)" '
            'stroke="#E0D6A6" stroke-width="6"/>'
            f'<g stroke="#E0D6A6" stroke-opacity="0.12" stroke-width="3">{lattice}</g>'
            f'<rect x="24" y="24" width="{w - 48}" height="{h - 48}" rx="14" fill="none" '
            'stroke="#E0D6A6" stroke-opacity="0.5" stroke-width="3"/>'
            f'<circle cx="{w / 2}" cy="{h / 2}" r="74" fill="#0E171C" stroke="#E0D6A6" stroke-width="5"/>'
            f'<text x="{w / 2}" y="{h / 2 + 30}" text-anchor="middle" font-family="{FONT}" '
            'font-weight="bold" font-size="86" fill="#E0D6A6">Э</text>')
    write("cardback.svg", body, w, h, defs)


def auction():
    # The auction column's picture: a gavel striking its block over a stack of coins.
    w, h = 450, 321
    defs = (lin("wood", "#A8683A", "#5E3418") + lin("gold2", "#F6D77A", "#B98A2A")
            + rad("halo", "#3A5563", "#0E171C", cx=0.5, cy=0.6, r=0.6))
    coins = "".join(
        f'<ellipse cx="{300}" cy="{262 - 15 * k}" rx="62" ry="17" fill="url(#gold2)" '
        f'stroke="#7A5A18" stroke-width="3"/>' for k in range(5))
    body = (f'<ellipse cx="{w / 2}" cy="200" rx="220" ry="120" fill="url(#halo)" opacity="0.8"/>'
            '<rect x="70" y="250" width="170" height="34" rx="8" fill="url(#wood)" stroke="#3A1E0C" stroke-width="3"/>'
            + coins +
            '<g transform="rotate(-32 170 150)">'
            '<rect x="158" y="110" width="24" height="170" rx="10" fill="url(#wood)" stroke="#3A1E0C" stroke-width="3"/>'
            '<rect x="95" y="60" width="150" height="62" rx="14" fill="url(#wood)" stroke="#3A1E0C" stroke-width="4"/>'
            '<rect x="95" y="78" width="150" height="10" fill="url(#gold2)"/>'
            '</g>')
    write("auction.svg", body, w, h, defs)


def arrow():
    # The trade panel's arrows between the two sides (pointing right; mirrored for the other).
    body = ('<path d="M4 18 L26 18 L26 6 L44 25 L26 44 L26 32 L4 32 Z" fill="#E5E5E5" '
            'stroke="#2A3034" stroke-width="2" stroke-linejoin="round"/>')
    write("arrow.svg", body, 47, 50)


if __name__ == "__main__":
    tokens()
    dice()
    start(); treasury(); chance(); taxi(); purchase(); prison(); parking(); gotoprison()
    station(); electric(); boiler()
    house("house.svg", "#43A047", "#123D16", "#2E7D32")
    hotel()
    groups(); money(); street()
    board(); centre(); emblem(); dicetray(); prisonwall(); bars()
    cards(); winner(); weave()
    auction(); arrow(); cardback()
