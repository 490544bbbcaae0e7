#!/usr/bin/python3
"""Lays the shots the whole-program runs keep (one folder per run, "NN-page.png" in the order
the run kept them) out as one contact sheet, each shot labelled with its run and page.

    tools/make_contact_sheet.py [SHOTS_FOLDER] [OUTPUT_PNG]

SHOTS_FOLDER defaults to build/walkthrough-shots (where the runs of build/bin/game_e2e_tests
copy their shots, or VANTOR_WALKTHROUGH_SHOTS when set), OUTPUT_PNG to docs/walkthrough.png.
Only the runs that walk the game's pages are laid out (WALKTHROUGH_RUNS), and only the first
shot of a page: the steps that let go of a button ("_released") or wait on the same page again
repeat it. Needs Debian's python3-pil.
"""
import re
import sys
from pathlib import Path

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("make_contact_sheet: needs Pillow (apt-get install python3-pil)")

THUMB_W, THUMB_H = 320, 240  # the game's own screen size
LABEL_H = 18
COLUMNS = 6
GAP = 6
# Steps that only act on a page already kept under another step's name.
REPEATS = re.compile(r"(_released|^left_to_\d|^type_\d|^leave_|^end_name|^pause$|^save$)")
# The runs that walk the game's pages, in the order a player meets them; other runs' shots
# (the launcher's, the settings window's) are left out.
WALKTHROUGH_RUNS = ["PakMenuThroughProgramEndToEnd", "IntroDemoThroughProgramEndToEnd", "RaceThroughProgramEndToEnd",
                    "AttractRunThroughProgramEndToEnd", "BattleThroughProgramEndToEnd"]
# Runs that pass through pages another run already shows: only their own pages are laid out
# (the intro run boots through the new-save and pak pages the pak menu run shows).
OWN_PAGES = {"IntroDemoThroughProgramEndToEnd": re.compile(r"^intro_demo$")}
LABEL_FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"]


def label_font():
    for path in LABEL_FONTS:
        if Path(path).exists():
            return ImageFont.truetype(path, 13)
    return ImageFont.load_default()


def shots(folder):
    """(run, page, file) of each shot worth a cell, runs by name, shots in their run's order."""
    found = []
    runs = [p for p in folder.iterdir() if p.is_dir() and p.name.split(".")[0] in WALKTHROUGH_RUNS]
    for run in sorted(runs, key=lambda p: (WALKTHROUGH_RUNS.index(p.name.split(".")[0]), p.name)):
        for shot in sorted(run.glob("*.png")):
            match = re.fullmatch(r"(\d+)-(.+)\.png", shot.name)
            if not match or REPEATS.search(match.group(2)):
                continue
            name = run.name.split(".")[0]
            own = OWN_PAGES.get(name)
            suite = re.sub(r"(ThroughProgram)?EndToEnd$", "", name)
            if own and (not own.search(match.group(2)) or any(f[:2] == (suite, match.group(2)) for f in found)):
                continue
            found.append((suite, match.group(2), shot))
    return found


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else "build/walkthrough-shots")
    output = Path(sys.argv[2] if len(sys.argv) > 2 else "docs/walkthrough.png")
    if not folder.is_dir():
        sys.exit(f"make_contact_sheet: no folder {folder} (run the whole-program tests first)")
    cells = shots(folder)
    if not cells:
        sys.exit(f"make_contact_sheet: no shots in {folder}")
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    cell_w, cell_h = THUMB_W + GAP, THUMB_H + LABEL_H + GAP
    sheet = Image.new("RGB", (COLUMNS * cell_w + GAP, rows * cell_h + GAP), (40, 40, 40))
    draw = ImageDraw.Draw(sheet)
    font = label_font()
    for k, (run, page, shot) in enumerate(cells):
        x = GAP + (k % COLUMNS) * cell_w
        y = GAP + (k // COLUMNS) * cell_h
        with Image.open(shot) as picture:
            sheet.paste(picture.convert("RGB").resize((THUMB_W, THUMB_H), Image.BILINEAR), (x, y + LABEL_H))
        draw.text((x + 2, y + 1), f"{page}  ({run})", fill=(235, 235, 235), font=font)
    output.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(output)
    print(f"{output}: {len(cells)} shots from {folder}")


if __name__ == "__main__":
    main()
