"""Pictures as plain RGB pixels, read and written by ImageMagick's convert:
what the screen showed, compared with what a picture file holds."""

import math
import subprocess
from dataclasses import dataclass


@dataclass(frozen=True)
class Image:
    width: int
    height: int
    rgb: bytes  # three bytes a pixel, row by row

    @staticmethod
    def load(path):
        """A picture in any format ImageMagick reads."""
        ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        magic, width, height, _maximum, pixels = ppm.split(maxsplit=4)
        assert magic == b"P6", f"{path}: not read as a picture"
        return Image(int(width), int(height), pixels)

    def distance(self, other):
        """Root mean square difference, 0 for equal pictures, 1 for the most
        different; 1 also for pictures of different sizes."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        total = sum((a - b) * (a - b) for a, b in zip(self.rgb, other.rgb))
        return math.sqrt(total / len(self.rgb)) / 255

    def save_png(self, path):
        """Keeps the picture for a person to see."""
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", f"png:{path}"],
                       input=self.rgb, check=True, capture_output=True)
