# Writes the printed pages' SVGs, content/books/art/pages/<Page>.svg, from the page table
# content/books/pages.json: title, characters, the stage with the organ drawn on it (organs.py),
# confetti from a seed of each page's own, and every printed button as a numbered disc at its
# table area with a leader line to the part it shows, ending in a badge of the same number. An author's
# tool, run by hand after the table changes (python3; rsvg-convert measures the labels):
#   python3 tools/page-art/make-pages.py . [PageName...]
import json, math, random, sys, html, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure, mascots, organs
from mascots import INK

W, H = 1240, 1754
ROOT = sys.argv[1]
pages = json.load(open(f'{ROOT}/content/books/pages.json'))['pages']
FONT = 'Noto Sans, Noto Sans Devanagari'
PALETTE = ['#ff595e', '#ffca3a', '#8ac926', '#1982c4', '#6a4c93', '#f15bb5', '#ff924c', '#00bbf9', '#52a675', '#c77dff']
BUTTON_COLOURS = ['#e63946', '#1d4ed8', '#2a9d8f', '#f77f00', '#7b2cbf', '#d62f8a', '#0096c7', '#588f12', '#c1121f']
THEMES = {  # paper, stage, accent
    'Skull': ('#fff1d6', '#fffaf0', '#f4a261'), 'Brain': ('#ffe3ef', '#fff6fa', '#e5679d'),
    'Eye': ('#e0f0ff', '#f5faff', '#3a86ff'), 'Ear': ('#ffe8dc', '#fff8f3', '#e76f51'),
    'Throat': ('#dcf7f7', '#f4fdfd', '#2a9d8f'), 'Heart': ('#ffe0e0', '#fff7f7', '#e63946'),
    'Lungs': ('#e8e4ff', '#f8f6ff', '#7b61ff'), 'Stomach': ('#fff0c7', '#fffbef', '#f59e0b'),
    'Kidney': ('#f5e1d8', '#fdf6f2', '#b5523b'), 'Ribcage': ('#e6f4d9', '#f7fcf2', '#55a630'),
    'Skeleton': ('#e2ecff', '#f6f9ff', '#4361ee'), 'Muscles': ('#ffe1e6', '#fff7f8', '#ef476f'),
    'Nerves': ('#fff8c9', '#fffdf0', '#e0a800'), 'Spine': ('#ece0ff', '#faf6ff', '#8e44ad'),
    'DinoSkeleton': ('#dff7e3', '#f5fdf6', '#2d9f4f'), 'DinoSkull': ('#e3f6d5', '#f7fdf1', '#6a994e'),
    'DinoHeart': ('#ddf5ec', '#f4fcf8', '#1b998b'),
}
STAGE = (0.2 * W, 0.2 * W, 0.8 * W, 1.25 * W)  # left, top, right, bottom

SHAPES = '''<defs>
<path id="star" d="M0,-10 L2.9,-4 9.5,-3.1 4.7,1.5 5.9,8.1 0,5 -5.9,8.1 -4.7,1.5 -9.5,-3.1 -2.9,-4 Z"/>
<path id="tri" d="M0,-10 L8.7,5 -8.7,5 Z"/>
<rect id="sq" x="-7" y="-7" width="14" height="14" rx="2"/>
<path id="plus" d="M-3,-10 H3 V-3 H10 V3 H3 V10 H-3 V3 H-10 V-3 H-3 Z"/>
<circle id="dot" r="7"/>
<path id="ring" d="M0,-9 A9,9 0 1 1 -0.01,-9 Z M0,-4.5 A4.5,4.5 0 1 0 0.01,-4.5 Z" fill-rule="evenodd"/>
<path id="zig" d="M-12,3 L-6,-5 0,3 6,-5 12,3 12,7 6,-1 0,7 -6,-1 -12,7 Z"/>
<path id="heart" d="M0,8 C-6,3 -10,-1 -10,-4.5 C-10,-8.5 -4,-10 0,-5.5 C4,-10 10,-8.5 10,-4.5 C10,-1 6,3 0,8 Z"/>
<path id="moon" d="M2,-10 A10,10 0 1 0 2,10 A7,7 0 1 1 2,-10 Z"/>
<path id="bolt" d="M2,-11 L-6,1 H-1 L-3,11 L6,-2 H1 Z"/>
<path id="drop" d="M0,-11 C5,-4 8,0 8,4 A8,8 0 0 1 -8,4 C-8,0 -5,-4 0,-11 Z"/>
<path id="bone" d="M-9,-2 H9 A3,3 0 1 1 9,2 H-9 A3,3 0 1 1 -9,-2 Z"/>
<path id="hex" d="M0,-9 L7.8,-4.5 7.8,4.5 0,9 -7.8,4.5 -7.8,-4.5 Z"/>
</defs>'''
SHAPE_IDS = ['star', 'tri', 'sq', 'plus', 'dot', 'ring', 'zig', 'heart', 'moon', 'bolt', 'drop', 'bone', 'hex']


