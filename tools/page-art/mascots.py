# Friendly organ characters, each drawn in a box about 200 wide centred on (0, 0).
INK = '#2b2d42'

def face(x, y, s=1.0, mouth='smile'):
    e = 9 * s
    out = [f'<g stroke="none">']
    for dx in (-20 * s, 20 * s):
        out.append(f'<ellipse cx="{x+dx:.1f}" cy="{y:.1f}" rx="{e:.1f}" ry="{e*1.2:.1f}" fill="{INK}"/>')
        out.append(f'<circle cx="{x+dx+e*0.35:.1f}" cy="{y-e*0.45:.1f}" r="{e*0.38:.1f}" fill="#fff"/>')
        out.append(f'<ellipse cx="{x+dx*1.45:.1f}" cy="{y+16*s:.1f}" rx="{8*s:.1f}" ry="{5*s:.1f}" fill="#ff8fab" opacity="0.8"/>')
    out.append('</g>')
    if mouth == 'open':
        out.append(f'<path d="M{x-13*s:.1f},{y+14*s:.1f} Q{x:.1f},{y+38*s:.1f} {x+13*s:.1f},{y+14*s:.1f} Z" fill="#c9184a" stroke="{INK}" stroke-width="{3*s:.1f}"/>')
    else:
        out.append(f'<path d="M{x-14*s:.1f},{y+14*s:.1f} Q{x:.1f},{y+30*s:.1f} {x+14*s:.1f},{y+14*s:.1f}" fill="none" stroke="{INK}" stroke-width="{4*s:.1f}" stroke-linecap="round"/>')
    return ''.join(out)

def g(body):
    return f'<g stroke="{INK}" stroke-width="6" stroke-linejoin="round" stroke-linecap="round">{body}</g>'

def heart(c='#ff4d6d'):
    return g(f'<path d="M0,85 C-40,55 -95,20 -95,-25 C-95,-65 -50,-85 -20,-60 C-10,-52 -4,-44 0,-36 C4,-44 10,-52 20,-60 C50,-85 95,-65 95,-25 C95,20 40,55 0,85 Z" fill="{c}"/>'
             '<path d="M-60,-40 Q-70,-20 -58,0" fill="none" stroke="#fff" stroke-width="8" opacity="0.7"/>' + face(0, -5))

def brain():
    lobes = ''.join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffafcc"/>' for x, y, r in
                    [(-55, -20, 42), (-20, -50, 44), (25, -50, 44), (58, -18, 42), (40, 22, 40), (-40, 22, 40), (0, 10, 50)])
    folds = ('<path d="M-70,-20 q15,-15 30,0 t30,0 M-20,-60 q10,15 0,30 M30,-65 q-12,15 0,30 M45,0 q15,10 30,-5 M-80,15 q20,10 35,-5" '
             'fill="none" stroke-width="4"/>')
    stem = '<path d="M-12,55 L-10,92 L12,92 L14,55 Z" fill="#f08caf"/>'
    return g(stem + lobes + f'<g stroke="none"><circle cx="0" cy="0" r="70" fill="#ffafcc"/></g>' + folds + face(0, 8))

def skull(c='#fff3e0'):
    return g(f'<path d="M-80,10 C-90,-60 -45,-95 0,-95 C45,-95 90,-60 80,10 C78,30 60,40 55,50 L-55,50 C-60,40 -78,30 -80,10 Z" fill="{c}"/>'
             f'<rect x="-48" y="40" width="96" height="48" rx="18" fill="{c}"/>'
             '<path d="M-24,50 V84 M0,50 V86 M24,50 V84" fill="none" stroke-width="4"/>'
             f'<ellipse cx="-34" cy="-12" rx="24" ry="27" fill="{INK}"/><ellipse cx="34" cy="-12" rx="24" ry="27" fill="{INK}"/>'
             '<circle cx="-28" cy="-20" r="8" fill="#fff" stroke="none"/><circle cx="40" cy="-20" r="8" fill="#fff" stroke="none"/>'
             f'<path d="M-9,30 L0,14 L9,30 Z" fill="{INK}"/>'
             '<ellipse cx="-62" cy="18" rx="10" ry="6" fill="#ff8fab" stroke="none"/><ellipse cx="62" cy="18" rx="10" ry="6" fill="#ff8fab" stroke="none"/>')

