#!/usr/bin/env python3
"""Reads an export of vekhost back with Python's own readers and compares it,
value by value and bit for bit, with the recording it came from, which this
script reads itself.

usage: export_check.py FORMAT EXPORT RECORDING HEADERSIZE
Prints nothing and exits 0 when they agree; else names the first mismatch
and exits 1.
"""

import base64
import csv
import json
import math
import struct
import sys


class Mismatch(Exception):
    pass


def expect(what, got, wanted):
    if got != wanted:
        raise Mismatch(f"{what}: {got!r}, expected {wanted!r}")


def same_float(what, text, raw):
    """A number's text must read back as the very float of the recording."""
    expect(what, struct.pack("<f", float(text)), raw)


def as_floats(values):
    """Numbers as the 32-bit floats they read back as."""
    return [struct.pack("<f", v) for v in values]


def read_recording(path, headersize):
    data = open(path, "rb").read()
    version, = struct.unpack_from("<i", data, 0)
    mapname = data[4:68].split(b"\0")[0]
    gravity, = struct.unpack_from("<i", data, 68)
    fields = {"version": version, "mapname": mapname.decode("latin-1"), "gravity": gravity,
              "pmove_fixed": None, "pmove_msec": None, "gravity2": None}
    if version == 3:
        fields["pmove_fixed"], fields["pmove_msec"] = struct.unpack_from("<ii", data, 72)
    if headersize == 88:
        fields["gravity2"], = struct.unpack_from("<i", data, 80)
    fields["nodecount"], = struct.unpack_from("<i", data, headersize - 4)
    nodes = [data[o + 4:o + 16] for o in range(headersize, len(data), 20)]
    return fields, nodes


def floats(raw):
    return struct.unpack("<3f", raw)


def steps(nodes):
    """Each node's step from the one before, in double precision."""
    out = [0.0]
    for a, b in zip(nodes, nodes[1:]):
        d = [q - p for p, q in zip(floats(a), floats(b))]
        out.append(math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))
    return out


def box(nodes):
    points = [floats(n) for n in nodes]
    return (as_floats(min(p[i] for p in points) for i in range(3)),
            as_floats(max(p[i] for p in points) for i in range(3)))


def check_csv(path, fields, nodes):
    rows = list(csv.reader(open(path, newline="")))
    expect("header", rows[0], ["node", "x", "y", "z", "distance", "speed"])
    expect("rows", len(rows) - 1, len(nodes))
    fixed = fields["pmove_fixed"] and fields["pmove_msec"] > 0
    seconds = fields["pmove_msec"] / 1000.0 if fixed else 0.0
    along = 0.0
    for i, (row, raw, step) in enumerate(zip(rows[1:], nodes, steps(nodes))):
        along += step
        expect(f"node {i}", row[0], str(i))
        for axis in range(3):
            same_float(f"node {i} axis {axis}", row[1 + axis], raw[4 * axis:4 * axis + 4])
        expect(f"node {i} distance", float(row[4]), along)
        expect(f"node {i} speed", float(row[5]), step / seconds if seconds else step)


def check_json(path, fields, nodes):
    doc = json.load(open(path))
    expect("header", doc["header"], fields)
    stats = doc["stats"]
    expect("vertices", stats["vertices"], len(nodes))
    expect("length", stats["length"], sum(steps(nodes)))
    mins, maxs = box(nodes)
    expect("min", as_floats(stats["min"]), mins)
    expect("max", as_floats(stats["max"]), maxs)


def check_vertex_lines(lines, nodes):
    expect("vertices", len(lines), len(nodes))
    for i, (line, raw) in enumerate(zip(lines, nodes)):
        values = line.split()
        expect(f"vertex {i} values", len(values), 3)
        for axis in range(3):
            same_float(f"vertex {i} axis {axis}", values[axis], raw[4 * axis:4 * axis + 4])


def check_ply(path, fields, nodes):
    lines = open(path).read().split("\n")
    end = lines.index("end_header")
    header = lines[:end]
    expect("magic", header[:2], ["ply", "format ascii 1.0"])
    expect("vertex element", header.index(f"element vertex {len(nodes)}") >= 0, True)
    expect("edge element", header.index(f"element edge {len(nodes) - 1}") >= 0, True)
    body = lines[end + 1:]
    check_vertex_lines(body[:len(nodes)], nodes)
    edges = [tuple(map(int, line.split())) for line in body[len(nodes):] if line]
    expect("edges", edges, [(i, i + 1) for i in range(len(nodes) - 1)])


def check_obj(path, fields, nodes):
    lines = [line for line in open(path).read().split("\n") if line and not line.startswith("#")]
    check_vertex_lines([line[2:] for line in lines if line.startswith("v ")], nodes)
    polylines = [line.split() for line in lines if line[0] in "lp"]
    expect("polyline", polylines, [["l" if len(nodes) > 1 else "p"] + [str(i + 1) for i in range(len(nodes))]])


def check_gltf_document(doc, data, fields, nodes):
    expect("version", doc["asset"]["version"], "2.0")
    primitive = doc["meshes"][doc["nodes"][doc["scenes"][doc["scene"]]["nodes"][0]]["mesh"]]["primitives"][0]
    expect("mode", primitive["mode"], 3)
    accessor = doc["accessors"][primitive["attributes"]["POSITION"]]
    expect("accessor", (accessor["componentType"], accessor["type"], accessor["count"]), (5126, "VEC3", len(nodes)))
    mins, maxs = box(nodes)
    expect("min", as_floats(accessor["min"]), mins)
    expect("max", as_floats(accessor["max"]), maxs)
    view = doc["bufferViews"][accessor["bufferView"]]
    start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    expect("positions", data[start:start + 12 * len(nodes)], b"".join(nodes))


def check_gltf(path, fields, nodes):
    doc = json.load(open(path))
    prefix = "data:application/octet-stream;base64,"
    uri = doc["buffers"][0]["uri"]
    expect("uri", uri[:len(prefix)], prefix)
    check_gltf_document(doc, base64.b64decode(uri[len(prefix):], validate=True), fields, nodes)


def check_glb(path, fields, nodes):
    data = open(path, "rb").read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    expect("glb header", (magic, version, length), (0x46546C67, 2, len(data)))
    json_length, json_type = struct.unpack_from("<II", data, 12)
    expect("json chunk", json_type, 0x4E4F534A)
    doc = json.loads(data[20:20 + json_length])
    bin_length, bin_type = struct.unpack_from("<II", data, 20 + json_length)
    expect("bin chunk", bin_type, 0x004E4942)
    expect("bin length", bin_length, len(data) - 28 - json_length)
    check_gltf_document(doc, data[28 + json_length:], fields, nodes)


def main():
    kind, export, recording, headersize = sys.argv[1:]
    fields, nodes = read_recording(recording, int(headersize))
    try:
        globals()["check_" + kind](export, fields, nodes)
    except Mismatch as mismatch:
        print(f"{kind}: {mismatch}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
