#!/usr/bin/env python3
"""Draws the pictures of the splash and lobby screens into this folder, in the
style of the board (draw.py): the blurred night city behind both screens, the
game's logo, the decorations of the splash screen and the small "waiting"
picture. Soft edges come from radial gradients (the SVG renderer has no blur
filter). Run it again after changing a picture."""
import os
import sys

sys.dont_write_bytecode = True  # no cache beside the pictures


from draw import HERE, lin, rad, write

GOLD = "#E0D6A6"


def rng(seed):
    while True:
        seed = (seed * 1103515245 + 12345) % 2147483648
        yield seed


def city_background():
    # A city at night seen out of focus: a dark sky, soft bokeh lights of windows
    # and street lamps, the shapes of the houses melted into the haze.
    w, h = 1920, 1070
    defs = lin("sky", "#101B22", "#24343D")
    colours = ["#FFD88A", "#8FD3E8", "#E0D6A6", "#F29D6B", "#FFFFFF"]
    for i, c in enumerate(colours):
        defs += (f'<radialGradient id="b{i}" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{c}" stop-opacity="0.55"/>'
                 f'<stop offset="0.6" stop-color="{c}" stop-opacity="0.18"/>'
                 f'<stop offset="1" stop-color="{c}" stop-opacity="0"/></radialGradient>')
    defs += ('<radialGradient id="haze" cx="0.5" cy="0.5" r="0.5">'
             '<stop offset="0" stop-color="#0A1419" stop-opacity="0.85"/>'
             '<stop offset="1" stop-color="#0A1419" stop-opacity="0"/></radialGradient>')
    body = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    r = rng(11)
    # Houses: wide soft dark shapes along the lower half.
    x = -60
    while x < w:
        bw = 120 + next(r) % 160
        bh = 260 + next(r) % 420
        body += (f'<ellipse cx="{x + bw / 2}" cy="{h - bh / 2 + 60}" rx="{bw * 0.75}" ry="{bh * 0.62}" '
                 f'fill="url(#haze)"/>')
        x += bw * 0.8
    # Lights: a few dozen out-of-focus discs, larger towards the front.
    for _ in range(70):
        cx = next(r) % w
        cy = 330 + next(r) % (h - 330)
        rr = 18 + next(r) % 46 + (cy - 330) // 18
        body += f'<circle cx="{cx}" cy="{cy}" r="{rr}" fill="url(#b{next(r) % len(colours)})"/>'
    body += f'<rect width="{w}" height="{h}" fill="#0B1115" opacity="0.35"/>'
    write("screen_city.svg", body, w, h, defs)


def logo():
    # The emblem of the board, and the name in gold on a ribbon.
    w, h = 860, 367
    defs = (lin("gold", "#FFF1B8", "#B8871F") + rad("e", "#2C5A6B", "#12262E")
            + lin("ribbon", "#1B2B33", "#0D161B"))
    cx = w / 2
    # The splash screen hangs it 85 above its top edge: the top stays empty.
    body = (f'<g transform="translate({cx - 70} 92) scale(0.7)">'
            '<circle cx="100" cy="100" r="94" fill="url(#gold)"/>'
            '<circle cx="100" cy="100" r="84" fill="url(#e)"/>'
            f'<circle cx="100" cy="100" r="76" fill="none" stroke="{GOLD}" stroke-opacity="0.5" '
            'stroke-width="2" stroke-dasharray="4 6"/>'
            '<path d="M100 40 L150 84 L138 84 L138 140 L62 140 L62 84 L50 84 Z" fill="url(#gold)" '
            'stroke="#5C4410" stroke-width="4" stroke-linejoin="round"/>'
            '<rect x="88" y="104" width="24" height="36" fill="#12262E"/>'
            '<circle cx="100" cy="80" r="9" fill="#12262E"/></g>'
            f'<path d="M90 242 L770 242 L742 279 L770 316 L90 316 L118 279 Z" fill="url(#ribbon)" '
            f'stroke="{GOLD}" stroke-opacity="0.7" stroke-width="3"/>'
            f'<text x="{cx}" y="298" text-anchor="middle" font-family="PT Sans, DejaVu Sans, sans-serif" '
            f'font-size="54" font-weight="bold" letter-spacing="10" fill="url(#gold)">ЭСТАТИКА</text>'
            f'<path d="M260 342 L600 342" stroke="{GOLD}" stroke-opacity="0.6" stroke-width="3" '
            'stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="342" r="6" fill="{GOLD}"/>')
    write("screen_logo.svg", body, w, h, defs)


