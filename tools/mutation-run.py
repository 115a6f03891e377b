#!/usr/bin/env python3
"""The mutation run: one small fault at a time put into the core, and what
catches it.

For each fault of FAULTS below the run copies the tree into its own build
directory (build-mutation/src, built in build-mutation/build), changes the
one line, rebuilds, runs the unit and script tests (every ctest test but
the desktop's, the rendering layer's and the generated models') and the CI
set of generated models (tests/generated/ci_seeds.txt, in parts side by
side), and reports what failed that did not fail without the fault: the
tests by name, the generated models by seed and invariant.  The line is
put back before the next fault.  A fault nothing catches is listed with
the reason given for it here (REASON), or as "NOT CAUGHT".

    tools/mutation-run.py [--jobs N] [--only ID,ID...] [--list] [--generated-only]
                          [--tests-only] [--first] [--build DIR] [--report FILE]

--list checks that every fault's line is found once in its file and prints
the table without building.  --generated-only runs the generated CI set
alone (not the unit and script tests), --tests-only the unit and script
tests alone; --only runs the faults named in the order named; --first ends the generated set at
the first failure its marks do not expect, so that a fault caught early
costs seconds (the report then names the invariants of the failures seen
before the set was ended).  The report (default build-mutation/report.txt)
holds one line per fault: its id, what it breaks, and what caught it.
Run it nice'd on a shared machine: every part and build is started with
nice.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# id, what is broken (family or service: kind of fault), file, the text, the
# faulty text, and for a fault no test catches the reason it is left so.
FAULTS = [
    ("doublet-accuracy", "doublets: the iteration accepts ten times the accuracy asked",
     "core/model/doublets/doublet_equations.cpp", "ok = finite && accuracy >= mean;", "ok = finite && 10.0 * accuracy >= mean;", ""),
    ("maq-accuracy", "multi-aquifer wells: the iteration accepts ten times the accuracy asked",
     "core/model/wells/well_equations.cpp", "if (!(largest <= accuracy)) ok = false;", "if (!(largest <= 10.0 * accuracy)) ok = false;", ""),
    ("iteration-limit", "iteration driver: one pass more than the limit (a threshold)",
     "core/model/solve/iteration.cpp", "if (g_iter.number - g_iter.base >= solve_pass_limit(g_iter.limit)) {",
     "if (g_iter.number - g_iter.base > solve_pass_limit(g_iter.limit)) {", ""),
    ("well-cut", "wells: the stream function's branch cut of the wrong sign",
     "core/model/wells/well_influence.cpp", "  return -crossing * jump;\n}\n\ndouble well_psi_cut",
     "  return crossing * jump;\n}\n\ndouble well_psi_cut", ""),
    ("linesink-cut", "line-sinks: a term of the branch cut's jump of the wrong sign",
     "core/model/linesinks/linesink_influence.cpp", "(x < -1.0 ? 2.0 : 1.0 - x)", "(x < -1.0 ? 2.0 : 1.0 + x)", ""),
    ("linesink-resistance", "resistance line-sinks: the width counted twice in the own term (a factor)",
     "core/model/linesinks/linesink_equations.cpp", "linesink_control_value(layer, n, kind, kConductanceKeepHead) / linesink_width(n);",
     "linesink_control_value(layer, n, kind, kConductanceKeepHead) / (2.0f * linesink_width(n));", ""),
    ("curvi-far", "curvilinear elements: the far series taken from 1.1 half-chords (a threshold)",
     "core/model/curvi/curvi_switches.h", "inline constexpr double kCurviFarRadius = 1.5;",
     "inline constexpr double kCurviFarRadius = 1.1;", ""),
    ("curvi-tip-far", "curvilinear tips: the far series taken from 1.8 (a threshold)",
     "core/model/curvi/curvi_switches.h", "inline constexpr double kCurviTipFarRadius = kCurviFarRadius;",
     "inline constexpr double kCurviTipFarRadius = 1.8;",
     "nothing a user sees changes: the kernels switch a tip's series where a regular element's switches "
     "(curvi_far_point, at kCurviFarRadius); the tip's radius is read only by curvi_switch_places, the places "
     "the switch tests probe, which then probe a circle where nothing switches"),
    ("curvi-resistance", "resistance strings: the resistance counted twice in the condition (a factor)",
     "core/model/curvi/curvi_equations.cpp", "(head - computed) * f / r +", "(head - computed) * f / (2.0 * r) +", ""),
    ("curvi-crack", "curvilinear cracks: the own term's jump of the wrong sign",
     "core/model/curvi/curvi_equations.cpp", "inf1 += unknown_strength(u, a, b, s.z1[i], g) * row_k /",
     "inf1 -= unknown_strength(u, a, b, s.z1[i], g) * row_k /", ""),
    ("droot-crack", "double-root cracks: the transmissivity jump of the wrong sign",
     "core/model/droot/droot_equations.cpp", "if (on_element && crack_jump) inf1 += bank_jump(n, j, Z1)",
     "if (on_element && crack_jump) inf1 -= bank_jump(n, j, Z1)", ""),
    ("droot-leaky", "double-root leaky walls: the resistance counted twice (a factor)",
     "core/model/droot/droot_equations.cpp", "/ (static_cast<double>(el.resistance) * k);",
     "/ (2.0 * static_cast<double>(el.resistance) * k);", ""),
    ("arel-far", "area elements: the far series from 1.1 times the first side (a threshold)",
     "core/model/arel/arel_tables.h", "kArelFarFactorStart = 1.5f;", "kArelFarFactorStart = 1.1f;",
     "nothing a user sees changes: the far series is as good from 1.1 sides as from 1.5 (RARF sets either); "
     "heads and discharges from 1.11 to 1.25 sides, on the diagonals too, agree with the closed form's "
     "(RARF 1000) in every digit the outputs show, and the switch test finds the step at 1.1 below its floor"),
    ("arel-leaky", "leaky area elements: the given leakage's term of the wrong sign",
     "core/model/arel/arel_equations.cpp", "value = e_rho + h_u - h_d + t.resistance[u.n] * qg;",
     "value = e_rho + h_u - h_d - t.resistance[u.n] * qg;", ""),
    ("varel-far", "varels: the far series of a side from 0.8 of its radius (a threshold)",
     "core/model/varel/varel_field.cpp", "if (modulus > set.far_radius) {", "if (modulus > 0.8 * set.far_radius) {", ""),
    ("varel-storage", "storage varels: the storage balance without its factor 2 (a factor)",
     "core/model/varel/varel_equations.cpp", "const double factor = mean != 0.0 ? dt / (2.0 * mean) : 0.0;",
     "const double factor = mean != 0.0 ? dt / mean : 0.0;", ""),
    ("warel-far", "well-area side elements: the far series from 0.8 of its radius (a threshold)",
     "core/model/warel/warel_influence.cpp", "if (std::norm(Z) > t.far_radius * t.far_radius) {",
     "if (std::norm(Z) > 0.64 * t.far_radius * t.far_radius) {", ""),
    ("bessel-far", "Bessel wells: the far series from 0.8 of its radius (a threshold)",
     "core/model/warel/bessel_wells.cpp", "  if (std::abs(Z) > b.far_radius) {\n    const PointDp w = 1.0 / Z;",
     "  if (std::abs(Z) > 0.8 * b.far_radius) {\n    const PointDp w = 1.0 / Z;", ""),
    ("theis", "transient wells: the Theis coefficient's 4 as 2 (a factor)",
     "core/model/wells/wells.cpp", "t.storage[k] / (4.0 * zone_conductivity(l, widen(t.z[k])) * thickness);",
     "t.storage[k] / (2.0 * zone_conductivity(l, widen(t.z[k])) * thickness);", ""),
    ("maq-head", "multi-aquifer wells: the mean head over one layer too many (an index)",
     "core/model/wells/well_equations.cpp", "const float head = sum / static_cast<float>(layers);",
     "const float head = sum / static_cast<float>(layers + 1);", ""),
    ("uniform-angle", "uniform flow: the angle of the wrong sign",
     "core/model/given/given.cpp", "std::exp(PointSp(0.0f, -angle_degrees * kDegree));",
     "std::exp(PointSp(0.0f, angle_degrees * kDegree));", ""),
    ("rain-axes", "rain: the second axis rotated the wrong way (a sign)",
     "core/model/given/given.cpp", "ya = d.imag() * c - d.real() * s;", "ya = d.imag() * c + d.real() * s;", ""),
    ("pond-inside", "ponds: the potential inside a pond with half its factor",
     "core/model/given/given.cpp", "(radius * radius - r2) * 0.25f", "(radius * radius - r2) * 0.5f", ""),
    ("density-potential", "density: the potential of a head with the elevation term of the wrong sign",
     "core/model/density/density_heads.cpp", "(head - slab_mean(layer, x, y, base, thickness) + vden_int1_sum(layer, x, y, z));",
     "(head - slab_mean(layer, x, y, base, thickness) - vden_int1_sum(layer, x, y, z));", ""),
    ("aquitard-fit", "aquitards: the fit through half the values given (a factor)",
     "core/model/aquifer/aquitard_fit.cpp", "values[q] = value_of(i, layer);", "values[q] = 0.5 * value_of(i, layer);", ""),
    ("mhead-kernel", "measured heads: the surface's kernel without its square root (a term)",
     "core/model/aquifer/mheads.cpp", "return std::sqrt(std::norm(z - mh().point[i]) + mh().smoothing);",
     "return std::norm(z - mh().point[i]) + mh().smoothing;", ""),
    ("superblock-far", "superblocks: an element counted far at half its reach (a threshold)",
     "core/model/solve/superblock.cpp", "    const float reach = g_sb.box_radius + d;\n",
     "    const float reach = g_sb.box_radius + 0.5f * d;\n", ""),
    ("coincide-index", "coinciding control points: the last point never compared (an index)",
     "core/model/solve/coincidence.cpp", "for (int j = i + 1; j <= points; ++j) near.push_back(j);",
     "for (int j = i + 1; j < points; ++j) near.push_back(j);", ""),
    # The entry's restart of the solve marks the change as well (and the
    # check of coinciding points): the mark left out alone changes nothing,
    # the restart left out does.
    ("mark-reference", "reference point: a new reference point's restart of the solve left out (a forgotten mark)",
     "core/model/given/reference.cpp", "  // with both sides dry there made the system singular).\n  solve_restart();",
     "  // with both sides dry there made the system singular).", ""),
    ("mark-linesink", "line-sinks: a changed head not marked as a change (a forgotten mark)",
     "core/model/linesinks/linesinks.cpp", "  t.head[n] = head;\n  solve_mark_changed();", "  t.head[n] = head;", ""),
    ("mark-uniform", "uniform flow: a change not marked (a forgotten mark)",
     "core/model/given/given.cpp", "g.uniflow_angle[layer] != angle_degrees) solve_model_changed();",
     "g.uniflow_angle[layer] != angle_degrees) {}", ""),
    ("stale-ndis", "checks: NDIS not counted among the results of the solution (a forgotten mark)",
     "core/results/check/check_command.cpp", "\"SUPE MLAR POLY ATAR VDEN VARE STRI SDAT TIM TSTE\"};",
     "\"SUPE MLAR POLY ATAR VDEN VARE STRI SDAT TIM TSTE NDIS\"};", ""),
    ("stale-warning", "solve state: results after a refused step of a solve without their warning",
     "core/model/solve/solve_state.cpp", "if (g_state.unsolved != 0) write_unsolved_warning(g_state.unsolved);",
     "if (false) write_unsolved_warning(g_state.unsolved);", ""),
    ("file-well-radius", "solution file: the wells' radii left out of their section",
     "core/model/wells/well_file_section.cpp", "  s.r4s(&w.radius[1], n);\n", "", ""),
    ("file-pond-rate", "solution file: the ponds' rates left out of the given section",
     "core/model/given/given_file_section.cpp", "  s.r4s(&g.pond_rate[1], ponds);\n", "", ""),
    ("file-zone-constant", "solution file: the zones' constants left out of the aquifer section",
     "core/model/aquifer/aquifer_file_section.cpp", "    s.r8(a.zone_constant[z]);\n", "", ""),
    ("file-density-coef", "solution file: the density points' coefficients left out",
     "core/model/density/density_file_section.cpp", "  s.r8s(t.coef, n);\n", "", ""),
    ("file-superblock-far", "solution file: the superblocks' far radius left out",
     "core/model/solve/superblock_file_section.cpp", "  s.r4(g.far_radius);\n", "", ""),
    ("grid-digits", "grid files: the values with three digits (a format)",
     "core/results/plot/grid_text_files.cpp", "std::string grid_real_field(float value) { return fmt_e(value, 13, 5, 1); }",
     "std::string grid_real_field(float value) { return fmt_e(value, 13, 3, 1); }", ""),
    ("grid-corner", "ESRI grid files: the corner half a cell the wrong way (a sign)",
     "core/results/plot/grid_text_files.cpp", "grid_exact_number(low.real() - c / 2.0)", "grid_exact_number(low.real() + c / 2.0)", ""),
    ("exponent-format", "number format: exponents of two digits written as three without the letter (a format)",
     "core/services/command/fortran_format.cpp", "  if (ae <= 99)\n", "  if (ae <= 9)\n", ""),
    ("contour-place", "contours: the crossing of a cell side at half its place (a factor)",
     "core/results/plot/contour_tracer.cpp", "const float t = (a.v - level) / d;", "const float t = (a.v - level) / (2.0f * d);", ""),
    ("trace-porosity", "pathlines: the speed along x without the porosity (a term)",
     "core/results/trace/trace_velocity.cpp", "vx = qx / n / r;", "vx = qx / r;", ""),
    ("porosity-default", "aquifer: the default porosity 0.2 in place of 0.3",
     "core/model/aquifer/zones.cpp", "constexpr double kDefaultPorosity = 0.3;", "constexpr double kDefaultPorosity = 0.2;", ""),
    ("parallel-order", "parallel passes: the workers' serial actions in the order they finish",
     "core/services/command/parallel.cpp",
     "std::stable_sort(all.begin(), all.end(), [](const Deferred& a, const Deferred& b) { return a.task < b.task; });",
     "", ""),
]


def log(msg):
    print(msg, flush=True)


def run(cmd, cwd=None, timeout=None):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)
    return p.returncode, p.stdout


def tracked_files():
    rc, out = run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT)
    if rc != 0:
        sys.exit("git ls-files failed:\n" + out)
    return [f for f in out.splitlines() if f and os.path.isfile(os.path.join(ROOT, f))]


def sync_tree(src):
    """The tree as it is in the worktree, into src (changed files only);
    files the worktree no longer holds (moved or removed) go."""
    tracked = set(tracked_files())
    for top, _, names in os.walk(src):
        for name in names:
            rel = os.path.relpath(os.path.join(top, name), src)
            if rel not in tracked:
                os.remove(os.path.join(top, name))
    for rel in tracked:
        a, b = os.path.join(ROOT, rel), os.path.join(src, rel)
        if os.path.exists(b) and os.path.getsize(a) == os.path.getsize(b):
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    continue
        os.makedirs(os.path.dirname(b), exist_ok=True)
        # A copy of the time it is made, not of the worktree's: a file left
        # with its fault by a run that was stopped is older than the object
        # built from the fault, and the build would keep that object.
        shutil.copyfile(a, b)
        shutil.copymode(a, b)


def check_faults(faults):
    bad = 0
    for f in faults:
        ident, _, path, old, _, _ = f
        text = open(os.path.join(ROOT, path)).read()
        n = text.count(old)
        if n != 1:
            log(f"{ident}: its text is found {n} times in {path}")
            bad += 1
    return bad == 0


TARGETS = ["tavro-core", "tavro_tests", "tavro_sequence_tests", "tavro-modelgen", "tavro-desktop-file"]


GENERATED_TARGETS = ["tavro-core", "tavro-modelgen", "tavro-desktop-file"]


def build(bdir, jobs, generated_only=False):
    targets = GENERATED_TARGETS if generated_only else TARGETS
    rc, out = run(["nice", "cmake", "--build", bdir, "-j", str(jobs), "--target"] + targets)
    return rc == 0, out


def unit_failures(bdir, jobs):
    """The names of the ctest tests that fail (the desktop's, the rendering
    layer's and the generated models' left out)."""
    rc, out = run(["nice", "ctest", "--test-dir", bdir, "-j", str(jobs), "--timeout", "300",
                   "-E", r"^(gui|sre|generated)\."])
    failed = set()
    in_list = False
    for line in out.splitlines():
        if line.startswith("The following tests FAILED"):
            in_list = True
            continue
        if in_list:
            m = re.match(r"\s*\d+ - (\S+) \(", line)
            if m:
                failed.add(m.group(1))
    if rc != 0 and not failed:
        failed.add("ctest(" + out.strip().splitlines()[-1] if out.strip() else "ctest") 
    return failed


def generated_failures(bdir, jobs, seeds, known=None):
    """(seed, mark) of every failure of the CI set, each part a process.
    With `known` (the marks of the set without a fault), the set ends at
    the first failure not among them."""
    gen = os.path.join(bdir, "tests", "generated")
    work = os.path.join(bdir, "mutation-work")
    os.makedirs(work, exist_ok=True)
    parts = 8
    procs = []
    pending = list(range(1, parts + 1))
    outputs = {}
    running = {}
    while pending or running:
        while pending and len(running) < jobs:
            k = pending.pop(0)
            d = os.path.join(work, str(k))
            os.makedirs(d, exist_ok=True)
            cmd = ["nice", os.path.join(gen, "tavro-modelgen"), "ci", "--core", os.path.join(bdir, "console", "tavro-core"),
                   "--desktop", os.path.join(gen, "tavro-desktop-file"), "--work", d, "--part", f"{k}/{parts}", seeds]
            log_path = os.path.join(d, "part.log")
            running[k] = (subprocess.Popen(cmd, stdout=open(log_path, "w"), stderr=subprocess.STDOUT), log_path)
        for k, (p, log_path) in list(running.items()):
            if p.poll() is not None:
                outputs[k] = open(log_path).read()
                del running[k]
        if known is not None:
            seen = set()
            for k, (p, log_path) in running.items():
                seen |= marks_of(open(log_path).read())
            for out in outputs.values():
                seen |= marks_of(out)
            if seen - known:
                for p, log_path in running.values():
                    p.kill()
                    p.wait()
                return seen
        time.sleep(0.5)
    marks = set()
    for out in outputs.values():
        marks |= marks_of(out)
    return marks


def marks_of(out):
    """(seed, mark) of the failures of a part's output, a mark that no
    longer shows as "gone:MARK"."""
    marks = set()
    for line in out.splitlines():
        m = re.match(r"MARK seed (\d+) (\S+)", line)
        if m:
            marks.add((m.group(1), m.group(2)))
        m = re.match(r"FAIL seed (\d+): the known fault (\S+) no longer shows", line)
        if m:
            marks.add((m.group(1), "gone:" + m.group(2)))
    return marks


def summary(failed_tests, new_marks):
    parts = []
    if failed_tests:
        names = sorted(failed_tests)
        parts.append(f"{len(names)} tests (" + ", ".join(names[:4]) + (", ..." if len(names) > 4 else "") + ")")
    gone = sorted({seed for seed, mark in new_marks if mark.startswith("gone:")}, key=int)
    if gone:
        parts.append(f"known faults gone: {len(gone)} seeds (" + ", ".join(gone[:3]) + (", ..." if len(gone) > 3 else "") + ")")
    caught = [m for m in new_marks if not m[1].startswith("gone:")]
    if caught:
        by_inv = {}
        for seed, mark in caught:
            by_inv.setdefault(mark.split("@")[0], set()).add(seed)
        parts.append("generated " + "; ".join(
            f"inv {inv}: {len(s)} seeds (" + ", ".join(sorted(s, key=int)[:3]) + (", ..." if len(s) > 3 else "") + ")"
            for inv, s in sorted(by_inv.items())))
    return "; ".join(parts)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--only", default="")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--build", default=os.path.join(ROOT, "build-mutation"))
    ap.add_argument("--report", default="")
    ap.add_argument("--generated-only", action="store_true")
    ap.add_argument("--tests-only", action="store_true")
    ap.add_argument("--first", action="store_true")
    a = ap.parse_args()
    faults = FAULTS
    if a.only:
        by_id = {f[0]: f for f in FAULTS}
        unknown = [i for i in a.only.split(",") if i not in by_id]
        if unknown:
            sys.exit("no such fault: " + ", ".join(unknown))
        faults = [by_id[i] for i in a.only.split(",")]
    if not check_faults(faults):
        sys.exit(1)
    if a.list:
        for f in faults:
            log(f"{f[0]:22} {f[1]}  ({f[2]})")
        log(f"{len(faults)} faults")
        return
    src, bdir = os.path.join(a.build, "src"), os.path.join(a.build, "build")
    report_path = a.report or os.path.join(a.build, "report.txt")
    os.makedirs(src, exist_ok=True)
    sync_tree(src)
    if not os.path.exists(os.path.join(bdir, "build.ninja")):
        rc, out = run(["cmake", "-S", src, "-B", bdir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                       "-DTAVRO_BENCHMARKS=OFF"])
        if rc != 0:
            sys.exit("configure failed:\n" + out)
    seeds = os.path.join(src, "tests", "generated", "ci_seeds.txt")
    ok, out = build(bdir, a.jobs, a.generated_only)
    if not ok:
        sys.exit("the tree without a fault does not build:\n" + out[-3000:])
    log("without a fault: running the tests")
    t0 = time.time()
    base_tests = set() if a.generated_only else unit_failures(bdir, a.jobs)
    base_marks = set() if a.tests_only else generated_failures(bdir, a.jobs, seeds)
    log(f"without a fault: {len(base_tests)} tests failing {sorted(base_tests)[:5]}, "
        f"{len(base_marks)} generated failures (the known faults), {time.time() - t0:.0f} s")
    rows = []
    with open(report_path, "w") as rep:
        for f in faults:
            ident, what, path, old, new, reason = f
            target = os.path.join(src, path)
            original = open(target).read()
            open(target, "w").write(original.replace(old, new, 1))
            t0 = time.time()
            try:
                ok, out = build(bdir, a.jobs, a.generated_only)
                if not ok:
                    result = "the build (" + out.strip().splitlines()[-1][:80] + ")"
                else:
                    tests = set() if a.generated_only else unit_failures(bdir, a.jobs) - base_tests
                    marks = set() if a.tests_only else \
                        generated_failures(bdir, a.jobs, seeds, base_marks if a.first else None) - base_marks
                    result = summary(tests, marks)
                    if not result:
                        result = ("not caught: " + reason) if reason else "NOT CAUGHT"
            finally:
                open(target, "w").write(original)
            line = f"{ident:22} {what}: {result}  [{time.time() - t0:.0f} s]"
            log(line)
            rep.write(line + "\n")
            rep.flush()
            rows.append((ident, result))
    build(bdir, a.jobs, a.generated_only)
    missed = [r for r in rows if r[1].startswith("NOT CAUGHT")]
    log(f"{len(rows)} faults, {len(rows) - len(missed)} caught or given a reason, {len(missed)} not caught")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
