# The drawing in the middle of each printed page: the organ (or Dino's bones) the page is
# about, each part its buttons name in a colour of its own, and where each button's leader line
# ends. A figure is drawn in its own units around (0, 0) and placed on the stage by a Figure,
# which also carries its parts' points into page pixels for the leader lines.
import math

from mascots import INK

BONE, BONE_DARK = '#fff4dc', '#e9d2a6'
HOLE = '#4a4e69'
ARTERY, VEIN, MUSCLE = '#e5383b', '#4f7cec', '#f28482'
PARTS = ['#ffd166', '#a0c4ff', '#b9fbc0', '#ffc6a5', '#d7b8ff', '#ffadc6', '#9bf6ff', '#fdffb6', '#caffbf']


def path(d, fill='none', width=5, stroke=INK, extra=''):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"{extra}/>'


def ellipse(x, y, rx, ry, fill, width=5, extra=''):
    return f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{INK}" stroke-width="{width}"{extra}/>'


def circle(x, y, r, fill, width=5):
    return ellipse(x, y, r, r, fill, width)


def tube(points, width, fill, outline=5):
    """A vessel, nerve or bone shaft along points: an ink line under a narrower coloured one."""
    d = 'M' + ' L'.join(f'{x},{y}' for x, y in points)
    return (path(d, width=width + 2 * outline) + path(d, stroke=fill, width=width))


def smooth(points, width, fill, outline=5):
    """Like tube, through the points with a smooth curve (Catmull-Rom)."""
    d = f'M{points[0][0]},{points[0][1]}'
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f' C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]},{p2[1]}'
    return path(d, width=width + 2 * outline) + path(d, stroke=fill, width=width)


def bone(x1, y1, x2, y2, w, fill=BONE):
    """A long bone: a shaft with a knob at each end."""
    a = math.atan2(y2 - y1, x2 - x1)
    nx, ny = -math.sin(a) * w * 0.55, math.cos(a) * w * 0.55
    knobs = ''.join(circle(round(x + s * nx, 1), round(y + s * ny, 1), w * 0.62, fill, 4) for x, y in ((x1, y1), (x2, y2)) for s in (-1, 1))
    return (knobs + path(f'M{x1},{y1} L{x2},{y2}', width=w + 8) + path(f'M{x1},{y1} L{x2},{y2}', stroke=fill, width=w)
            + ''.join(f'<circle cx="{round(x + s * nx, 1)}" cy="{round(y + s * ny, 1)}" r="{w * 0.62 - 2:.1f}" fill="{fill}"/>'
                      for x, y in ((x1, y1), (x2, y2)) for s in (-1, 1)))


def teeth(x1, x2, y, h, down=True, n=None):
    n = n or max(3, int((x2 - x1) / 22))
    step = (x2 - x1) / n
    s = 1 if down else -1
    return ''.join(path(f'M{x1 + i * step + 2:.1f},{y} L{x1 + i * step + 4:.1f},{y + s * h} Q{x1 + (i + 0.5) * step:.1f},{y + s * (h + 6)} '
                        f'{x1 + (i + 1) * step - 4:.1f},{y + s * h} L{x1 + (i + 1) * step - 2:.1f},{y}', '#ffffff', 3) for i in range(n))


class Figure:
    def __init__(self, x, y, scale, body, points, mirror=False):
        self.x, self.y, self.scale, self.mirror = x, y, scale, mirror
        self.body = body
        self.points = {k: self.at(v) for k, v in points.items()}

    def at(self, v):
        if isinstance(v[0], (list, tuple)):
            return [self.at(p) for p in v]
        return (round(self.x + v[0] * self.scale * (-1 if self.mirror else 1), 1), round(self.y + v[1] * self.scale, 1))

    def svg(self):
        return f'<g class="organ" transform="translate({self.x},{self.y}) scale({-self.scale if self.mirror else self.scale},{self.scale})">{self.body}</g>'


def clip(name, outline, regions):
    """Regions of one outline, each clipped to it: bones that meet at their sutures."""
    return (f'<clipPath id="{name}"><path d="{outline}"/></clipPath><g clip-path="url(#{name})">'
            + ''.join(path(d, fill, 4) for d, fill in regions) + '</g>' + path(outline, width=7))


