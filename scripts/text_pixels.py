"""Checks, from screenshots, that typed text shows. Pictures are binary PPM
files (`import -window ID -depth 8 ppm:FILE`); each check prints what it
measured, and exits with status 1 when the pixels say the text is not there.

  steady WINDOW OUT          a picture of X window WINDOW, once it holds
                             still: the lightest of several shots, so that
                             a blinking text cursor, dark when shown, is
                             left out, taken until the next shot changes it
                             no more
  typed EMPTY TYPED N BAND   the pixels that turned dark from EMPTY to TYPED
                             inside BAND span at least N columns, N being
                             the letters typed (an "l" may be one column of
                             ink; the cursor is not in a steady picture)
  distinct BAND NAME=PICTURE...
                             the pictures differ from each other inside BAND,
                             by more than the default button's pulse
  sent EMPTY TYPED SENT BAND the text typed (TYPED's ink over EMPTY inside
                             BAND) shows, the same pixels, in SENT above
                             BAND, and BAND in SENT is EMPTY's again

BAND is a rectangle LEFT,TOP,WIDTH,HEIGHT of the window; a negative TOP counts
from the bottom edge, and a WIDTH or HEIGHT of 0 runs to the edge.
"""
import subprocess
import sys
import time

# A pixel is ink when its grey level is below this (0 black, 255 white).
INK = 128
# A text cursor blinks on and off every half a second or so (Wine's caret
# blinks at 500 ms, Qt's at half its flash time of 1 s): so many shots, so
# far apart, span a whole blink and catch it off at least once.
STEADY_SHOTS = 5
STEADY_SHOT_INTERVAL = 0.25
STEADY_SHOTS_AT_MOST = 40
# At most this share of the typed text's pixels may differ where it is found
# again: the same font draws it in both places, but its glyphs may land on
# other fractions of a pixel.
FOUND_MISMATCH = 0.1
# Grey levels by which a pixel may change and still count as unchanged: the
# Windows style's default button (Wyslij, in the input box's band) pulses,
# which moves its rounded corners by a level or two between shots, while a
# letter's ink is a hundred levels and more darker than the paper.
UNCHANGED_BY = 8


class Picture:
    def __init__(self, width, height, grey):
        self.width, self.height, self.grey = width, height, grey

    def at(self, x, y):
        return self.grey[y * self.width + x]


def read_token(data, pos):
    while data[pos:pos + 1].isspace() or data[pos:pos + 1] == b"#":
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    return data[pos:end], end


def read_picture(path):
    with open(path, "rb") as f:
        return parse_picture(f.read(), path)


def parse_picture(data, path):
    magic, pos = read_token(data, 0)
    if magic != b"P6":
        sys.exit(f"{path}: not a binary PPM picture")
    width, pos = read_token(data, pos)
    height, pos = read_token(data, pos)
    top, pos = read_token(data, pos)
    if int(top) != 255:
        sys.exit(f"{path}: not 8 bits a channel")
    width, height = int(width), int(height)
    rgb = data[pos + 1:pos + 1 + 3 * width * height]
    if len(rgb) != 3 * width * height:
        sys.exit(f"{path}: cut short")
    grey = bytes((r * 299 + g * 587 + b * 114) // 1000
                 for r, g, b in zip(rgb[0::3], rgb[1::3], rgb[2::3]))
    return Picture(width, height, grey)


def write_picture(path, picture):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (picture.width, picture.height))
        f.write(bytes(v for v in picture.grey for _ in range(3)))


def band_of(text, picture):
    left, top, width, height = (int(v) for v in text.split(","))
    if top < 0:
        top += picture.height
    right = picture.width if width == 0 else left + width
    bottom = picture.height if height == 0 else top + height
    return left, top, min(right, picture.width), min(bottom, picture.height)


def same_size(*pictures):
    if len({(p.width, p.height) for p in pictures}) != 1:
        sys.exit("the pictures are not of one size: the window changed")


def inside(band, x, y):
    left, top, right, bottom = band
    return left <= x < right and top <= y < bottom


def turned_dark(before, after):
    """The pixels that are ink in `after` and were not in `before`."""
    return [(i % after.width, i // after.width)
            for i, (b, a) in enumerate(zip(before.grey, after.grey))
            if a < INK <= b]


def shoot(window):
    shot = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], check=True,
                          stdout=subprocess.PIPE).stdout
    return parse_picture(shot, f"window {window}")


def lightest(pictures):
    same_size(*pictures)
    return Picture(pictures[0].width, pictures[0].height,
                   bytes(map(max, *(p.grey for p in pictures))))


