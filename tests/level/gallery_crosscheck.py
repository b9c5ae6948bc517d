#!/usr/bin/env python3
"""The other side of the gallery file cross-check, on Python's msgpack (Debian python3-msgpack).

  gallery_crosscheck.py decode FILE        print the MessagePack value in FILE as JSON
  gallery_crosscheck.py encode NAME FILE   write the gallery NAME, built here in the file's layout, to FILE

Floats are packed as float 32, as the gallery file stores them; JSON keeps their fraction (24.0).
"""
import json
import sys

import msgpack

# Records are arrays of their fields: a level of 10, a save record of 8, an area of 8, a group of 3.
GALLERIES = {
    # Every record at its full length, as the game writes them.
    "canonical": [
        ["ü-1"],
        ["日本-2"],
        {
            "ü-1": ["ü-1", "https://x/ü.zip", None, "Tiere & Café", 1709251200, 0, 1, 1, 2,
                    [40, 300, False, False, True, [5, 128, 65535, 65536], None, None]],
            "日本-2": ["日本-2", None, None, None, -5, 1, 0, 7, 3,
                      [100, 2147483647, True, True, False, [], None, None]],
        },
    ],
    # Source records of nine fields (the ninth unknown) and of five (the last three missing), and a nil entry.
    "sources": [
        None,
        [],
        {
            "ü-1": ["ü-1", None, None, None, 1, 0, 0, 0, 0,
                    [7, -129, False, False, False, [12],
                     [[12, 24.0, 150.5, 800.0, 100, 300, 700, 900, {"ninth": 9}], [13, 1.0, -2.5, 3.0, 5], None],
                     [[3, "#ff8800", [7, 9]], [4, None, None]]]],
            "nil": None,
        },
    ],
    "nil-map": [["a"], None, None],
}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "decode":
        with open(sys.argv[2], "rb") as file:
            value = msgpack.unpackb(file.read(), raw=False, strict_map_key=False)
        print(json.dumps(value, ensure_ascii=False))
    elif len(sys.argv) == 4 and sys.argv[1] == "encode":
        with open(sys.argv[3], "wb") as file:
            file.write(msgpack.packb(GALLERIES[sys.argv[2]], use_single_float=True, use_bin_type=True))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