# ---------------------------------------------------------------------------------------------
def human_skull():
    # from the side, facing right
    outline = ('M232,30 C250,-60 228,-175 120,-232 C20,-280 -150,-268 -240,-180 C-300,-120 -312,-20 -282,62 '
               'C-262,112 -228,146 -190,162 L-120,212 L-40,182 L120,244 L266,256 L276,200 L262,120 L272,104 Z')
    frontal = 'M60,-300 C70,-150 80,-40 92,62 L160,40 L240,40 L300,-300 Z'
    parietal = 'M60,-300 C70,-150 80,-40 92,62 C20,-30 -120,-30 -212,120 L-190,-205 L-100,-300 Z'
    occipital = 'M-190,-205 L-212,120 L-150,240 L-400,240 L-400,-300 L-100,-300 Z'
    temporal = 'M92,62 C20,-30 -120,-30 -212,120 L-150,240 L60,240 L100,150 Z'
    sphenoid = 'M92,62 L150,50 L140,140 L100,150 Z'
    maxilla = 'M100,150 L140,120 L240,112 L300,100 L300,300 L90,300 Z'
    body = clip('skull-clip', outline, [(frontal, PARTS[0]), (parietal, PARTS[1]), (occipital, PARTS[2]),
                                        (temporal, PARTS[3]), (sphenoid, BONE_DARK), (maxilla, PARTS[4])])
    body += path('M120,120 C150,104 200,110 214,128 L206,178 C180,186 150,184 132,176 C126,160 122,140 120,120 Z', BONE, 4)  # the cheekbone
    body += path('M-50,150 L132,140 L136,168 L-50,178 Z', PARTS[3], 4)  # the temporal bone's arch to it
    body += ellipse(190, 76, 50, 54, HOLE) + path('M170,52 Q190,40 210,50', width=4, stroke='#8d8fb0')  # eye socket
    body += path('M228,26 L242,24 L282,102 L262,110 Z', '#ff9f1c', 4)  # the nose bone
    body += path('M262,120 C284,140 286,180 270,196 C254,176 252,140 262,120 Z', HOLE, 4)  # the nose's opening
    body += ellipse(-74, 142, 16, 19, HOLE) + path('M-118,190 Q-100,250 -80,192', PARTS[3], 4)  # ear hole, mastoid
    body += teeth(128, 266, 254, 22, n=6)
    mandible = ('M-36,176 Q-20,160 -4,178 L4,222 L48,190 L70,262 L262,266 C280,292 282,326 262,352 '
                'C210,366 120,366 60,352 C20,342 -6,326 -20,300 C-28,280 -32,240 -36,176 Z')
    body += path(mandible, PARTS[5], 6) + teeth(80, 260, 268, 22, down=False, n=6)
    return Figure(590, 830, 1.2, body, {
        'FrontalLobeButton': (150, -140), 'OccipitalLobeButton': (-272, -30), 'ParietalLobeButton': (-90, -175),
        'TemporalLobeButton': (-10, 80), 'MandibleButton': (20, 300), 'MaxillaryButton': (120, 222),
        'NasalBoneButton': (252, 62)})


def brain():
    # seen from the side, cut down the middle, facing right
    cerebrum = ('M240,40 C290,-40 250,-170 150,-215 C40,-262 -110,-250 -200,-180 C-275,-120 -290,-10 -250,70 '
                'C-225,110 -150,110 -100,90 C-40,70 10,80 40,60 C90,40 150,80 200,80 C225,80 235,60 240,40 Z')
    gyri = ('M-200,-120 q40,-40 80,-10 t80,-20 t90,10 M-240,-20 q50,-30 90,0 t100,-10 t110,10 t80,-30 '
            'M-180,50 q40,-30 80,-10 M-60,-200 q20,40 60,30 M100,-200 q-10,50 40,60 M0,20 q30,-40 80,-20 t90,0')
    body = path(cerebrum, '#ffc8dd', 7) + path(gyri, width=4, stroke='#c9184a', extra=' opacity="0.55"')
    body += path('M-60,40 C-20,-30 90,-30 130,40', width=12, stroke='#ffafcc')  # the bridge between halves
    cerebellum = 'M-230,120 C-250,70 -160,60 -80,95 C-40,115 -40,190 -110,215 C-180,235 -225,180 -230,120 Z'
    body += path(cerebellum, PARTS[1], 6)
    body += path('M-220,130 q60,-30 130,-8 M-215,160 q70,-20 135,4 M-195,192 q55,-5 100,10', width=4, stroke='#3a5a9b')
    body += path('M10,60 C40,55 75,60 90,80 L80,130 L20,130 Z', PARTS[3], 5)  # midbrain
    body += path('M20,130 L80,130 C135,140 140,230 85,240 L30,240 Z', PARTS[2], 5)  # pons
    body += path('M30,240 L85,240 C90,290 75,330 70,380 L40,380 C38,330 25,290 30,240 Z', PARTS[0], 5)  # medulla
    body += path('M40,380 L70,380 L66,470 L44,470 Z', '#fff1c1', 5)
    return Figure(640, 720, 1.25, body, {
        'CerebellumButton': (-160, 150), 'MidBrainButton': (45, 95),
        'BrainStem': (55, 320), 'VaroliButton': (90, 185)})


def eye():
    # the eyeball cut across, seen from the side, looking left towards the front parts' buttons
    body = circle(0, 0, 250, '#eef8ff', 7)
    body += path('M150,-200 A250,250 0 1 0 150,200', 'none', 22, PARTS[3])  # the retina lines the back
    body += path('M150,-200 A250,250 0 1 0 150,200', 'none', 4)
    body += path('M190,-165 C280,-120 295,120 190,165', '#e8f6ff', 5, extra=' opacity="0.9"')  # the clear cornea
    body += path('M170,-120 L196,-120 L196,-40 L170,-40 Z M170,40 L196,40 L196,120 L170,120 Z', '#3a86ff', 4)  # iris
    body += path('M196,-40 L212,-40 L212,40 L196,40 Z', INK, 3)  # the pupil, the gap between
    body += ellipse(150, 0, 34, 80, PARTS[6], 5)  # the lens
    body += path('M-248,-30 C-270,-36 -280,-30 -300,-50 L-300,50 C-280,30 -270,36 -248,30 Z', PARTS[0], 6)  # optic nerve
    return Figure(630, 880, 1.15, body, {
        'PupilButton': (206, 0), 'IrisButton': (183, 100), 'CorneaButton': (255, 135),
        'LensButton': (140, -62), 'RetinaButton': (-150, -190), 'OpticNerveButton': (-285, 0)}, mirror=True)


