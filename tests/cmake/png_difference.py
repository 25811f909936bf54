#!/usr/bin/env python3
"""Usage: png_difference.py A.png B.png

Prints how two 8-bit, non-interlaced PNG pictures of one size differ: the
pixels that differ, the largest difference in any channel, how many pixels
differ by each amount, and the box that holds them. For arm64_pictures.sh.
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # by PNG colour type


def chunks(data):
    position = 8  # after the signature
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else up_left


def unfilter(kind, line, previous, step):
    for x in range(len(line)):
        left = line[x - step] if x >= step else 0
        up = previous[x]
        up_left = previous[x - step] if x >= step else 0
        predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
        line[x] = (line[x] + predictor) & 255


def read_rows(path):
    """The picture's width, channels and rows of bytes."""
    data = open(path, "rb").read()
    compressed = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, _depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            compressed += body
    raw = zlib.decompress(compressed)
    channels = CHANNELS[colour_type]
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = bytearray(raw[start + 1:start + 1 + stride])
        unfilter(raw[start], line, previous, channels)
        rows.append(line)
        previous = line
    return width, channels, rows


def main():
    width, channels, first = read_rows(sys.argv[1])
    _, _, second = read_rows(sys.argv[2])
    by_amount, xs, ys = {}, [], []
    for y, (row_a, row_b) in enumerate(zip(first, second)):
        for x in range(width):
            a = row_a[x * channels:(x + 1) * channels]
            b = row_b[x * channels:(x + 1) * channels]
            if a != b:
                amount = max(abs(p - q) for p, q in zip(a, b))
                by_amount[amount] = by_amount.get(amount, 0) + 1
                xs.append(x)
                ys.append(y)
    pixels = width * len(first)
    largest = max(by_amount, default=0)
    print(f"{len(xs)} of {pixels} pixels differ ({100.0 * len(xs) / pixels:.1f} %), "
          f"by at most {largest} of 255")
    if xs:
        print("  pixels by their largest channel difference:", dict(sorted(by_amount.items())))
        print(f"  all within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}")


main()