def esc(t):
    return html.escape(t, quote=False)


def text(x, y, s, size, bold=False, fill=INK, anchor='middle', extra=''):
    return (f'<text x="{x:.1f}" y="{y:.1f}" font-family="{FONT}" font-size="{size:.1f}" '
            f'{"font-weight=" + chr(34) + "bold" + chr(34) + " " if bold else ""}text-anchor="{anchor}" fill="{fill}"{extra}>{esc(s)}</text>')


def fit(s, size, bold, limit):
    while measure.width(s, size, bold) > limit and size > 12:
        size -= 1
    return size


def blocked(x, y, r, boxes):
    for (l, t, rr, b) in boxes:
        if l - r < x < rr + r and t - r < y < b + r:
            return True
    return False


def scatter(rng, region, count, min_gap, boxes, sizes, colours, stroke, opacity=1.0):
    l, t, r, b = region
    placed = []
    cell = min_gap
    grid = {}
    out = []
    tries = 0
    while len(placed) < count and tries < count * 60:
        tries += 1
        x, y = rng.uniform(l, r), rng.uniform(t, b)
        s = rng.uniform(*sizes)
        if blocked(x, y, s * 11, boxes):
            continue
        gx, gy = int(x // cell), int(y // cell)
        near = any(math.hypot(x - px, y - py) < min_gap for i in range(gx - 1, gx + 2) for j in range(gy - 1, gy + 2)
                   for (px, py) in grid.get((i, j), []))
        if near:
            continue
        grid.setdefault((gx, gy), []).append((x, y))
        placed.append((x, y))
        shape = rng.choice(SHAPE_IDS)
        colour = rng.choice(colours)
        st = f' stroke="{INK}" stroke-width="{stroke / s:.2f}"' if stroke else ''
        op = f' opacity="{opacity}"' if opacity < 1 else ''
        out.append(f'<use href="#{shape}" transform="translate({x:.1f},{y:.1f}) rotate({rng.uniform(0, 360):.0f}) scale({s:.2f})" '
                   f'fill="{colour}"{st}{op}/>')
    return '\n'.join(out)


def button_geometry(area):
    x, y, w = (v * W for v in area)
    return x + w / 2, y + w / 2, w / 2


def button(rng, index, b):
    cx, cy, r = button_geometry(b['area'])
    colour = BUTTON_COLOURS[index % len(BUTTON_COLOURS)]
    out = [f'<g class="printed-button">']
    out.append(f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r + 11:.1f}" fill="none" stroke="{INK}" stroke-width="5" stroke-dasharray="13 8"/>')
    out.append(f'<circle class="button" id="{b["field"]}" cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="{INK}"/>')
    out.append(f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r - 7:.1f}" fill="{colour}"/>')
    turn = rng.uniform(0, 45)
    for k in range(8):
        a = math.radians(turn + k * 45)
        rr = r * 0.76
        shape = 'dot' if k % 2 else 'star'
        out.append(f'<use href="#{shape}" transform="translate({cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}) '
                   f'rotate({turn + k * 45:.0f}) scale({0.75 if shape == "dot" else 0.95})" fill="#fff"/>')
    out.append(f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.52:.1f}" fill="#fff" stroke="{INK}" stroke-width="5"/>')
    out.append(text(cx, cy + r * 0.23, str(index + 1), r * 0.66, True, INK))
    # the label under the disc: English above Hindi, on a white tag
    en_size = fit(b["en"], 25, True, 196)
    hi_size = fit(b["hi"], 25, False, 196)
    tag_w = max(measure.width(b['en'], en_size, True), measure.width(b['hi'], hi_size, False)) + 26
    top = cy + r + 17
    out.append(f'<rect x="{cx - tag_w / 2:.1f}" y="{top:.1f}" width="{tag_w:.1f}" height="72" rx="14" fill="#fff" stroke="{colour}" stroke-width="4"/>')
    out.append(text(cx, top + 29, b['en'], en_size, True, INK))
    out.append(text(cx, top + 61, b['hi'], hi_size, False, INK))
    out.append('</g>')
    return '\n'.join(out), (cx - r - 22, cy - r - 22, cx + r + 22, top + 76)


def leader(index, b, points):
    """From the button's side that faces the stage, through any bends, to its part."""
    cx, cy, r = button_geometry(b['area'])
    x, _, w = (v * W for v in b['area'])
    start = (x + w + 14, cy) if cx < W / 2 else (x - 14, cy)
    line = [start] + (points if isinstance(points, list) else [points])
    colour = BUTTON_COLOURS[index % len(BUTTON_COLOURS)]
    pts = ' '.join(f'{px:.1f},{py:.1f}' for px, py in line)
    ex, ey = line[-1]
    return line, (f'<g class="leader-line"><polyline points="{pts}" fill="none" stroke="#fff" stroke-width="15" stroke-linejoin="round" stroke-linecap="round"/>'
            f'<polyline class="leader" data-button="{b["field"]}" points="{pts}" fill="none" stroke="{INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"/>'
            f'<circle cx="{start[0]:.1f}" cy="{start[1]:.1f}" r="7" fill="{INK}"/>'
            f'<circle cx="{ex:.1f}" cy="{ey:.1f}" r="19" fill="{colour}" stroke="{INK}" stroke-width="4"/>'
            + text(ex, ey + 8.5, str(index + 1), 24, True, '#fff') + '</g>')


def crossings(segments):
    """Pairs of leader lines that cross: the author moves a part's point or adds a bend."""
    def cross(a, b, c, d):
        def side(p, q, r):
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        return side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0
    out = []
    for i in range(len(segments)):
        for j in range(i + 1, len(segments)):
            if any(cross(*s, *t) for s in segments[i][1] for t in segments[j][1]):
                out.append((segments[i][0], segments[j][0]))
    return out


def page_svg(p):
    name = p['picture'].split('/')[-1][:-4]
    paper, stage_fill, accent = THEMES[name]
    rng = random.Random('arbook-' + name)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
             f'<title>{esc(p["title"]["en"])} / {esc(p["title"]["hi"])}</title>', SHAPES]
    # buttons first, to learn where the paper's texture must leave room
    button_svgs, boxes = [], []
    for i, b in enumerate(p['buttons']):
        s, box = button(rng, i, b)
        button_svgs.append(s)
        boxes.append(box)
    # the title banner
    en, hi = p['title']['en'], p['title']['hi']
    en_size = fit(en, 74, True, 640)
    hi_size = fit(hi, 58, True, 640)
    banner_w = max(measure.width(en, en_size, True), measure.width(hi, hi_size, True)) + 90
    banner = (f'<rect x="{W / 2 - banner_w / 2:.1f}" y="26" width="{banner_w:.1f}" height="196" rx="40" fill="#fff" stroke="{INK}" stroke-width="7"/>'
              f'<rect x="{W / 2 - banner_w / 2 + 14:.1f}" y="40" width="{banner_w - 28:.1f}" height="168" rx="30" fill="none" stroke="{accent}" stroke-width="5" stroke-dasharray="18 10"/>'
              + text(W / 2, 118, en, en_size, True, INK) + text(W / 2, 190, hi, hi_size, True, accent))
    title_box = (W / 2 - banner_w / 2 - 8, 18, W / 2 + banner_w / 2 + 8, 230)
    # the paper: tinted, framed, and covered with confetti that never repeats
    parts.append(f'<rect width="{W}" height="{H}" fill="{paper}"/>')
    stage_box = (STAGE[0] + 14, STAGE[1] + 14, STAGE[2] - 14, STAGE[3] - 14)
    art = organ = mascots.ORGANS[name]()
    sticker_boxes = [(20, 20, 215, 225), (W - 215, 20, W - 20, 225), (W / 2 - 130, STAGE[3] + 6, W / 2 + 130, H - 14)]
    # spare room in the side columns (rows without a button) takes a small copy of the character
    extras = []
    for col_x in (0.1 * W, 0.9 * W):
        for row in range(5):
            cy = (0.305 + row * 0.22) * W
            if not any(abs((bb[0] + bb[2]) / 2 - col_x) < 40 and abs(((bb[1] + 22) + (bb[1] + 22 + 161)) / 2 - cy) < 40 for bb in boxes):
                extras.append((col_x, cy + 30))
    for (x, y) in extras:
        sticker_boxes.append((x - 85, y - 95, x + 85, y + 95))
    parts.append(scatter(rng, (36, 36, W - 36, H - 36), 900, 38, boxes + [title_box, stage_box] + sticker_boxes, (1.1, 2.1),
                         PALETTE, 1.6))
    parts.append(f'<rect x="9" y="9" width="{W - 18}" height="{H - 18}" rx="36" fill="none" stroke="{INK}" stroke-width="6"/>')
    parts.append(f'<rect x="21" y="21" width="{W - 42}" height="{H - 42}" rx="28" fill="none" stroke="{accent}" stroke-width="5" stroke-dasharray="4 12" stroke-linecap="round"/>')
    # the stage where the model stands: pale, so the model reads well, yet full of small marks
    l, t, r, b = STAGE
    parts.append(f'<rect x="{l + 8:.0f}" y="{t + 8:.0f}" width="{r - l - 16:.0f}" height="{b - t - 16:.0f}" rx="44" fill="{stage_fill}" stroke="{accent}" stroke-width="6"/>')
    cx, cy = W / 2, H / 2
    for k, rad in enumerate((300, 215, 130)):
        parts.append(f'<circle cx="{cx}" cy="{cy}" r="{rad}" fill="{accent}" opacity="{0.07 + 0.03 * k:.2f}" stroke="{accent}" stroke-width="3" stroke-dasharray="{10 + 6 * k} {8 + 4 * k}"/>')
    parts.append(scatter(rng, (l + 24, t + 24, r - 24, b - 24), 420, 40, [], (0.9, 1.6), [accent] + PALETTE[:6], 1.3, 0.38))
    figure = organs.FIGURES[name]()
    parts.append(figure.svg())
    # the characters: in the title's corners, under the stage, and in spare room beside it
    parts.append(f'<g id="illustration">')
    parts.append(mascots.place(art, 118, 124, 0.82, -8))
    parts.append(mascots.place(art, W - 118, 124, 0.82, 8))
    parts.append(mascots.place(art, W / 2, STAGE[3] + 94, 0.76, 0))
    for (x, y) in extras:
        parts.append(mascots.place(art, x, y, 0.7, rng.uniform(-14, 14)))
    parts.append('</g>')
    parts.append(banner)
    parts.append('<g id="leaders">')
    segments = []
    for i, b in enumerate(p['buttons']):
        line, svg = leader(i, b, figure.points[b['field']])
        parts.append(svg)
        segments.append((b['field'], list(zip(line, line[1:]))))
    for a, b in crossings(segments):
        print(f'{name}: the leader lines of {a} and {b} cross', file=sys.stderr)
    parts.append('</g>')
    parts.append('<g id="buttons">')
    parts.extend(button_svgs)
    parts.append('</g>')
    parts.append('</svg>')
    return name, '\n'.join(parts) + '\n'


out_dir = f'{ROOT}/content/books/art/pages'
os.makedirs(out_dir, exist_ok=True)
for p in pages:
    if len(sys.argv) > 2 and p['name'] not in sys.argv[2:]:
        continue
    name, svg = page_svg(p)
    open(f'{out_dir}/{name}.svg', 'w').write(svg)
    print(name, len(svg))