def ear():
    # the ear cut across from the front: outer ear, canal, eardrum, the small bones, the cochlea
    body = path('M-300,-250 L250,-250 Q290,-250 290,-210 L290,260 Q290,300 250,300 L-300,300 Z', PARTS[7], 6)  # the temporal bone around it
    for x, y in [(-200, -200), (80, -210), (240, -190), (250, 240), (120, 260), (-180, 250)]:
        body += f'<circle cx="{x}" cy="{y}" r="9" fill="#e9c46a"/>'
    body += path('M-300,-250 C-420,-240 -470,-120 -430,-20 C-400,50 -420,110 -380,170 C-350,220 -300,200 -300,150 Z', PARTS[3], 6)  # outer ear
    body += path('M-330,-200 C-410,-180 -420,-90 -380,-30', width=5)
    body += path('M-300,-40 L-60,-40 L-60,20 L-300,20 Z', '#fff8f0', 5)  # the canal
    body += path('M-50,-110 L100,-110 L100,70 L-50,70 Z', '#eef6ff', 5)  # the air-filled middle ear
    body += smooth([(20, 70), (50, 140), (100, 200), (170, 260), (220, 330)], 30, '#ffd6a5')  # its tube to the throat
    body += path('M-60,-90 L-44,-90 L-44,60 L-60,60 Z', PARTS[0], 4)  # the eardrum
    body += path('M-44,-40 L-30,-80 L-4,-86 L4,-66 L-20,-54 L-36,-4 Z', BONE, 4)  # hammer, on the drum
    body += path('M-4,-86 L28,-80 L36,-54 L22,-20 L4,-66 Z', BONE, 4)  # anvil
    body += path('M22,-24 L40,-34 L92,-40 L92,0 L40,-2 Z M44,-24 L86,-26 L86,-12 L44,-12 Z', PARTS[5], 4)  # stirrup, at the inner ear's window
    body += path('M100,-60 C130,-110 200,-100 210,-50 C215,-10 180,10 160,-6', width=18, stroke=INK)
    body += path('M100,-60 C130,-110 200,-100 210,-50 C215,-10 180,10 160,-6', width=8, stroke=PARTS[6])  # balance canals
    body += circle(170, 90, 70, PARTS[1], 6)
    body += path('M170,90 m-45,0 a45,45 0 1 1 45,45 a30,30 0 1 1 -30,-30 a15,15 0 1 1 15,15', width=5)  # cochlea coil
    return Figure(706, 860, 0.95, body, {
        'AuricleButton': (-420, -100), 'CochleaButton': (170, 90), 'EustachianTubeButton': (130, 225),
        'TemporalBoneButton': (230, -170), 'EardrumButton': (-52, 58), 'StapesButton': (62, 12)})


def throat():
    # the voice box and windpipe seen from the front, the lid above them
    body = path('M-20,-290 C-90,-330 -90,-420 0,-430 C90,-420 90,-330 20,-290 Z', PARTS[0], 6)  # epiglottis, a leaf
    body += path('M-130,-300 L130,-300 L130,-276 L-130,-276 Z', '#e0e7ff', 4)  # the hyoid bone above it all
    body += path('M-130,-262 L-30,-262 L0,-226 L30,-262 L130,-262 L112,-70 L60,-20 L-60,-20 L-112,-70 Z', PARTS[1], 7)  # the thyroid cartilage
    body += path('M0,-226 L0,-20', width=5)  # where its two plates meet
    body += path('M-100,0 L100,0 L90,80 L-90,80 Z', PARTS[6], 6)  # the ring below it
    for i in range(9):
        y = 104 + i * 44
        body += path(f'M-80,{y} L80,{y} L80,{y + 30} L-80,{y + 30} Z', PARTS[2], 5)
    body += path('M-60,-150 L-10,-60 M60,-150 L10,-60', width=6, stroke='#c9184a')  # the vocal folds inside
    return Figure(620, 900, 1.2, body, {
        'EpiglottisButton': (-20, -380), 'TracheaButton': (-60, 280),
        'LarynxButton': (112, -240), 'ThyroidCartilageButton': (0, -212)})


