# Text widths as rsvg-convert lays them out (Noto through tools/fonts), cached.
import json, os, struct, subprocess, zlib, html
import tempfile
WORK = os.path.join(tempfile.gettempdir(), 'arbook-page-art')
os.makedirs(WORK, exist_ok=True)
CACHE = os.path.join(WORK, 'widths.json')
_cache = json.load(open(CACHE)) if os.path.exists(CACHE) else {}
FONTS = None

def _env():
    global FONTS
    if FONTS is None:
        d = os.path.join(WORK, 'fc')
        os.makedirs(d + '/faces', exist_ok=True)
        for f in ['NotoSans-Regular', 'NotoSans-Bold', 'NotoSansDevanagari-Regular', 'NotoSansDevanagari-Bold']:
            p = d + '/faces/' + f + '.ttf'
            if not os.path.exists(p):
                os.symlink('/usr/share/fonts/truetype/noto/' + f + '.ttf', p)
        open(d + '/fonts.conf', 'w').write(f'<?xml version="1.0"?><fontconfig><dir>{d}/faces</dir><cachedir>{d}/cache</cachedir></fontconfig>')
        FONTS = dict(os.environ, FONTCONFIG_FILE=d + '/fonts.conf')
    return FONTS

def _png_alpha_cols(data):
    pos = 8; w = h = 0; idat = b''
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
        if t == b'IHDR': w, h = struct.unpack('>II', body[:8])
        elif t == b'IDAT': idat += body
    raw = zlib.decompress(idat); bpp = 4; stride = w * bpp
    prev = bytearray(stride); cols = [False] * w; i = 0
    for y in range(h):
        f = raw[i]; line = bytearray(raw[i + 1:i + 1 + stride]); i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0; b = prev[x]; c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(w):
            if line[x * 4 + 3] > 20: cols[x] = True
        prev = line
    return cols

def width(text, size, bold=False):
    key = f'{text}|{size}|{bold}'
    if key in _cache: return _cache[key]
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="3000" height="{int(size*2)}">'
           f'<text x="10" y="{size*1.4}" font-family="Noto Sans, Noto Sans Devanagari" font-size="{size}" '
           f'font-weight="{"bold" if bold else "normal"}">{html.escape(text)}</text></svg>')
    png = subprocess.run(['rsvg-convert'], input=svg.encode(), capture_output=True, env=_env(), check=True).stdout
    cols = _png_alpha_cols(png)
    xs = [i for i, c in enumerate(cols) if c]
    wdt = (xs[-1] - xs[0] + 1) if xs else 0
    _cache[key] = wdt
    json.dump(_cache, open(CACHE, 'w'))
    return wdt
