#!/usr/bin/env python3
"""Turns `apitrace pickle --symbolic` output (on stdin) into one line per call.

    apitrace pickle --symbolic demo.trace | normalise.py SWAPS > calls.txt

Stops after the SWAPS-th glXSwapBuffers and fails if the trace has fewer.
Kept: every call's name and every argument and return value, floats exactly
(the shortest text that reads back as the same value), strings escaped onto
one line, blobs (texture images) as their length and SHA-256. Masked, since
they differ between two runs of one build: pointers (display, contexts,
frame-buffer configs, GetProcAddress results) become `ptr`, and X drawables
become their order of first use. Call numbers are left out, and apitrace's
own flags too, apart from marking the calls it makes up itself (`[fake]`).
"""
import hashlib
import pickle
import sys

# apitrace's CALL_FLAG_FAKE: a call the tracer inserted (the viewport and
# scissor that follow a glXMakeCurrent), not one the program made.
FAKE_FLAG = 1
DRAWABLE_ARGUMENTS = {"drawable", "draw", "read"}


class Pointer(int):
    """apitrace's pickled opaque pointer."""


class Unpickler(pickle.Unpickler):
    def find_class(self, module, name):
        if (module, name) == ("unpickle", "Pointer"):
            return Pointer
        raise pickle.UnpicklingError(f"unexpected class {module}.{name}")


class Normaliser:
    def __init__(self):
        self.drawables = {}

    def value(self, v):
        if isinstance(v, Pointer):
            return "ptr" if v else "NULL"
        if isinstance(v, bool):
            return str(v)
        if isinstance(v, float):
            return repr(v)
        if isinstance(v, (bytes, bytearray)):
            return f"blob({len(v)}, sha256={hashlib.sha256(v).hexdigest()})"
        if isinstance(v, str):
            # Enum names are bare words; every other string is quoted.
            return v if v.isidentifier() else repr(v)
        if isinstance(v, list):
            return "{" + ", ".join(self.value(x) for x in v) + "}"
        if isinstance(v, tuple):
            return " | ".join(self.value(x) for x in v) if v else "0"
        if isinstance(v, dict):
            return "{" + ", ".join(f"{k} = {self.value(x)}" for k, x in v.items()) + "}"
        return repr(v)

    def drawable(self, v):
        if not isinstance(v, int) or v == 0:
            return self.value(v)
        number = self.drawables.setdefault(v, len(self.drawables) + 1)
        return f"drawable#{number}"

    def call(self, name, args, ret, flags):
        words = []
        for arg_name, v in args:
            glx_drawable = name.startswith("glX") and arg_name in DRAWABLE_ARGUMENTS
            words.append(f"{arg_name} = {self.drawable(v) if glx_drawable else self.value(v)}")
        line = f"{name}({', '.join(words)})"
        if ret is not None:
            line += f" = {self.value(ret)}"
        if flags & FAKE_FLAG:
            line = "[fake] " + line
        return line


def main():
    if sys.argv[1:] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        sys.exit(__doc__.strip())
    wanted = int(sys.argv[1])
    normaliser = Normaliser()
    unpickler = Unpickler(sys.stdin.buffer)
    out = sys.stdout
    swaps = 0
    while swaps < wanted:
        try:
            _number, name, args, ret, flags = unpickler.load()
        except EOFError:
            sys.exit(f"normalise: the trace ends after {swaps} of {wanted} swaps")
        out.write(normaliser.call(name, args, ret, flags))
        if name == "glXSwapBuffers":
            swaps += 1
            out.write(f"  // swap {swaps}")
        out.write("\n")


if __name__ == "__main__":
    main()