def heart():
    # the heart from the front (its right on the viewer's left), the great vessels above it
    body = tube([(30, -200), (-90, -230), (-190, -220)], 52, '#5e60ce')  # lung artery to the right lung, behind
    body += tube([(-120, -90), (-260, -120)], 30, '#f15bb5') + tube([(-120, -50), (-260, -20)], 30, '#f15bb5')  # lung veins, behind
    body += tube([(-70, -100), (-70, -330)], 70, VEIN)  # upper vena cava
    body += tube([(-140, 100), (-140, 330)], 70, VEIN)  # lower vena cava
    body += path('M0,-90 C-10,-230 60,-300 150,-290 C230,-280 250,-200 250,-120', width=98)
    body += path('M0,-90 C-10,-230 60,-300 150,-290 C230,-280 250,-200 250,-120', width=84, stroke=ARTERY)  # aorta
    # its three branches up to the head and arms
    body += tube([(80, -282), (60, -372)], 34, ARTERY) + tube([(135, -290), (135, -372)], 28, ARTERY)
    body += tube([(185, -282), (215, -362)], 28, ARTERY)
    body += tube([(40, -80), (60, -180), (250, -200)], 60, '#5e60ce')  # lung artery's trunk, to the left lung
    body += tube([(180, -80), (330, -110)], 34, '#f15bb5') + tube([(180, -40), (330, -20)], 34, '#f15bb5')  # lung veins
    body += path('M-120,-40 C-200,-60 -210,90 -130,120 L-30,110 L-30,-60 Z', PARTS[6], 6)  # right atrium
    body += path('M150,-120 C230,-140 270,-60 230,0 L120,10 Z', PARTS[7], 6)  # left atrium, up on the left side
    ventricles = 'M-130,110 C-140,240 0,380 120,400 C230,300 260,120 220,0 L-30,-60 Z'
    body += clip('heart-clip', ventricles, [('M-200,-100 L40,-100 L150,420 L-200,420 Z', PARTS[1]),
                                            ('M40,-100 L300,-100 L300,420 L150,420 Z', PARTS[5])])
    body += path('M40,-60 C60,80 90,230 130,395', width=5, stroke='#c9184a')  # the groove between
    body += path('M-180,30 C-170,60 -160,80 -140,90', width=5, stroke='#ffffff', extra=' opacity="0.8"')
    return Figure(640, 900, 1.05, body, {
        'RightAuricleButton': (-160, -10), 'RightVentricleButton': (-40, 150), 'LeftVentricleButton': (150, 250),
        'LeftAuricleButton': (200, -50), 'PulmonaryVeinButton': (-240, -20),
        'AortaButton': (200, -275), 'SuperiorVenacava': (-70, -250), 'PulmonaryArtery': (200, -196),
        'InferiorVenacava': (-140, 290)})


def lungs():
    # from the front: the right lung (the viewer's left) has three lobes, the left two and the
    # heart's notch
    right = 'M-40,-250 C-120,-290 -260,-100 -270,180 C-275,330 -200,360 -60,320 C-30,300 -25,100 -40,-250 Z'
    left = ('M40,-250 C120,-290 250,-100 260,180 C262,320 200,350 150,340 C120,335 110,300 120,270 '
            'C130,220 60,230 40,160 C35,60 30,-100 40,-250 Z')
    body = path(right, PARTS[5], 7) + path(left, PARTS[1], 7)
    body += path('M-260,60 C-180,30 -110,-30 -50,-60 M-265,170 C-170,150 -100,130 -50,110', width=5)  # lobes
    body += path('M250,120 C170,60 100,-20 45,-60', width=5)
    body += path('M-30,-560 C-60,-590 -40,-630 0,-630 C40,-630 60,-590 30,-560 Z', PARTS[0], 5)  # epiglottis
    body += path('M-60,-540 L60,-540 L50,-440 L0,-420 L-50,-440 Z', PARTS[3], 6)  # thyroid cartilage
    body += tube([(0, -420), (0, -140)], 60, PARTS[2])  # windpipe
    for y in range(-400, -150, 36):
        body += path(f'M-30,{y} L30,{y}', width=4)
    # the right bronchus is wider, shorter and steeper than the left, which passes under the arch
    body += tube([(0, -140), (-45, -95), (-95, -10)], 44, PARTS[4]) + tube([(0, -140), (75, -115), (150, -60)], 34, PARTS[4])
    body += tube([(-45, -95), (-150, -130)], 22, PARTS[4]) + tube([(-80, -40), (-150, 60)], 22, PARTS[4])
    body += tube([(120, -80), (190, 10)], 22, PARTS[4]) + tube([(95, -100), (150, -170)], 22, PARTS[4])
    return Figure(620, 1000, 1.0, body, {
        'LeftLungBUtton': (185, 30), 'RightLungButton': (-170, 20), 'TracheaButton': (0, -300),
        'BronchiButton': (110, -95), 'EpiglottisButton': (20, -590), 'ThyroidCartilageButton': (30, -500)})


def stomach():
    # from the front: food pipe in at the top, out to the first part of the small bowel
    stomach = ('M-40,-290 C-110,-380 -270,-340 -270,-190 C-275,-40 -240,120 -140,220 C-40,320 160,310 260,190 '
               'L300,140 L345,150 L345,100 L300,92 C240,120 150,170 60,140 C-10,115 -30,40 -30,-80 C-30,-180 -20,-250 -40,-290 Z')
    body = path('M-95,-560 L-40,-560 L-40,-280 L-95,-280 Z', PARTS[6], 6)  # food pipe
    body += clip('stomach-clip', stomach, [
        ('M-400,-420 L-95,-420 L-95,-220 L-400,-220 Z', PARTS[0]),  # the fundus, the dome above where food comes in
        ('M-95,-420 L100,-420 L100,-220 L-95,-220 Z', PARTS[1]),  # the cardia, where food comes in
        ('M-400,-220 L100,-220 L60,140 L40,400 L-400,400 Z', PARTS[4]),  # body
        ('M60,140 L100,-220 L262,-220 L262,400 L40,400 Z', PARTS[3]),  # antrum
        ('M262,-220 L400,-220 L400,400 L262,400 Z', PARTS[5])])  # pylorus, the door out
    body += path('M-180,-20 q30,20 60,0 t60,0 M-150,80 q30,20 60,0 t60,0', width=4, stroke='#7b2cbf', extra=' opacity="0.5"')
    body += tube([(345, 125), (400, 160), (415, 300), (375, 420), (260, 450)], 60, PARTS[2])  # duodenum
    return Figure(565, 960, 1.0, body, {
        'FundusButton': (-190, -270), 'BodyButton': (-170, 40), 'AntrumButton': (140, 230),
        'DuodenumButton': (410, 300), 'PylorusButton': (300, 120), 'CardiaButton': (-60, -250),
        'EusophagusButton': (-68, -470)})