def steady(window, out):
    shots = []
    for _ in range(STEADY_SHOTS_AT_MOST):
        shots.append(shoot(window))
        if len(shots) > STEADY_SHOTS and \
                lightest(shots[-STEADY_SHOTS:]).grey == lightest(shots[-STEADY_SHOTS - 1:-1]).grey:
            write_picture(out, lightest(shots[-STEADY_SHOTS:]))
            return
        time.sleep(STEADY_SHOT_INTERVAL)
    sys.exit(f"window {window} did not hold still")


def typed(empty_path, typed_path, letters, band_text):
    empty, typed_picture = read_picture(empty_path), read_picture(typed_path)
    same_size(empty, typed_picture)
    band = band_of(band_text, typed_picture)
    ink = [(x, y) for x, y in turned_dark(empty, typed_picture) if inside(band, x, y)]
    columns = len({x for x, _ in ink})
    print(f"{typed_path}: {len(ink)} pixels of new ink in {columns} columns")
    if columns < int(letters):
        sys.exit(f"{typed_path}: the {letters} letters typed do not show")


def distinct(band_text, *named):
    pictures = [(name, read_picture(path))
                for name, path in (n.split("=", 1) for n in named)]
    same_size(*(p for _, p in pictures))
    left, top, right, bottom = band_of(band_text, pictures[0][1])
    # Each group: a crop and the names of the pictures that show it, give or
    # take the default button's pulse.
    groups = []
    for name, p in pictures:
        crop = b"".join(p.grey[y * p.width + left:y * p.width + right] for y in range(top, bottom))
        group = next((g for g in groups
                      if all(abs(a - b) <= UNCHANGED_BY for a, b in zip(g[0], crop))), None)
        if group is None:
            groups.append((crop, [name]))
        else:
            group[1].append(name)
    alike = [names for _, names in groups if len(names) > 1]
    print(f"{len(pictures)} pictures, {len(groups)} of them different")
    if alike:
        sys.exit("these show alike: " + "; ".join(" ".join(names) for names in alike))


def sent(empty_path, typed_path, sent_path, band_text):
    empty, typed_picture, sent_picture = (read_picture(p) for p in (empty_path, typed_path, sent_path))
    same_size(empty, typed_picture, sent_picture)
    band = band_of(band_text, empty)
    left, top, right, bottom = band
    emptied = sum(1 for y in range(top, bottom) for x in range(left, right)
                  if abs(empty.at(x, y) - sent_picture.at(x, y)) > UNCHANGED_BY)
    print(f"{sent_path}: {emptied} pixels of the box differ from the empty box")
    if emptied:
        sys.exit(f"{sent_path}: the box was not emptied")
    ink = [(x, y) for x, y in turned_dark(empty, typed_picture) if inside(band, x, y)]
    if not ink:
        sys.exit(f"{typed_path}: no text typed in the box")
    x0, y0 = min(x for x, _ in ink), min(y for _, y in ink)
    x1, y1 = max(x for x, _ in ink) + 1, max(y for _, y in ink) + 1
    # The text as typed: ink and paper alike, both have to match.
    text = [(x - x0, y - y0, typed_picture.at(x, y) < INK)
            for y in range(y0, y1) for x in range(x0, x1)]
    ax, ay = next((dx, dy) for dx, dy, dark in text if dark)
    allowed = int(FOUND_MISMATCH * len(ink))
    best = None
    for y in range(0, top - (y1 - y0)):
        for x in range(0, sent_picture.width - (x1 - x0)):
            if sent_picture.at(x + ax, y + ay) >= INK:
                continue
            mismatched = 0
            for dx, dy, dark in text:
                if (sent_picture.at(x + dx, y + dy) < INK) != dark:
                    mismatched += 1
                    if mismatched > allowed:
                        break
            if best is None or mismatched < best[0]:
                best = (mismatched, x, y)
                if mismatched == 0:
                    break
        if best is not None and best[0] == 0:
            break
    if best is None or best[0] > allowed:
        sys.exit(f"{sent_path}: the text typed ({x1 - x0}x{y1 - y0} pixels) is not in the log")
    print(f"{sent_path}: the text typed found in the log at {best[1]},{best[2]}, "
          f"{best[0]} of its {len(ink)} ink pixels' worth differing")


if __name__ == "__main__":
    checks = {"steady": steady, "typed": typed, "distinct": distinct, "sent": sent}
    if len(sys.argv) < 2 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    checks[sys.argv[1]](*sys.argv[2:])