def die(x, y, size, angle, pips):
    s = size / 100
    body = (f'<g transform="translate({x} {y}) rotate({angle}) scale({s}) translate(-50 -50)">'
            '<rect x="5" y="8" width="92" height="92" rx="18" fill="#000000" fill-opacity="0.35"/>'
            '<rect x="3" y="3" width="92" height="92" rx="18" fill="url(#d)" stroke="#9E978A" stroke-width="2"/>')
    for (px, py) in pips:
        body += f'<circle cx="{px}" cy="{py}" r="8.5" fill="#B0222B"/>'
    return body + '</g>'


def coin(x, y, r):
    return (f'<ellipse cx="{x}" cy="{y + r * 0.18}" rx="{r}" ry="{r * 0.42}" fill="#5C4410"/>'
            f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.42}" fill="url(#gold)"/>'
            f'<ellipse cx="{x}" cy="{y}" rx="{r * 0.7}" ry="{r * 0.28}" fill="none" stroke="#8A6418" stroke-width="2"/>')


def dice_and_coins():
    # Below the splash screen: two dice rolling between stacks of coins.
    w, h = 860, 372
    defs = lin("d", "#FFFFFF", "#DCD7CC", 1, 1) + lin("gold", "#FFF1B8", "#B8871F")
    defs += ('<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#E0D6A6" stop-opacity="0.25"/>'
             '<stop offset="1" stop-color="#E0D6A6" stop-opacity="0"/></radialGradient>')
    body = f'<ellipse cx="{w / 2}" cy="210" rx="400" ry="150" fill="url(#glow)"/>'
    for i in range(7):
        body += coin(170, 250 - i * 14, 52)
    for i in range(4):
        body += coin(700, 250 - i * 14, 48)
    body += coin(600, 280, 40)
    body += die(360, 170, 120, -14, [(27, 27), (73, 27), (50, 50), (27, 73), (73, 73)])
    body += die(500, 190, 110, 18, [(28, 28), (72, 72)])
    write("screen_dice.svg", body, w, h, defs)


def houses():
    # The left of the splash screen's band: a street corner of the game's houses and a hotel.
    w, h = 450, 392
    defs = lin("gold", "#FFF1B8", "#B8871F")
    body = '<ellipse cx="225" cy="352" rx="210" ry="30" fill="#000000" opacity="0.35"/>'

    def house(x, y, s, wall, roof):
        return (f'<g transform="translate({x} {y}) scale({s})">'
                f'<path d="M0 40 L50 0 L100 40 Z" fill="{roof}" stroke="#1B2329" stroke-width="4" stroke-linejoin="round"/>'
                f'<rect x="10" y="40" width="80" height="64" fill="{wall}" stroke="#1B2329" stroke-width="4"/>'
                '<rect x="40" y="66" width="20" height="38" fill="#1B2329"/>'
                '<rect x="18" y="52" width="16" height="14" fill="#FFD88A"/>'
                '<rect x="66" y="52" width="16" height="14" fill="#FFD88A"/></g>')
    body += ('<g transform="translate(150 40)">'
             '<rect x="0" y="40" width="150" height="270" fill="#B0222B" stroke="#1B2329" stroke-width="5"/>'
             '<rect x="-10" y="22" width="170" height="26" fill="url(#gold)" stroke="#1B2329" stroke-width="5"/>')
    for row in range(6):
        for col in range(4):
            lit = (row * 4 + col) % 3 != 1
            body += (f'<rect x="{16 + col * 32}" y="{64 + row * 38}" width="20" height="24" '
                     f'fill="{"#FFD88A" if lit else "#5A0E12"}"/>')
    body += '<rect x="58" y="272" width="34" height="38" fill="#1B2329"/></g>'
    body += house(10, 200, 1.25, "#2E8B57", "#1F5E3A")
    body += house(320, 222, 1.05, "#2B6CB0", "#1C4A7A")
    write("screen_houses.svg", body, w, h, defs)


def waiting():
    # Beside "Ожидание игроков...": a phone, the players' controller.
    body = ('<rect x="30" y="8" width="40" height="84" rx="8" fill="none" stroke="#C0C0C0" stroke-width="6"/>'
            '<rect x="38" y="20" width="24" height="52" rx="2" fill="#C0C0C0" opacity="0.5"/>'
            '<circle cx="50" cy="82" r="4" fill="#C0C0C0"/>')
    write("screen_waiting.svg", body)


if __name__ == "__main__":
    city_background()
    logo()
    dice_and_coins()
    houses()
    waiting()