def kidneys():
    # from the front: the right kidney (the viewer's left) a little lower, under the liver
    def bean(x, y, flip, fill):
        s = -1 if flip else 1
        return path(f'M{x},{y - 200} C{x + s * 170},{y - 210} {x + s * 170},{y + 210} {x},{y + 200} '
                    f'C{x - s * 80},{y + 190} {x - s * 60},{y + 60} {x - s * 20},{y + 30} C{x - s * 5},{y} {x - s * 5},{y} '
                    f'{x - s * 20},{y - 30} C{x - s * 60},{y - 60} {x - s * 80},{y - 190} {x},{y - 200} Z', fill, 7)
    # the right kidney's artery passes behind the big vein; both big vessels fork low in the belly
    body = tube([(20, 20), (-210, 50)], 30, '#ff7b7b')
    body += tube([(-80, 380), (-190, 540)], 50, VEIN) + tube([(-80, 380), (10, 540)], 50, VEIN)
    body += tube([(20, 380), (-70, 540)], 44, ARTERY) + tube([(20, 380), (130, 540)], 44, ARTERY)
    body += tube([(-80, -420), (-80, 390)], 70, VEIN) + tube([(20, -420), (20, 390)], 62, ARTERY)
    body += tube([(20, -40), (220, -50)], 30, '#ff7b7b')  # and the left kidney's
    body += tube([(-80, 0), (215, 10)], 34, '#7aa2ff') + tube([(-80, 80), (-215, 95)], 34, '#7aa2ff')  # kidney veins
    body += bean(-240, 70, True, PARTS[3]) + bean(240, 0, False, PARTS[5])
    body += path('M-310,-118 C-340,-200 -250,-230 -170,-150 Z', PARTS[0], 6)  # adrenal glands on top
    body += path('M310,-188 C340,-270 250,-300 170,-220 Z', PARTS[0], 6)
    body += smooth([(-190, 150), (-175, 300), (-150, 440), (-100, 560)], 22, PARTS[6])  # ureters
    body += smooth([(190, 90), (180, 260), (150, 420), (100, 560)], 22, PARTS[6])
    body += path('M-150,540 C-200,600 -120,700 0,700 C120,700 200,600 150,540 Z', '#fff3b0', 6)  # the bladder
    return Figure(620, 860, 1.0, body, {
        'LeftkidneyButton': (300, -60), 'RightkidneyButton': (-310, 60), 'AdrenalglandButton': (-275, -158),
        'UreterButton': (185, 300), 'RenalArteryButton': (140, -47), 'RenalVeinButton': (120, 8)})


def ribcage():
    # from the front: 7 true pairs to the breastbone, 3 false by shared cartilage, 2 floating
    body = path('M-40,-420 L40,-420 L50,-330 L30,100 L0,140 L-30,100 L-50,-330 Z', PARTS[2], 6)  # breastbone
    body += tube([(-20, -440), (-200, -470)], 18, BONE) + tube([(20, -440), (200, -470)], 18, BONE)  # collarbones
    body += path('M0,-450 L0,500', width=14, stroke='#d8c7ff', extra=' opacity="0.6"')  # the spine behind
    for i in range(12):
        y = -380 + i * 64
        reach = [150, 190, 220, 245, 262, 275, 285, 290, 288, 280, 262, 240][i]
        drop = 70 + i * 6
        for s in (-1, 1):
            fill = PARTS[4] if i < 7 else (PARTS[0] if i < 10 else PARTS[5])
            if i < 10:
                end = (s * 260 * (0.25 if i < 7 else 0.6), y + drop + 40) if i < 7 else (s * 170, y + drop + 30)
            else:
                end = (s * (reach - 20), y + drop * 0.9)
            body += smooth([(s * 20, y - 50), (s * (reach - 20), y - 20), (s * reach, y + drop * 0.4), end], 16, fill)
    for s in (-1, 1):  # cartilage: the true ribs' own, then the false ribs' shared strip
        for i in range(7):
            y = -380 + i * 64 + 70 + i * 6 + 40
            body += tube([(s * 65, y), (s * 40, y - 40 - i * 4)], 14, '#9bf6ff', 4)
        body += smooth([(s * 170, -380 + 9 * 64 + 130), (s * 120, 80), (s * 40, 110)], 16, '#9bf6ff', 4)
    return Figure(620, 900, 1.05, body, {
        'TrueBoneButton': (-262, -150), 'SternumButton': (0, -230), 'CartilageButton': (-110, 88),
        'FalseBoneButton': (285, 150), 'FloatingBoneButton': (245, 330)})