def eye():
    lashes = ''.join(f'<path d="M{x1},{y1} L{x2},{y2}" stroke-width="6"/>' for x1, y1, x2, y2 in
                     [(-70, -38, -88, -62), (-38, -58, -48, -88), (0, -66, 0, -98), (38, -58, 48, -88), (70, -38, 88, -62)])
    return g(lashes + '<ellipse cx="0" cy="0" rx="95" ry="68" fill="#fff"/>'
             '<circle cx="0" cy="2" r="46" fill="#4d96ff"/><circle cx="0" cy="2" r="46" fill="none" stroke="#1d4ed8" stroke-width="3" stroke-dasharray="6 6"/>'
             f'<circle cx="0" cy="2" r="22" fill="{INK}"/><circle cx="12" cy="-12" r="10" fill="#fff" stroke="none"/>'
             '<circle cx="-14" cy="14" r="5" fill="#fff" stroke="none"/>'
             '<path d="M-30,88 Q0,104 30,88" fill="none" stroke-width="6"/>')

def ear():
    notes = ('<g fill="#9b5de5"><ellipse cx="78" cy="-40" rx="13" ry="10"/><path d="M90,-42 V-88 L110,-80" fill="none"/>'
             '<ellipse cx="92" cy="40" rx="11" ry="8"/><path d="M102,38 V2" fill="none"/></g>')
    return g('<path d="M-40,-80 C20,-110 75,-70 65,-10 C58,30 25,35 20,60 C15,92 -25,100 -40,75 C-50,58 -35,48 -45,35 C-70,5 -85,-55 -40,-80 Z" fill="#ffcdb2"/>'
             '<path d="M-30,-50 C5,-70 40,-45 35,-10 C32,12 10,15 5,35 M-20,-20 C-5,-35 15,-25 12,-8" fill="none" stroke-width="5"/>'
             + notes + face(-22, 10, 0.6))

def throat():
    rings = ''.join(f'<path d="M-26,{y} Q0,{y+10} 26,{y}" fill="none" stroke-width="4"/>' for y in range(-20, 95, 16))
    return g('<rect x="-28" y="-35" width="56" height="130" rx="20" fill="#90e0ef"/>' + rings +
             '<circle cx="0" cy="-62" r="48" fill="#ffd6a5"/>' + face(0, -68, 0.85, 'open') +
             '<g fill="#f15bb5"><ellipse cx="62" cy="-95" rx="11" ry="8"/><path d="M72,-97 V-130" fill="none"/>'
             '<ellipse cx="-66" cy="-100" rx="11" ry="8"/><path d="M-56,-102 V-134 L-40,-128" fill="none"/></g>')

def lungs():
    return g('<path d="M-12,-95 V-35 Q-12,-20 -30,-10 M12,-95 V-35 Q12,-20 30,-10" fill="none" stroke-width="12"/>'
             '<rect x="-12" y="-100" width="24" height="70" rx="10" fill="#bde0fe"/>'
             '<path d="M-18,-40 C-60,-75 -100,-30 -95,30 C-92,80 -55,95 -22,80 C-12,60 -12,0 -18,-40 Z" fill="#ff8fab"/>'
             '<path d="M18,-40 C60,-75 100,-30 95,30 C92,80 55,95 22,80 C12,60 12,0 18,-40 Z" fill="#ff8fab"/>'
             + face(-55, 20, 0.55) + face(55, 20, 0.55))

def stomach():
    return g('<path d="M-20,-100 C-20,-70 -15,-60 -30,-45 C-80,-10 -85,50 -40,80 C0,105 70,85 80,40 C88,5 60,-20 35,-15 C15,-10 10,-40 10,-100 Z" fill="#ffb703"/>'
             '<path d="M80,40 C92,55 100,70 95,90" fill="none" stroke-width="14" stroke="#fb8500"/>'
             '<path d="M-45,0 q10,-10 20,0 t20,0 t20,0" fill="none" stroke-width="4"/>' + face(5, 40, 0.75))

def kidneys():
    def bean(x, flip):
        s = -1 if flip else 1
        return (f'<path d="M{x},-70 C{x+s*60},-75 {x+s*62},75 {x},70 C{x-s*30},65 {x-s*25},25 {x-s*5},15 C{x+s*5},5 {x+s*5},-5 {x-s*5},-15 C{x-s*25},-25 {x-s*30},-65 {x},-70 Z" fill="#e76f51"/>'
                + face(x + s * 22, -8, 0.5))
    return g('<path d="M-30,40 Q-10,90 -5,100 M30,40 Q10,90 5,100" fill="none" stroke="#f4a261" stroke-width="8"/>' + bean(-55, True) + bean(55, False)
             + '<path d="M-48,-72 q8,-18 20,-8 M48,-72 q-8,-18 -20,-8" fill="#ffd166" stroke-width="4"/>')

