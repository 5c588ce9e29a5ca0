"""Writes what Pillow shows of an animated GIF or PNG, for the animation writers' tests.

    python3 tests/png/pillow_frames.py FILE FOLDER

FOLDER/info.txt gets "size W H", "frames N", "loop L" and a "duration MS" line for each frame;
FOLDER/frame-I.rgba gets frame I as shown (composed over the frames before it), in RGBA bytes.
"""

import sys

from PIL import Image


def main():
    path, folder = sys.argv[1], sys.argv[2]
    with Image.open(path) as image:
        if image.format not in ("GIF", "PNG") or not getattr(image, "is_animated", False):
            sys.exit(f"{path}: Pillow does not see an animated GIF or PNG")
        lines = [
            f"size {image.width} {image.height}",
            f"frames {image.n_frames}",
            f"loop {image.info.get('loop', 'none')}",
        ]
        for index in range(image.n_frames):
            image.seek(index)
            lines.append(f"duration {image.info.get('duration', 'none')}")
            with open(f"{folder}/frame-{index}.rgba", "wb") as out:
                out.write(image.convert("RGBA").tobytes())
    with open(f"{folder}/info.txt", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