def human_skeleton():
    # standing from the front, palms forward: the radius on the thumb's side, the ulna inside
    body = ellipse(0, -545, 72, 82, PARTS[0], 6) + ellipse(-26, -550, 18, 20, HOLE, 3) + ellipse(26, -550, 18, 20, HOLE, 3)
    body += path('M-45,-490 Q0,-440 45,-490 L40,-468 Q0,-430 -40,-468 Z', PARTS[0], 4) + path('M-7,-520 L0,-505 L7,-520 Z', HOLE, 2)
    for i in range(24):  # the backbone: neck, chest and lower back
        y = -455 + i * 20.5
        body += path(f'M-{12 + i * 0.5:.1f},{y:.1f} h{24 + i:.1f} v14 h-{24 + i:.1f} Z', PARTS[1], 3)
    for i in range(12):
        y = -390 + i * 20
        w = 60 + min(i, 5) * 14 - max(0, i - 6) * 6
        for s in (-1, 1):
            body += smooth([(s * 14, y), (s * w, y + 6), (s * (w + 10), y + 40), (s * (w - 10 - (40 if i < 10 else 0)), y + 70)], 8, PARTS[2], 3)
    body += path('M-10,-410 L10,-410 L12,-230 L-12,-230 Z', PARTS[2], 3)
    body += tube([(-14, -425), (-130, -410)], 14, BONE) + tube([(14, -425), (130, -410)], 14, BONE)
    body += path('M-115,40 C-135,-20 -50,-20 0,25 C50,-20 135,-20 115,40 C105,85 70,115 0,125 C-70,115 -105,85 -115,40 Z', BONE, 5)  # hips
    body += ellipse(-45, 90, 18, 15, '#ffffff', 3) + ellipse(45, 90, 18, 15, '#ffffff', 3)
    for s in (-1, 1):
        body += bone(s * 140, -395, s * 170, -150, 26, PARTS[3])  # upper arm bone
        body += bone(s * 178, -130, s * 222, 70, 14, PARTS[4] if s < 0 else BONE)  # radius, the outer one
        body += bone(s * 154, -130, s * 188, 75, 14, PARTS[7] if s > 0 else BONE)  # ulna, the inner one
        for k in range(3):
            body += circle(s * (188 + k * 14), 95, 9, BONE, 3)
        for f in range(5):
            x0 = s * (170 + f * 16)
            body += tube([(x0, 112), (x0 + s * (f - 2) * 3, 168), (x0 + s * (f - 2) * 5, 215)], 7, PARTS[5] if s > 0 else BONE, 3)
        body += bone(s * 60, 125, s * 80, 460, 30, PARTS[6] if s > 0 else BONE)  # thigh bone
        body += circle(s * 80, 490, 20, BONE, 4)  # kneecap
        body += bone(s * 72, 520, s * 78, 820, 24, PARTS[8] if s > 0 else BONE)  # shin bone
        body += bone(s * 110, 525, s * 110, 815, 10, BONE)  # its thin partner
        body += path(f'M{s * 60},835 L{s * 120},835 L{s * 150},880 L{s * 40},880 Z', BONE, 4)
    return Figure(620, 822, 0.8, body, {
        'SkullButton': (-50, -590), 'SpineButton': (0, -440), 'RibsButton': (-90, -320), 'HumerusButton': (-165, -200),
        'RadiusButton': (-215, 20), 'FemurButton': (66, 170), 'TibiaButton': (76, 680), 'UlnaButton': (176, -40),
        'PhalangesButton': (232, 190)})


def body_outline(fill):
    """A child's outline, standing, arms a little out, for the muscles and the nerves."""
    return (ellipse(0, -540, 80, 92, fill, 6)
            + path('M-40,-460 L40,-460 L45,-420 C120,-420 170,-400 180,-340 L240,40 L200,60 L150,-200 L140,-100 '
                   'C150,0 150,60 140,120 L130,860 L30,860 L10,170 L-10,170 L-30,860 L-130,860 L-140,120 C-150,60 -150,0 -140,-100 '
                   'L-150,-200 L-200,60 L-240,40 L-180,-340 C-170,-400 -120,-420 -45,-420 Z', fill, 6))


def muscles():
    body = body_outline('#ffe5d9')
    for s in (-1, 1):
        body += path(f'M{s * 60},-415 C{s * 150},-430 {s * 200},-390 {s * 188},-300 C{s * 160},-320 {s * 110},-350 {s * 70},-380 Z', PARTS[1], 5)  # shoulder
        body += path(f'M{s * 8},-400 C{s * 60},-410 {s * 150},-380 {s * 150},-300 C{s * 120},-250 {s * 40},-250 {s * 8},-270 Z', PARTS[3], 5)  # chest
        body += path(f'M{s * 162},-320 C{s * 212},-280 {s * 218},-170 {s * 200},-130 C{s * 172},-140 {s * 150},-220 {s * 150},-300 Z', PARTS[0], 5)  # biceps
        body += path(f'M{s * 30},160 C{s * 110},150 {s * 140},200 {s * 130},380 C{s * 120},460 {s * 90},500 {s * 70},520 '
                     f'C{s * 40},480 {s * 20},380 {s * 30},160 Z', PARTS[2], 5)  # thigh, four parts
        body += path(f'M{s * 70},250 L{s * 75},470 M{s * 105},230 L{s * 100},440', width=3)
        body += circle(s * 75, 545, 22, '#fff4dc', 4)
        body += tube([(s * 75, 570), (s * 75, 625)], 14, '#ffffff', 4)  # the tendon under the kneecap
        body += tube([(s * 210, 20), (s * 222, 50)], 8, '#ffffff', 3)  # and at the wrist
    body += path('M-60,-240 L60,-240 L55,150 L-55,150 Z', PARTS[5], 5)  # the tummy muscle
    for y in (-160, -80, 0, 80):
        body += path(f'M-58,{y} L58,{y}', width=4)
    body += path('M0,-240 L0,150', width=4)
    return Figure(620, 830, 0.8, body, {
        'BicepsButton': (-192, -185), 'DeltoidButton': (-165, -372), 'PectoralisButton': (-80, -330),
        'RectusButton': (30, -120), 'Quadriceps': (100, 330), 'TendonsButton': (75, 600)})