def ribcage():
    ribs = ''.join(f'<path d="M-8,{y} C-50,{y-10} -{78-i*4},{y+8} -{70-i*6},{y+34}" fill="none" stroke="#fff3e0" stroke-width="12"/>'
                   f'<path d="M8,{y} C50,{y-10} {78-i*4},{y+8} {70-i*6},{y+34}" fill="none" stroke="#fff3e0" stroke-width="12"/>'
                   for i, y in enumerate(range(-60, 40, 22)))
    outl = ''.join(f'<path d="M-8,{y} C-50,{y-10} -{78-i*4},{y+8} -{70-i*6},{y+34}" fill="none" stroke-width="18"/>'
                   f'<path d="M8,{y} C50,{y-10} {78-i*4},{y+8} {70-i*6},{y+34}" fill="none" stroke-width="18"/>'
                   for i, y in enumerate(range(-60, 40, 22)))
    return g(outl + ribs + '<rect x="-12" y="-75" width="24" height="120" rx="10" fill="#fff3e0"/>' +
             '<circle cx="0" cy="-95" r="30" fill="#fff3e0"/>' + face(0, -100, 0.55))

def skeleton():
    bone = lambda x1, y1, x2, y2: (f'<path d="M{x1},{y1} L{x2},{y2}" stroke-width="16"/>'
                                   f'<path d="M{x1},{y1} L{x2},{y2}" stroke="#fff3e0" stroke-width="8"/>')
    return g(bone(0, -40, 0, 40) + bone(0, -28, -55, 5) + bone(-55, 5, -78, -35) + bone(0, -28, 55, 5) + bone(55, 5, 80, -30)
             + bone(0, 40, -30, 95) + bone(0, 40, 30, 95) +
             '<path d="M-25,-15 Q0,-5 25,-15 M-22,0 Q0,10 22,0 M-18,15 Q0,24 18,15" fill="none" stroke-width="5"/>'
             '<circle cx="0" cy="-75" r="36" fill="#fff3e0"/>' + face(0, -80, 0.6))

def muscles():
    fingers = '<path d="M22,-92 q14,-4 22,6 M18,-72 q16,-4 26,6 M22,-52 q12,-2 20,6" fill="none" stroke-width="4"/>'
    return g('<path d="M-95,20 C-80,-40 -5,-45 12,0 L20,-45 L62,-45 L64,40 C64,75 42,82 20,82 L-95,82 Z" fill="#ffadad"/>'
             '<path d="M-70,5 C-55,-22 -20,-24 -8,-4" fill="none" stroke="#fff" stroke-width="7" opacity="0.7"/>'
             '<circle cx="40" cy="-72" r="34" fill="#ffadad"/>' + fingers + face(-40, 18, 0.6))

def nerves():
    # a nerve cell: a round body with its nucleus and a face, branching dendrites, and one long
    # axon with its sheath that ends in small branches
    dendrites = [((-30, -40), (-62, -82), [(-90, -92), (-70, -112)]), ((28, -44), (52, -92), [(40, -118), (78, -104)]),
                 ((-46, 8), (-96, -4), [(-118, -24), (-120, 16)]), ((-30, 40), (-62, 78), [(-92, 82), (-60, 108)])]
    twigs = ''.join(f'M{a[0]},{a[1]} L{b[0]},{b[1]} ' + ''.join(f'M{b[0]},{b[1]} L{x},{y} ' for x, y in ends)
                    for a, b, ends in dendrites)
    axon = 'M40,30 C80,46 110,90 150,116'
    sheath = ''.join(f'<ellipse cx="{x}" cy="{y}" rx="11" ry="7" transform="rotate(35 {x} {y})" fill="#fff3b0"/>' for x, y in [(68, 44), (96, 66), (122, 96)])
    ends = 'M150,116 l-4,24 M150,116 l20,14 M150,116 l24,-4'
    knobs = ''.join(f'<circle cx="{x}" cy="{y}" r="5" fill="#ffd60a"/>' for x, y in [(146, 140), (170, 130), (174, 112)])
    return '<g transform="translate(-28,-18)">' + g(f'<path d="{twigs}" fill="none" stroke-width="16"/><path d="{twigs}" fill="none" stroke="#ffd60a" stroke-width="8"/>'
             f'<path d="{axon} {ends}" fill="none" stroke-width="16"/><path d="{axon} {ends}" fill="none" stroke="#ffd60a" stroke-width="8"/>'
             + sheath + knobs + '<path d="M0,-56 C38,-58 58,-20 52,14 C46,48 16,60 -12,56 C-44,50 -60,18 -54,-14 C-48,-44 -28,-54 0,-56 Z" fill="#ffd60a"/>'
             '<circle cx="-4" cy="-24" r="14" fill="#f4a261" stroke-width="4"/>' + face(0, 12, 0.62)) + '</g>'

