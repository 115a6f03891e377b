#!/usr/bin/env python3
"""The rates and signs of the command reference, run through tavro-core.

    run_rate_words.py TAVRO-CORE docs/commands.md

Each case of CASES names a row of the reference (its section and keyword)
and the words of that row that say what a positive value does: the row
must hold them, or the case fails, so that the reference cannot say one
thing while the core does another.  The words decide what the case
expects:

- "extraction" (out of the layer): the heads fall beside the element,
  "infiltration" or "recharge" (into it): they rise;
- "per unit length", "per unit area" or neither (per well, in all): far
  from the element the heads change as about a well whose extraction is
  the rate times the element's length or area, or the rate itself
  (negative for infiltration);
- the row of RAIN, "everywhere": the heads follow -N r^2 / 4 of the
  potential beyond the ellipse as within it;
- the row of UNIF, "the heads fall in that direction";
- the row of CHECK's LEAK, "positive upward": an area element that extracts
  at the top of the layer makes the leakage there its SIGMA, one at the
  bottom minus its SIGMA.

Every model is a confined layer of conductivity 10 and thickness 20 at map
coordinates, its reference point 2 km from the element; each runs in a
fresh process and working directory and must write no "+++" line.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

X0, Y0 = 500000.0, 6000000.0
K, H = 10.0, 20.0
NEAR = (X0 + 10.0, Y0 + 30.0)
FAR = (X0 + 700.0, Y0 + 30.0)

PRELUDE = [
    "AQUI", "LAYE 1", "PERM %g" % K, "THIC %g" % H, "BASE 0", "RETU",
    "REFE", "%.1f %.1f 30" % (X0, Y0 + 2000.0), "RETU",
]

SQUARE = "%.0f %.0f %.0f %.0f %.0f %.0f %.0f %.0f" % (
    X0 - 100, Y0 - 100, X0 + 100, Y0 - 100, X0 + 100, Y0 + 100, X0 - 100, Y0 + 100)
POLYGON = ["POLY", "INPU KW", "%.1f %.1f" % (X0 - 100, Y0 - 100), "%.1f %.1f" % (X0 + 100, Y0 - 100),
           "%.1f %.1f" % (X0 + 100, Y0 + 100), "%.1f %.1f" % (X0 - 100, Y0 + 100), "RETURN"]
STRING = ["STRING", "OPEN", "INPU W1", "CU", "%.1f %.1f" % (X0 - 50, Y0 + 20),
          "%.1f %.3f" % (X0, Y0 + 20.001), "%.1f %.1f" % (X0 + 50, Y0 + 20), "RETURN", "RETU"]
WARE_POLYGON = ["POLY", "INPU KW", "%.1f %.1f" % (X0 - 500, Y0 - 500), "%.1f %.1f" % (X0 + 500, Y0 - 500),
                "%.1f %.1f" % (X0 + 500, Y0 + 500), "%.1f %.1f" % (X0 - 500, Y0 + 500), "RETURN"]
WARE = ["WARE", "LAYE 1", "POLY KW", "APPR", "WELL", "%.1f %.1f {V} 0.2" % (X0, Y0), "POLY KW", "RESI 35",
        "BOUN 1", "RETU", "RETU"]

# section, keyword, the words of its row, the measure of the element (its
# length or area, for "per unit ..."), the value typed, the model's lines
# with {V} for the value.
CASES = [
    ("WELL", "GIVE", "Q is the extraction of the well", 1, 100.0,
     ["WELL", "GIVE", "%.1f %.1f {V} 0.2" % (X0, Y0), "RETU"]),
    ("WELL", "MULT", "Q is the extraction of the whole well", 1, 100.0,
     ["WELL", "MULT 1", "%.1f %.1f {V} 0.2" % (X0, Y0), "RETU"]),
    # Ten days after its start the well's cone has not reached 700 m.
    ("WELL", "TWEL", "DISCHARGE the extraction from STARTING TIME on", None, 100.0,
     ["WELL", "TWEL", "%.1f %.1f" % (X0, Y0), "{V} 0.2 0 0.2", "RETU", "TIME 10"]),
    ("LINE-SINK", "GIVE", "the extraction per unit length", 100.0, 1.0,
     ["LINE", "GIVE", "%.1f %.1f %.1f %.1f {V}" % (X0 - 50, Y0, X0 + 50, Y0), "RETU"]),
    ("GIVEN", "POND", "the extraction per unit area over the pond's circle", math.pi * 50.0 ** 2, 0.01,
     ["GIVE", "POND", "%.1f %.1f 50 {V}" % (X0, Y0), "RETU"]),
    ("AREA ELEMENT", "GIVE", "at the top of the layer (TOP, the start) SIGMA is the extraction per unit area",
     200.0 * 200.0, 0.001, ["AREL", "TOP", "GIVE", SQUARE + " {V}", "RETU"]),
    ("AREA ELEMENT", "GIVE", "at the bottom (BOTT) a positive SIGMA is infiltration into the layer",
     200.0 * 200.0, 0.001, ["AREL", "BOTT", "GIVE", SQUARE + " {V}", "RETU"]),
    ("VAREL", "GIVE", "at the top of the layer the extraction per unit area", 200.0 * 200.0, 0.001,
     POLYGON + ["VARE", "POLY KW", "TOP", "GIVE CONS", "%.1f %.1f {V}" % (X0 - 50, Y0 - 50), "RETU"]),
    ("SD/CUREL", "GIVE", "DISCHARGE the extraction per unit length", 100.0, 1.0,
     STRING + ["CURE", "STRI W1", "GIVE", "BOUNDARY", "%.1f %.1f {V} 0.5" % (X0 - 50, Y0 + 20), "RETURN", "RETU"]),
    ("SD/CUREL", "QDRA", "TOT.DISCH. is the total extraction of the string", 1, 100.0,
     STRING + ["CURE", "STRI W1", "QDRA {V}", "BOUNDARY", "%.1f %.1f 0.5" % (X0 - 50, Y0 + 20), "RETURN", "RETU"]),
    ("WELL-AREL", "WELL", "the leakage part of a well of extraction Q (alone an infiltration", None, 100.0,
     WARE_POLYGON + WARE),
    ("Manual input", "GIVE", "each the leakage part of a well of extraction Q, as WARE's WELL (alone an infiltration",
     None, 100.0,
     ["WARE", "LAYE 1", "MANU", "TOP", "LAMB 100", "BOUN"] + WARE_POLYGON[2:6] +
     ["GIVE", "%.1f %.1f {V} 0.2" % (X0, Y0), "RETU", "RETU"]),
    ("GIVEN", "RAIN", "Recharge of rate N per unit area everywhere in layer 1, not only inside the ellipse", None,
     0.001, ["GIVE", "RAIN {V} %.1f %.1f 10 10" % (X0, Y0), "RETU"]),
    ("CHECK", "LEAK", "the vertical discharge per unit area through it, positive upward", None, 0.001,
     ["AREL", "TOP", "GIVE", SQUARE + " {V}", "BOTT", "GIVE", SQUARE + " {V}", "RETU"]),
    ("GIVEN", "UNIF", "toward angle ANG (degrees from the x axis, counter-clockwise): the heads fall in that direction",
     None, 1.0, ["GIVE", "UNIF {V} 0", "RETU"]),
]


def reference_rows(path):
    """{(section, keyword): row text} of the reference's tables, the
    backticks taken out."""
    rows = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#{3,4} (.+)", line)
            if m:
                section = m.group(1).strip()
                continue
            if section and line.startswith("| `"):
                cells = line.split("|")
                for word in re.findall(r"`([^`]+)`", cells[1]):
                    rows.setdefault((section, word.split()[0]), re.sub(r"\s+", " ", line.replace("`", "")))
    return rows


def heads(core, lines, points, probes=None):
    """The heads at the points after the model's solve (or the last number
    of each line of `probes` in CHECK), or a reason."""
    with tempfile.TemporaryDirectory() as work:
        probes = probes or ["HEAD %.1f %.1f" % p for p in points]
        text = "\n".join(PRELUDE + lines + ["SOLV", "CHEC", "LAYE 1"] + probes + ["RETU", "STOP"]) + "\n"
        run = subprocess.run([core], input=text, capture_output=True, text=True, cwd=work, timeout=120)
    out = run.stdout.splitlines()
    errors = [l for l in out if "+++" in l]
    if run.returncode != 0 or errors:
        return None, "status %d, %s" % (run.returncode, "; ".join(errors[:3]) or "no '+++' line")
    found = []
    for probe in probes:
        if probe in ("TOP", "BOTT"):
            continue
        at = out.index(probe)
        for l in out[at + 1:at + 6]:
            m = re.match(r"\s+1\s+(?:Top|Bot)?\s*(\S+)\s+(\S+)\s+(\S+)\s*$", l)
            if m:
                found.append(float(m.group(3)))
                break
        else:
            return None, "no head after '%s'" % probe
    return found, ""


def main():
    core, reference = os.path.abspath(sys.argv[1]), sys.argv[2]
    rows = reference_rows(reference)
    failed = 0

    def fail(name, why):
        nonlocal failed
        failed += 1
        print("FAIL %s: %s" % (name, why))

    base, why = heads(core, [], [NEAR, FAR])
    if base is None:
        print("FAIL the model without elements: " + why)
        return 1
    for section, keyword, words, measure, value, lines in CASES:
        name = "%s %s (%s)" % (section, keyword, words)
        row = rows.get((section, keyword))
        if row is None:
            fail(name, "the reference has no row of %s in %s" % (keyword, section))
            continue
        if words not in row:
            fail(name, "the row says: " + row.strip())
            continue
        if keyword == "LEAK":
            # The element at the top extracts SIGMA upward out of the layer,
            # the one at its bottom gives SIGMA upward into it.
            at = "%.1f %.1f" % (X0, Y0)
            model = [l.replace("{V}", repr(value)) for l in lines]
            got, why = heads(core, model, [], ["TOP", "LEAK " + at, "BOTT", "LEAK " + at])
            if got is None or abs(got[0] - value) > 1e-6 or abs(got[1] - value) > 1e-6:
                fail(name, why or "the leakage at the top %g and at the bottom %g under SIGMA %g" % (got[0], got[1], value))
            else:
                print("ok   %s: the leakage at the top %g, at the bottom %g" % (name, got[0], got[1]))
            continue
        into = "infiltration" in words or "recharge" in words.lower()
        out_of = not into and "extraction" in words
        if not into and not out_of and keyword != "UNIF":
            fail(name, "the words say neither extraction nor infiltration")
            continue
        model = [l.replace("{V}", repr(value)) for l in lines]
        got, why = heads(core, model, [NEAR, FAR])
        if got is None:
            fail(name, why)
            continue
        near = got[0] - base[0]
        if keyword == "UNIF":
            # Downstream of the near point, 690 m on along the flow.
            if not (got[1] < got[0] - 0.5 * value * 690.0 / (K * H)):
                fail(name, "heads %g at x + 10 and %g at x + 700 along the flow" % (got[0], got[1]))
            else:
                print("ok   %s: heads %g and %g along the flow" % (name, got[0], got[1]))
            continue
        if keyword == "RAIN":
            # -N r^2/4 of the potential about the centre, beyond the ellipse
            # (axes of 10 m) as well: the heads 31.6 m and 700.6 m off.
            r1, r2 = math.hypot(NEAR[0] - X0, NEAR[1] - Y0), math.hypot(FAR[0] - X0, FAR[1] - Y0)
            want = value * (r2 ** 2 - r1 ** 2) / (4.0 * K * H)
            drop = got[0] - got[1]
            if abs(drop - want) > 1e-3 * want:
                fail(name, "the head falls by %g from %g m to %g m off its centre; -N r^2/4 gives %g" %
                     (drop, r1, r2, want))
            else:
                print("ok   %s: the head falls by %g from %.1f to %.1f m (closed form %g)" % (name, drop, r1, r2, want))
            continue
        if (into and not near > 0.0) or (out_of and not near < 0.0):
            fail(name, "the head beside it moves by %g" % near)
            continue
        if measure is not None:
            # Far away the element acts as a well of its whole rate.
            q = value * measure * (-1.0 if into else 1.0)
            well, why = heads(core, ["WELL", "GIVE", "%.1f %.1f %r 0.2" % (X0, Y0, q), "RETU"], [NEAR, FAR])
            if well is None:
                fail(name, "the well of the same rate: " + why)
                continue
            far, want = got[1] - base[1], well[1] - base[1]
            if abs(far - want) > 0.02 * abs(want):
                fail(name, "700 m off the head moves by %g, that of a well of %g by %g" % (far, q, want))
                continue
            print("ok   %s: the head beside it moves by %g; 700 m off by %g, a well of %g by %g" %
                  (name, near, far, q, want))
        else:
            print("ok   %s: the head beside it moves by %g" % (name, near))
    print("%d cases, %d failing" % (len(CASES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