def nerves():
    # seen from behind, so the cord, the sciatic nerve and the tibial nerve show
    body = body_outline('#fff9e6')
    body += path('M-62,-590 C-60,-640 60,-640 62,-590 C70,-530 40,-500 0,-500 C-40,-500 -70,-530 -62,-590 Z', PARTS[5], 5)  # brain
    body += path('M-40,-600 q20,-10 40,5 t40,-5 M-50,-560 q25,15 50,0 t50,0', width=3)
    body += tube([(0, -500), (0, 40)], 16, PARTS[2])  # spinal cord
    for i in range(8):  # nerves between the ribs
        y = -370 + i * 40
        for s in (-1, 1):
            body += smooth([(0, y), (s * 60, y + 6), (s * 120, y + 24)], 6, PARTS[4], 3)
    for s in (-1, 1):
        body += smooth([(0, -420), (s * 100, -400), (s * 160, -330), (s * 175, -230), (s * 185, -120), (s * 210, 30)], 8, PARTS[1], 3)  # median
        body += smooth([(s * 10, -410), (s * 130, -390), (s * 150, -300), (s * 180, -250), (s * 200, -140), (s * 232, 20)], 8, PARTS[3], 3)  # radial
        body += smooth([(s * 10, 40), (s * 60, 120), (s * 75, 300), (s * 80, 500)], 14, PARTS[0], 4)  # sciatic
        body += smooth([(s * 80, 500), (s * 78, 650), (s * 80, 840)], 10, PARTS[6], 4)  # tibial
        body += smooth([(s * 80, 500), (s * 115, 560), (s * 110, 700)], 6, '#ffd6a5', 3)
    return Figure(620, 830, 0.8, body, {
        'BrainButton': (-30, -590), 'MedianNerveButton': (-185, -120), 'InterCostalNerveButton': (-90, -320),
        'SpinalCordButton': (0, -40), 'RadialNerveButton': (195, -140), 'SciaticaNerveButton': (72, 250),
        'TibialNerveButton': (79, 700)})


def spine():
    # from the side, the front to the right: the neck curves in, the chest out, the lower back in
    # the 7 neck, 12 chest and 5 lower back bones: colour, height, width, step down, how far the
    # region's curve bows (to the front is +x) and over how many bones it fades
    regions = [(7, PARTS[0], 24, 80, 34, 50, 3.5), (12, PARTS[1], 30, 100, 40, -100, 6.5), (5, PARTS[2], 34, 124, 46, 80, 3.5)]
    body = ''
    xs = []
    y = -560
    for count, fill, h, w, step, bow, fade in regions:
        for k in range(count):
            x = bow * (1 - abs(k - (count - 1) / 2) / fade)
            xs.append((x, y))
            body += path(f'M{x - w / 2 + 10},{y} h{w - 10} l-4,{h} h-{w - 18} Z', fill, 4)
            reach = (30, 10) if count == 7 else (48, 20)  # the spines at the back point down
            body += path(f'M{x - w / 2 + 8},{y + h / 2} l-{reach[0]},{reach[1]}', width=12)
            body += path(f'M{x - w / 2 + 8},{y + h / 2} l-{reach[0]},{reach[1]}', width=5, stroke=fill)
            y += step
    y0 = xs[-1][1] + 46
    body += path(f'M20,{y0} C80,{y0 + 10} 80,{y0 + 90} 30,{y0 + 190} L-20,{y0 + 200} C-40,{y0 + 120} -50,{y0 + 40} -40,{y0} Z', PARTS[3], 6)  # sacrum
    for k in range(4):
        body += path(f'M-30,{y0 + 40 + k * 40} L40,{y0 + 40 + k * 40}', width=3)
    for k in range(4):
        body += ellipse(-30 - k * 6, y0 + 216 + k * 22, 16 - k * 2, 10, PARTS[5], 4)  # tailbone
    return Figure(650, 900, 0.92, body, {
        'CervicalButton': (30, -460), 'ThoracicButton': (-80, -140), 'LumbarButton': (60, 240),
        'SacralButton': (30, y0 + 80), 'CoccyxButton': (-36, y0 + 250)})