def spine():
    vert = ''.join(f'<rect x="{-26+abs(i-3)*2}" y="{-100+i*26}" width="{52-abs(i-3)*4}" height="20" rx="8" fill="#fff3e0"/>'
                   f'<path d="M{-26+abs(i-3)*2},{-90+i*26} l-14,-6 M{26-abs(i-3)*2},{-90+i*26} l14,-6" stroke-width="5"/>' for i in range(1, 8))
    return g('<path d="M0,-60 C-14,-10 14,40 0,100" fill="none" stroke="#ffadad" stroke-width="10"/>' + vert +
             '<circle cx="0" cy="-100" r="34" fill="#fff3e0"/>' + face(0, -104, 0.6))

def dino(extra=''):
    body = ('<path d="M-95,55 C-140,50 -150,20 -125,15 C-100,20 -80,25 -60,10 C-55,-20 -30,-45 5,-45 C25,-45 35,-60 40,-80 '
            'C45,-105 95,-108 105,-80 C112,-60 100,-40 80,-38 C70,-37 62,-30 60,-15 C75,10 70,45 45,60 Z" fill="#80ed99"/>')
    spikes = ''.join(f'<path d="M{x},{y} l10,-22 l12,20 Z" fill="#ffd166"/>' for x, y in [(-60, 8), (-38, -22), (-12, -40), (16, -48), (42, -78), (62, -98)])
    legs = '<rect x="-40" y="40" width="26" height="48" rx="10" fill="#57cc99"/><rect x="20" y="40" width="26" height="48" rx="10" fill="#57cc99"/>'
    arm = '<path d="M55,0 q22,8 28,26" fill="none" stroke-width="12"/><path d="M55,0 q22,8 28,26" fill="none" stroke="#57cc99" stroke-width="6"/>'
    belly = '<path d="M-30,45 C-20,0 40,-10 55,30 C45,55 -10,60 -30,45 Z" fill="#c7f9cc"/>'
    eyes = (f'<circle cx="80" cy="-78" r="11" fill="{INK}" stroke="none"/><circle cx="84" cy="-82" r="4" fill="#fff" stroke="none"/>'
            '<ellipse cx="68" cy="-58" rx="8" ry="5" fill="#ff8fab" stroke="none"/>'
            '<path d="M78,-52 Q92,-44 102,-56" fill="none" stroke-width="4"/>')
    return g(spikes + legs + body + belly + arm + eyes + extra)

def bone_prop():
    return ('<g transform="translate(-110,78) rotate(-20)"><path d="M-30,0 H30" stroke-width="18"/><path d="M-30,0 H30" stroke="#fff3e0" stroke-width="10"/>'
            '<circle cx="-34" cy="-7" r="9" fill="#fff3e0"/><circle cx="-34" cy="7" r="9" fill="#fff3e0"/>'
            '<circle cx="34" cy="-7" r="9" fill="#fff3e0"/><circle cx="34" cy="7" r="9" fill="#fff3e0"/></g>')

def heart_prop():
    return '<g transform="translate(-8,18) scale(0.28)">' + heart('#ff4d6d').replace('stroke-width="6"', 'stroke-width="14"') + '</g>'

def skull_prop():
    return '<g transform="translate(-118,70) scale(0.32)">' + skull().replace('stroke-width="6"', 'stroke-width="14"') + '</g>'

ORGANS = {
    'Skull': skull, 'Brain': brain, 'Eye': eye, 'Ear': ear, 'Throat': throat, 'Heart': heart, 'Lungs': lungs,
    'Stomach': stomach, 'Kidney': kidneys, 'Ribcage': ribcage, 'Skeleton': skeleton, 'Muscles': muscles,
    'Nerves': nerves, 'Spine': spine,
    'DinoSkeleton': lambda: dino(bone_prop()), 'DinoSkull': lambda: dino(skull_prop()), 'DinoHeart': lambda: dino(heart_prop()),
}

def place(svg, x, y, scale, rotate=0):
    return f'<g transform="translate({x:.1f},{y:.1f}) rotate({rotate:.1f}) scale({scale:.3f})">{svg}</g>'