def dino_skeleton():
    # a meat-eater from the side, facing left: head, neck, back, a long tail held out behind,
    # small arms with two fingers, big legs on three toes
    tail = [(150, -180), (228, -170), (278, -135), (298, -75), (300, 0), (284, 80), (252, 150)]
    body = smooth(tail, 34, PARTS[1])
    for x, y in tail[1:-1]:
        body += circle(x, y, 6, INK, 0)
    back = [(-135, -370), (-110, -310), (-80, -225), (0, -205), (80, -198), (150, -180)]
    body += smooth(back, 34, PARTS[1])
    for x, y in back[2:]:
        body += path(f'M{x},{y - 16} l4,-30', width=12) + path(f'M{x},{y - 16} l4,-30', width=5, stroke=PARTS[1])
    for k in range(8):  # ribs hang from the back
        x = -60 + k * 22
        body += smooth([(x, -205), (x - 12, -130), (x + 6, -60)], 9, PARTS[2], 4)
    for k in range(7):  # and thin belly ribs under them
        body += path(f'M{-60 + k * 22},-50 l22,6', width=4)
    body += path('M100,-230 C190,-250 230,-190 190,-150 C200,-90 170,-30 140,10 L112,0 C130,-50 128,-110 112,-140 '
                 'C70,-150 60,-220 100,-230 Z', BONE, 5)  # hip
    body += bone(140, -160, 110, 60, 28, PARTS[5])  # thigh bone
    body += bone(110, 70, 160, 260, 22, PARTS[6])  # shin bone
    body += bone(132, 78, 176, 252, 8, BONE)
    body += bone(162, 272, 130, 340, 14, BONE)
    for dx in (-60, -30, 0):
        body += tube([(130, 345), (130 + dx, 362)], 8, BONE, 3)
    body += bone(-72, -190, -50, -92, 20, PARTS[3])  # upper arm bone
    body += bone(-62, -74, -120, -12, 10, PARTS[4])  # radius
    body += bone(-38, -70, -96, 0, 10, PARTS[7])  # ulna
    body += tube([(-120, 2), (-150, 16), (-162, 40)], 8, PARTS[8], 3) + tube([(-100, 14), (-122, 38), (-124, 60)], 8, PARTS[8], 3)
    head = '<g transform="translate(55,-50)">'
    skull = 'M-180,-330 C-200,-380 -300,-390 -340,-360 L-345,-330 C-300,-310 -240,-296 -190,-290 C-170,-300 -168,-320 -180,-330 Z'
    head += path(skull, PARTS[0], 6) + path('M-340,-326 C-290,-300 -230,-276 -185,-282 L-186,-270 C-240,-262 -300,-280 -342,-308 Z', PARTS[0], 5)
    head += ellipse(-225, -345, 14, 15, HOLE, 3) + path('M-290,-362 L-250,-360 L-258,-330 L-298,-332 Z', HOLE, 3) + ellipse(-196, -326, 8, 14, HOLE, 3)
    head += teeth(-335, -250, -318, 10, n=5)
    body += head + '</g>'
    return Figure(612, 930, 1.2, body, {
        'SkullButton': (-245, -422), 'SpineButton': (40, -202), 'RibsButton': (30, -120), 'HumerusButton': (-62, -142),
        'RadiusButton': (-100, -34), 'FemurButton': (128, -60), 'TibiaButton': (138, 170),
        'UlnaButton': (-58, -44), 'PhalangesButton': (-150, 22)})


def dino_skull():
    # a meat-eater's skull from the side, facing right: long and low, deep at the back, with
    # its openings: two behind the eye, the eye socket, a big one before it, the nostril
    outline = ('M-330,-60 C-335,-160 -290,-230 -200,-240 C-120,-245 -40,-215 60,-170 C160,-120 250,-80 320,-50 '
               'C350,-36 352,-6 335,20 L320,40 L-250,40 C-310,40 -330,10 -330,-60 Z')
    jaw = 'M-305,20 L330,30 C335,60 300,90 240,102 C100,128 -150,142 -280,112 C-320,98 -322,50 -305,20 Z'
    body = path(jaw, PARTS[5], 6) + path('M-210,70 C-180,58 -120,58 -96,76 C-120,96 -180,96 -210,84 Z', HOLE, 3)
    body += clip('dino-skull-clip', outline, [
        ('M-400,-300 L-400,200 L-262,200 L-262,-300 Z', PARTS[2]),  # the back of the skull
        ('M-262,-300 L-262,-168 L-96,-168 L-96,-300 Z', PARTS[1]),  # the roof at the back
        ('M-96,-300 L-96,-168 L40,-150 L40,-300 Z', PARTS[0]),  # above the eyes
        ('M-262,-168 L-96,-168 L-20,40 L-262,40 Z', PARTS[3]),  # the side behind the eyes
        ('M40,-300 L400,-300 L400,-6 L40,-110 Z', '#ff9f1c'),  # the nose bones along the top
        ('M-20,40 L-96,-168 L40,-150 L40,-110 L400,-6 L400,200 L-20,200 Z', PARTS[4])])  # the upper jaw
    body += path('M-235,-150 C-262,-110 -250,-40 -205,-40 C-160,-40 -165,-110 -190,-150 Z', HOLE, 4)  # side opening
    body += path('M-230,-222 C-205,-236 -150,-236 -135,-224 C-160,-212 -205,-212 -230,-222 Z', HOLE, 3)  # the top one
    body += ellipse(-62, -150, 36, 40, HOLE)  # the eye socket
    body += path('M20,-120 C70,-150 170,-120 200,-70 C170,-30 70,-20 30,-40 Z', HOLE, 4)  # the big opening before it
    body += ellipse(300, -22, 22, 14, HOLE, 4)  # the nostril
    body += teeth(-10, 318, 38, 34, n=9)
    return Figure(620, 860, 1.05, body, {
        'FrontalLobeButton': (-10, -190), 'OccipitalLobeButton': (-305, -60), 'ParietalLobeButton': (-180, -195),
        'TemporalLobeButton': (-120, -10), 'MandibleButton': (120, 100), 'MaxillaryButton': (230, -10),
        'NasalBoneButton': (220, -82)})


FIGURES = {
    'Skull': human_skull, 'Brain': brain, 'Eye': eye, 'Ear': ear, 'Throat': throat, 'Heart': heart, 'Lungs': lungs,
    'Stomach': stomach, 'Kidney': kidneys, 'Ribcage': ribcage, 'Skeleton': human_skeleton, 'Muscles': muscles,
    'Nerves': nerves, 'Spine': spine, 'DinoSkeleton': dino_skeleton, 'DinoSkull': dino_skull, 'DinoHeart': heart,
}
