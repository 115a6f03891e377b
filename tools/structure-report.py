#!/usr/bin/env python3
"""The figures of the model layer's structure, so that a change to it can be
measured before and after: the tree as it stands and the object files of a
build of it.

    tools/structure-report.py [--build DIR] [--list] [--only SECTION,...]

SECTION is one of includes, links, family, layers, dead (default: all, in
that order).  --list prints what each figure counts, item by item; without
it each section prints its figure and a short summary.  The build folder
(default build/) must hold the objects of the model's library
(core/CMakeFiles/tavro_model.dir/model/<folder>/<file>.cpp.o) for the links
section and of every library and program for the dead section; nm from
binutils reads them.

What each figure counts:

includes  The mutual include pairs of the model's folders.  Every
          `#include "..."` of a file under core/model/<folder>/ is
          resolved as the compiler resolves it (beside the file first,
          then core/model, core/services and the bridge's calls into the
          front end); folder A includes folder B when a file of A reaches
          a header of B.  A pair counts when A includes B and B includes A.
          Also printed: the strongly connected components of that graph.

links     The strongly connected components of the folder link graph:
          folder A calls folder B when a symbol that an object of A leaves
          undefined is defined by an object of B (nm --undefined-only and
          --defined-only, as tests/layers/folder_link_probe.sh reads them,
          with no folder exempt).  A component of more than one folder is
          a knot: none of its folders links without the others.  Also
          printed: the symbol references into each folder from the ranks
          beneath it (TAVRO_MODEL_RANKS, tests/layers/CMakeLists.txt).

family    The files outside its folder that a new family touches, counted
          as the recipe "a new family" of tests/README.md counts them:
          among core/, tests/layers/CMakeLists.txt and docs/commands.md,
          leaving aside the tracer's files, the bridge's and the desktop's
          (the recipe names them only for a family the tracer stops at or
          the desktop edits; they are listed beside).  For each family of
          the element families' rank (TAVRO_MODEL_RANKS) a file "names" the
          family when it includes a header of the family's folder, names
          one of its entries (a `const Family kX` of the registry whose
          routines the family's objects define), names a code that the
          framework declares for it by the entry's stem (kEqWell,
          kLayoutWells), or, in tests/layers/CMakeLists.txt, names its
          folder in the ranks; a family that has its command in the command
          set has its section in docs/commands.md.  A file that names at
          least half of the families is a place where the families are
          registered, which a new family with the same services joins; a
          file elsewhere in the core named after one of the family's
          entries (check/well_check.cpp) is one of its own, which a new
          family adds; any other file that names it uses it and is not
          counted.  The figure: every place where a family is registered,
          plus the fewest own files that a family has.

layers    The literal layer counts: a constant whose name speaks of layers
          (kBoxLayers, a local kLayers, kMaxLayers, ...) written as the
          literal 6 (or 7, the layers with the unused slot 0) instead of
          derived from another constant, in the core, the bridge and the
          desktop, but the one count that the others derive from.  Also
          printed: those derived from another constant, and, for the other
          capacities that tables of several folders share (the superblock
          boxes, the equations, the control points), the constants named
          after them and written as the literal value of the one that the
          solve holds.  "(asserted)": a static assertion holds the literal
          to the one count.

dead      The functions declared in a header and never called: no word of
          their name anywhere in the C++ sources (core, bridge, console,
          the desktop, the rendering library, the tests, the benchmarks,
          the fuzz targets) but their declarations and definitions; a use
          through a pointer (an entry of the registry), in a macro's body or
          by a test is a call.  "Defined": a definition is in a header, in
          a source or in an object of the build; "declared only": none is.
          Counted by the folder of the header (core, bridge, ...); also
          counted: those that the tests alone call.

The parsing is by pattern, not by a compiler: comments and literals are
taken out first; a declaration or definition is a name after a type and
before a parenthesis; everything else a use.  Constructors, destructors,
operators and functions of a namespace `detail` are left out.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODEL = os.path.join(ROOT, "core", "model")
INCLUDE_ROOTS = [MODEL, os.path.join(ROOT, "core", "services"), os.path.join(ROOT, "bridge", "to_front_end", "include")]
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
SOURCE_TREES = ["core", "bridge", "console", "gui", "sre", "tests", "bench", "fuzz"]
HEADER_TREES = SOURCE_TREES


def rel(path):
  return os.path.relpath(path, ROOT)


def read(path):
  with open(path, encoding="utf-8", errors="replace") as f:
    return f.read()


def sources_under(*trees, suffixes=SOURCE_SUFFIXES):
  found = []
  for tree in trees:
    top = os.path.join(ROOT, tree)
    for folder, dirs, files in os.walk(top):
      dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
      for name in sorted(files):
        if name.endswith(suffixes):
          found.append(os.path.join(folder, name))
  return found


def model_folder(path):
  """The folder of core/model that holds a path, or None."""
  r = os.path.relpath(path, MODEL)
  if r.startswith("..") or os.sep not in r:
    return None
  return r.split(os.sep)[0]


def model_ranks():
  """TAVRO_MODEL_RANKS of tests/layers/CMakeLists.txt: a list of ranks, each a
  list of folders, from the bottom up."""
  text = read(os.path.join(ROOT, "tests", "layers", "CMakeLists.txt"))
  m = re.search(r"set\(TAVRO_MODEL_RANKS\s+(.*?)\)", text, re.S)
  if not m:
    return []
  ranks = [[]]
  for word in m.group(1).split():
    if word == "/":
      ranks.append([])
    else:
      ranks[-1].append(word)
  return ranks


def model_folders():
  return sorted(d for d in os.listdir(MODEL) if os.path.isdir(os.path.join(MODEL, d)))


# ---------------------------------------------------------------------------
# Text without comments and literals
# ---------------------------------------------------------------------------

_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def strip_code(text):
  """The text with comments, string and character literals blanked (line
  breaks kept, so that positions keep their lines) and preprocessor lines
  taken out."""

  def blank(m):
    s = m.group(0)
    if s.startswith("//") or s.startswith("/*"):
      return re.sub(r"[^\n]", " ", s)
    return s[0] + re.sub(r"[^\n]", " ", s[1:-1]) + s[-1] if len(s) >= 2 else s

  text = _TOKEN.sub(blank, text)
  # Preprocessor lines (with their continuations) but the bodies of macros,
  # which may call functions.
  text = re.sub(r"(?m)^[ \t]*#(?!\s*define\b)(?:[^\n]*\\\n)*[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)),
                text)
  text = re.sub(r"(?m)^[ \t]*#\s*define\s+\w+(\([^)]*\))?", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
  return text


# ---------------------------------------------------------------------------
# includes
# ---------------------------------------------------------------------------

def include_graph():
  """{(from_folder, to_folder): [example file, ...]} of the model's folders."""
  edges = collections.defaultdict(list)
  include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
  for path in sources_under("core/model"):
    here = model_folder(path)
    if here is None:
      continue
    for name in include.findall(read(path)):
      reached = None
      beside = os.path.join(os.path.dirname(path), name)
      if os.path.isfile(beside):
        reached = os.path.realpath(beside)
      else:
        for r in INCLUDE_ROOTS:
          if os.path.isfile(os.path.join(r, name)):
            reached = os.path.realpath(os.path.join(r, name))
            break
      if reached is None:
        continue
      there = model_folder(reached)
      if there is None or there == here:
        continue
      edges[(here, there)].append("%s -> %s" % (rel(path), name))
  return edges


def components(nodes, edges):
  """The strongly connected components (Tarjan), each a sorted list; those
  of more than one node first, largest first."""
  succ = collections.defaultdict(set)
  for a, b in edges:
    succ[a].add(b)
  index, low, on, stack, result = {}, {}, set(), [], []
  counter = [0]

  def visit(v):
    # Iterative, so that deep graphs need no recursion limit.
    work = [(v, iter(sorted(succ[v])))]
    index[v] = low[v] = counter[0]
    counter[0] += 1
    stack.append(v)
    on.add(v)
    while work:
      node, it = work[-1]
      advanced = False
      for w in it:
        if w not in index:
          index[w] = low[w] = counter[0]
          counter[0] += 1
          stack.append(w)
          on.add(w)
          work.append((w, iter(sorted(succ[w]))))
          advanced = True
          break
        if w in on:
          low[node] = min(low[node], index[w])
      if advanced:
        continue
      work.pop()
      if work:
        low[work[-1][0]] = min(low[work[-1][0]], low[node])
      if low[node] == index[node]:
        comp = []
        while True:
          w = stack.pop()
          on.discard(w)
          comp.append(w)
          if w == node:
            break
        result.append(sorted(comp))

  for v in sorted(nodes):
    if v not in index:
      visit(v)
  result.sort(key=lambda c: (-len(c), c))
  return result


def report_includes(args):
  edges = include_graph()
  pairs = sorted({tuple(sorted(p)) for p in edges if (p[1], p[0]) in edges})
  print("== includes: mutual include pairs of core/model folders: %d" % len(pairs))
  for a, b in pairs:
    print("   %s <-> %s" % (a, b))
    if args.list:
      for e in edges[(a, b)][:3] + edges[(b, a)][:3]:
        print("       %s" % e)
  comps = [c for c in components(model_folders(), edges) if len(c) > 1]
  print("   include knots (strongly connected components of more than one folder): %d" % len(comps))
  for c in comps:
    print("     %d folders: %s" % (len(c), " ".join(c)))
  upward = []
  ranks = model_ranks()
  rank_of = {f: i for i, r in enumerate(ranks) for f in r}
  for (a, b), files in sorted(edges.items()):
    if a in rank_of and b in rank_of and rank_of[b] > rank_of[a]:
      upward.append((a, b, files))
  print("   includes of a rank above (TAVRO_MODEL_RANKS): %d" % len(upward))
  for a, b, files in upward:
    print("     %s -> %s: %s" % (a, b, files[0]))
  print()


# ---------------------------------------------------------------------------
# links
# ---------------------------------------------------------------------------

def nm_symbols(obj, defined):
  flag = "--defined-only" if defined else "--undefined-only"
  out = subprocess.run(["nm", flag, obj], capture_output=True, text=True).stdout
  syms = set()
  for line in out.splitlines():
    parts = line.split()
    if defined:
      if len(parts) == 3 and re.fullmatch(r"[TDRBVWui]", parts[1]):
        syms.add(parts[2])
    elif parts:
      syms.add(parts[-1])
  return syms


def model_objects(build):
  top = os.path.join(build, "core", "CMakeFiles", "tavro_model.dir", "model")
  found = []
  for folder, _, files in os.walk(top):
    for name in files:
      if name.endswith(".o"):
        found.append(os.path.join(folder, name))
  return sorted(found)


def link_graph(build):
  """{(from_folder, to_folder): set of (object, symbol)}."""
  top = os.path.join(build, "core", "CMakeFiles", "tavro_model.dir", "model")
  defined_by = {}
  undefined = collections.defaultdict(set)
  for obj in model_objects(build):
    folder = os.path.relpath(obj, top).split(os.sep)[0]
    for s in nm_symbols(obj, True):
      defined_by.setdefault(s, folder)
    for s in nm_symbols(obj, False):
      undefined[folder].add((os.path.basename(obj), s))
  edges = collections.defaultdict(set)
  for folder, refs in undefined.items():
    for obj, s in refs:
      there = defined_by.get(s)
      if there is not None and there != folder:
        edges[(folder, there)].add((obj, s))
  return edges


def demangled(lines):
  """The lines with their symbols demangled (c++filt), as they are without it."""
  try:
    out = subprocess.run(["c++filt"], input="\n".join(lines), capture_output=True, text=True).stdout
  except OSError:
    return lines
  result = out.splitlines()
  return result if len(result) == len(lines) else lines


def report_links(args):
  objects = model_objects(args.build)
  print("== links: strongly connected components of the model's folder link graph")
  if not objects:
    print("   no objects under %s: build the model's library first" % args.build)
    print()
    return
  edges = link_graph(args.build)
  folders = model_folders()
  comps = components(folders, edges)
  knots = [c for c in comps if len(c) > 1]
  print("   components: %d (of %d folders); of more than one folder: %d" % (len(comps), len(folders), len(knots)))
  for c in knots:
    print("     %d folders: %s" % (len(c), " ".join(c)))
  ranks = model_ranks()
  rank_of = {f: i for i, r in enumerate(ranks) for f in r}
  # The same graph without the calls into the ranks above the families (the
  # sums over every family and the registry), which tests/layers exempts.
  tops = [f for r in ranks[-2:] for f in r]
  lower = {e: v for e, v in edges.items() if e[1] not in tops}
  knots_below = [c for c in components(folders, lower) if len(c) > 1]
  print("   without the calls into %s: components of more than one folder: %d" % (" and ".join(tops),
                                                                                len(knots_below)))
  for c in knots_below:
    print("     %d folders: %s" % (len(c), " ".join(c)))
  upward = collections.Counter()
  upward_refs = collections.defaultdict(list)
  symbols = collections.defaultdict(set)
  for (a, b), refs in edges.items():
    if a in rank_of and b in rank_of and rank_of[b] > rank_of[a]:
      upward[b] += len(refs)
      symbols[b].update(s for _, s in refs)
      upward_refs[b].extend("%s/%s -> %s: %s" % (a, o, b, s) for o, s in sorted(refs))
  print("   symbol references (object, symbol) into a rank above the caller's: %d" % sum(upward.values()))
  for b, n in sorted(upward.items()):
    print("     into %s: %d (%d symbols)" % (b, n, len(symbols[b])))
    if args.list:
      for r in demangled(upward_refs[b]):
        print("       %s" % r)
  print("   mutual link pairs: %d" % len({tuple(sorted(p)) for p in edges if (p[1], p[0]) in edges}))
  if args.list:
    for a, b in sorted({tuple(sorted(p)) for p in edges if (p[1], p[0]) in edges}):
      print("     %s <-> %s" % (a, b))
  print()


# ---------------------------------------------------------------------------
# family
# ---------------------------------------------------------------------------

def defined_functions_by_folder(build):
  """{folder: set of plain names} of the functions the model's objects
  define (demangled, the last component of the name)."""
  top = os.path.join(build, "core", "CMakeFiles", "tavro_model.dir", "model")
  names = collections.defaultdict(set)
  for obj in model_objects(build):
    folder = os.path.relpath(obj, top).split(os.sep)[0]
    out = subprocess.run(["nm", "-C", "--defined-only", obj], capture_output=True, text=True).stdout
    for line in out.splitlines():
      parts = line.split(None, 2)
      if len(parts) == 3 and parts[1] in "TtWDdRrBb":
        n = plain_name(parts[2])
        if n:
          names[folder].add(n)
  return names


def plain_name(demangled):
  """The unqualified name of a demangled symbol, or None."""
  s = re.sub(r"\[abi:\w+\]", "", demangled)
  depth, cut = 0, len(s)
  for i, ch in enumerate(s):
    if ch in "<(":
      if depth == 0 and ch == "(":
        cut = i
        break
      depth += 1 if ch == "<" else 0
    elif ch == ">":
      depth -= 1
  s = s[:cut]
  s = re.sub(r"<[^<>]*>", "", s)
  s = re.sub(r"<[^<>]*>", "", s)
  m = re.search(r"([A-Za-z_]\w*)\s*$", s)
  if not m or "lambda" in s or "operator" in s:
    return None
  return m.group(1)


def registry_entries():
  """{entry name: set of words} of the registry's `const Family kX = {...};`."""
  path = os.path.join(MODEL, "registry", "family_registry.cpp")
  if not os.path.exists(path):
    return {}
  text = strip_code(read(path))
  entries = {}
  for m in re.finditer(r"\bconst\s+Family\s+(k\w+)\s*=\s*\{", text):
    depth, i = 1, m.end()
    while i < len(text) and depth:
      depth += {"{": 1, "}": -1}.get(text[i], 0)
      i += 1
    entries[m.group(1)] = set(re.findall(r"[A-Za-z_]\w*", text[m.end():i]))
  return entries


def report_family(args):
  ranks = model_ranks()
  print("== family: the files outside its folder that a new family touches")
  if len(ranks) < 3:
    print("   no ranks in tests/layers/CMakeLists.txt")
    print()
    return
  # The element families' rank: the rank beneath the sums over every family
  # and the registry, the two top ranks.
  families = ranks[-3]
  objects = model_objects(args.build)
  if not objects:
    print("   no objects under %s: build the model's library first" % args.build)
    print()
    return
  defined = defined_functions_by_folder(args.build)
  owner_of_entry = {}
  for entry, words in registry_entries().items():
    score = collections.Counter()
    for f in model_folders():
      score[f] = len(words & defined.get(f, set()))
    best, n = score.most_common(1)[0]
    if n:
      owner_of_entry[entry] = best
  # The stems of a family's entries (kWellFamily: Well), and the codes that
  # the framework declares for it by them (kEqWell, kLayoutWells).
  stems = collections.defaultdict(set)
  for entry, owner in owner_of_entry.items():
    m = re.fullmatch(r"k(\w+)Family", entry)
    if m:
      stems[owner].add(m.group(1))
  codes = {fam: {"k%s%s%s" % (kind, stem, plural) for stem in stems[fam] for kind in ("Eq", "Layout")
                 for plural in ("", "s")} for fam in families}
  scope = sources_under("core") + [os.path.join(ROOT, "tests", "layers", "CMakeLists.txt")]
  desktop = sources_under("bridge", "gui")
  names = collections.defaultdict(set)  # file -> families it names
  command_set = os.path.join(ROOT, "core", "dispatch", "command", "command_set.cpp")
  for path in scope + desktop:
    raw = read(path)
    text = raw if path.endswith("CMakeLists.txt") else strip_code(raw)
    incs = re.findall(r'^\s*#\s*include\s+"([^"/]+)/', raw, re.M)
    words = set(re.findall(r"[A-Za-z_]\w*", text))
    for fam in families:
      if model_folder(path) == fam:
        continue
      hit = fam in incs
      hit = hit or any(e in words for e, o in owner_of_entry.items() if o == fam)
      hit = hit or bool(codes[fam] & words)
      if path.endswith("CMakeLists.txt"):
        m = re.search(r"set\(TAVRO_MODEL_RANKS\s+(.*?)\)", raw, re.S)
        hit = bool(m and fam in m.group(1).split())
      if hit:
        names[path].add(fam)
  half = (len(families) + 1) // 2
  docs = os.path.join(ROOT, "docs", "commands.md")
  trace = os.path.join(ROOT, "core", "results", "trace") + os.sep
  per_family = {}
  for fam in families:
    reg, own, uses, beside = [], [], [], []
    own_names = tuple(stem.lower() for stem in stems[fam])
    for path in scope:
      base = os.path.basename(path)
      if (path.startswith(os.path.join(ROOT, "core") + os.sep) and not path.startswith(MODEL + os.sep) and
          not path.startswith(trace) and
          any(base.startswith(n) and base[len(n):len(n) + 1] in ("_", ".") for n in own_names)):
        own.append(path)
    for path, fams in sorted(names.items()):
      if fam not in fams or path in own:
        continue
      if path in desktop or path.startswith(trace):
        beside.append(path)
      elif len(fams) >= half:
        reg.append(path)
      else:
        uses.append(path)
    if command_set in reg:
      reg.append(docs)
    per_family[fam] = (reg, own, uses, beside)
  registered = sorted({p for f in families for p in per_family[f][0]}, key=rel)
  least_own = min(len(per_family[f][1]) for f in families)
  print("   a new family touches %d files outside its folder: the %d where the families are registered and"
        % (len(registered) + least_own, len(registered)))
  print("   the %d of its own that every family has (its CHECK routines); each family today:" % least_own)
  for fam in families:
    r, o, u, b = per_family[fam]
    print("     %-10s %2d registered + %d own = %2d   (uses by other families: %d; tracer, bridge and desktop: %d)"
          % (fam, len(r), len(o), len(r) + len(o), len(u), len(b)))
  print("   where the families are registered (the families of the rank that each names):")
  for p in registered:
    fams = [f for f in families if p in per_family[f][0]]
    print("     %-44s %s" % (rel(p), "all" if len(fams) == len(families) else " ".join(fams)))
  if args.list:
    for fam in families:
      r, o, u, b = per_family[fam]
      print("   %s:" % fam)
      for label, files in (("own", o), ("used by", u), ("beside", b)):
        for p in files:
          print("     %-8s %s" % (label, rel(p)))
  print()


# ---------------------------------------------------------------------------
# layers
# ---------------------------------------------------------------------------

def report_layers(args):
  literal, derived = [], []
  constant = re.compile(
      r"\bconstexpr\s+(?:int|std::size_t|size_t|int32_t)\s+(k\w*(?:Layer|Boundar|Separation)\w*|kNL|kL)\s*=\s*([^;]+);")
  asserted = re.compile(r"static_assert\s*\(\s*(k\w*(?:Layer|Boundar|Separation)\w*)\s*(==|<=)\s*(k\w+)")
  held = set()
  for path in sources_under("core", "bridge", "gui", "console"):
    text = strip_code(read(path))
    for m in asserted.finditer(text):
      held.add(m.group(1))
  for path in sources_under("core", "bridge", "gui", "console"):
    text = strip_code(read(path))
    for m in constant.finditer(text):
      name, value = m.group(1), m.group(2).strip()
      line = text.count("\n", 0, m.start()) + 1
      where = "%s:%d %s = %s" % (rel(path), line, name, value)
      if re.fullmatch(r"[67]", value) or (re.search(r"Boundar|Separation", name) and value == "5"):
        literal.append((where, name in held))
      else:
        derived.append(where)
  # The one count itself is the literal every other derives from.
  one = [(w, h) for w, h in literal if re.search(r" (kModelMaxLayers|kAquiferMaxLayers) = ", w)][:1]
  boundaries = [(w, h) for w, h in literal if re.search(r"Boundar|Separation", w)]
  others = [(w, h) for w, h in literal if (w, h) not in one and (w, h) not in boundaries]
  bare = [w for w, h in others if not h]
  print("== layers: literal layer counts besides the one count: %d (%d without a static assertion against it)"
        % (len(others), len(bare)))
  for w, h in one:
    print("     %s   (the one count)" % w)
  for w, h in others:
    print("     %s%s" % (w, "   (asserted)" if h else ""))
  print("   literal counts of the separating boundaries (the layers less one): %d" % len(boundaries))
  for w, h in boundaries:
    print("     %s%s" % (w, "   (asserted)" if h else ""))
  print("   layer constants derived from another constant: %d" % len(derived))
  if args.list:
    for w in derived:
      print("     %s" % w)
  # The other capacities that tables of several folders share: constants
  # named as the one is (boxes, equations or unknowns, rows or control
  # points) written as its literal value (or one more, with slot 0) instead
  # of derived from it.
  values = {}
  for path in sources_under("core"):
    for m in re.finditer(r"\bconstexpr\s+int\s+(k\w+)\s*=\s*(\d+)\s*;", strip_code(read(path))):
      values.setdefault(m.group(1), int(m.group(2)))
  for what, ones, names in SHARED_CAPACITIES:
    present = [o for o in ones if o in values]
    if not present:
      continue
    one = present[0]
    literal_values = {str(values[one]), str(values[one] + 1)}
    copies = []
    for path in sources_under("core", "bridge", "gui"):
      text = strip_code(read(path))
      for m in re.finditer(r"\bconstexpr\s+(?:int|std::size_t)\s+(k\w+)\s*=\s*(\d+)\s*;", text):
        if m.group(1) not in ones and re.fullmatch(names, m.group(1)) and m.group(2) in literal_values:
          asserted = re.search(r"static_assert\s*\(\s*%s\b[^;]*\b%s\b" % (m.group(1), one),
                               "\n".join(strip_code(read(q)) for q in sources_under("core", "bridge", "gui")
                                         if m.group(1) in read(q)))
          copies.append("%s:%d %s = %s%s" % (rel(path), text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2),
                                            "   (asserted)" if asserted else ""))
    print("   literal copies of %s (%s = %d): %d" % (what, one, values[one], len(copies)))
    for c in copies:
      print("     %s" % c)
  print()


# What is shared, the constants that hold it (the first found is the one
# count), and the names of the constants that stand for it.
SHARED_CAPACITIES = [
    ("the superblock boxes", ["kModelMaxSuperblockBoxes", "kSblockMaxBoxes"], r"k\w*Boxes"),
    ("the equations", ["kMaxEquations"], r"k\w*(Equations|Unknowns)\w*"),
    ("the control points", ["kSolveCapacity"], r"k\w*(Rows|ControlPoints|Cp)\w*"),
]


# ---------------------------------------------------------------------------
# dead
# ---------------------------------------------------------------------------

KEYWORDS = set("""
alignas alignof and asm auto bitand bitor break case catch class compl concept const consteval constexpr constinit
const_cast continue co_await co_return co_yield decltype default delete do dynamic_cast else enum explicit export
extern false for friend goto if inline mutable namespace new noexcept not or private protected public register
reinterpret_cast requires return sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union using virtual void volatile while xor defined
""".split())

_WORD = re.compile(r"[A-Za-z_]\w*")


def previous_token(text, i):
  """The token that ends before position i (skipping blanks)."""
  j = i - 1
  while j >= 0 and text[j] in " \t\r\n":
    j -= 1
  if j < 0:
    return ""
  if text[j].isalnum() or text[j] == "_":
    k = j
    while k >= 0 and (text[k].isalnum() or text[k] == "_"):
      k -= 1
    return text[k + 1:j + 1]
  if text[j] == ":" and j > 0 and text[j - 1] == ":":
    return "::"
  if text[j] == ">" and j > 0 and text[j - 1] == "-":
    return "->"
  return text[j]


def matching_paren(text, i):
  depth = 0
  for j in range(i, len(text)):
    if text[j] == "(":
      depth += 1
    elif text[j] == ")":
      depth -= 1
      if depth == 0:
        return j
  return len(text) - 1


def classify(text, start, end):
  """'decl', 'def' or 'use' for the word at text[start:end]."""
  k = end
  while k < len(text) and text[k] in " \t\r\n":
    k += 1
  if k >= len(text) or text[k] != "(":
    return "use"
  before = previous_token(text, start)
  qualified = False
  s = start
  while before == "::":
    # Class::name or ns::name: judged by what stands before the qualifier.
    j = s - 1
    while text[j] in " \t\r\n":
      j -= 1
    j -= 2
    while j >= 0 and text[j] in " \t\r\n":
      j -= 1
    while j >= 0 and (text[j].isalnum() or text[j] == "_"):
      j -= 1
    s = j + 1
    before = previous_token(text, s)
    qualified = True
  typeish = (before and (before[0].isalpha() or before[0] == "_") and before not in KEYWORDS) or before in (
      "*", "&", ">", "const", "auto", "void", "inline", "static", "constexpr", "extern", "unsigned", "signed")
  if before in ("return", "else", "case", "throw", "new", "delete", "co_return", "do", "sizeof"):
    typeish = False
  if before in ("*", "&", ">") and typeish:
    # `Type* name(` or `a * name(`: an operator when what stands before its
    # left operand opens or continues an expression.
    j = s - 1
    while j >= 0 and text[j] in " \t\r\n":
      j -= 1
    if before == ">" and text[j - 1] in " \t":
      return "use"
    j -= 1
    while j >= 0 and text[j] in "&*":
      j -= 1
    while j >= 0 and text[j] in " \t\r\n":
      j -= 1
    k = j
    while k >= 0 and (text[k].isalnum() or text[k] in "_:.") or (k >= 0 and text[k] in ")]"):
      if text[k] in ")]":
        break
      k -= 1
    if k >= 0 and text[k] in ")]":
      return "use"
    t2 = previous_token(text, k + 1)
    if t2 in ("return", "=", "(", ",", "+", "-", "*", "/", "?", "<", "|", "!", "%", "^", "[", "case", "->", "."):
      return "use"
  if before in ("void", "auto", "const", "inline", "static", "constexpr", "extern"):
    typeish = True
  if not typeish:
    return "use"
  close = matching_paren(text, k)
  m = re.match(r"\s*(?:const\b\s*|noexcept\b\s*(?:\([^)]*\))?\s*|override\b\s*|final\b\s*|&&?\s*|->\s*[\w:<>,\s\*&]+?)*([;{=:])",
               text[close + 1:close + 400])
  if not m:
    return "use"
  if m.group(1) == "{" or m.group(1) == ":":
    return "def"
  if m.group(1) == "=":
    tail = text[close + 1 + m.end():close + 1 + m.end() + 12]
    return "decl" if re.match(r"\s*(0|default|delete)\b", tail) else "use"
  return "decl"


def header_declarations():
  """[(name, header, line, kind)] of the function names that the headers of
  core/ and bridge/ declare or define, skipping inline bodies."""
  result = []
  for path in sources_under(*HEADER_TREES, suffixes=(".h", ".hpp")):
    text = strip_code(read(path))
    classes = set(re.findall(r"\b(?:struct|class|union)\s+([A-Za-z_]\w*)", text))
    i = 0
    n = len(text)
    body_end = -1
    for m in _WORD.finditer(text):
      if m.start() < body_end:
        continue
      name = m.group(0)
      if name in KEYWORDS or name in classes or name.startswith("operator"):
        continue
      kind = classify(text, m.start(), m.end())
      if kind == "use":
        continue
      if previous_token(text, m.start()) == "~":
        continue
      line = text.count("\n", 0, m.start()) + 1
      result.append((name, path, line, kind))
      if kind == "def":
        # Skip the inline body.
        k = text.find("{", matching_paren(text, text.find("(", m.end())))
        depth = 0
        for j in range(k, n):
          if text[j] == "{":
            depth += 1
          elif text[j] == "}":
            depth -= 1
            if depth == 0:
              body_end = j
              break
  return result


def all_defined_plain_names(build):
  names = set()
  for folder, _, files in os.walk(build):
    for f in files:
      if not f.endswith(".o"):
        continue
      out = subprocess.run(["nm", "-C", "--defined-only", os.path.join(folder, f)], capture_output=True,
                           text=True).stdout
      for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "TtWw":
          n = plain_name(parts[2])
          if n:
            names.add(n)
  return names


def report_dead(args):
  decls = header_declarations()
  wanted = {d[0] for d in decls}
  occurrences = collections.defaultdict(list)  # name -> [(path, kind)]
  for path in sources_under(*SOURCE_TREES):
    text = strip_code(read(path))
    for m in _WORD.finditer(text):
      w = m.group(0)
      if w in wanted:
        occurrences[w].append((path, classify(text, m.start(), m.end())))
  defined_in_objects = all_defined_plain_names(args.build) if os.path.isdir(args.build) else set()
  first_decl = {}
  for name, path, line, kind in decls:
    first_decl.setdefault(name, (path, line, kind))
  dead, declared_only, tests_only = [], [], []
  tests = os.path.join(ROOT, "tests") + os.sep
  for name, (path, line, kind) in sorted(first_decl.items(), key=lambda x: (rel(x[1][0]), x[1][1])):
    occ = occurrences.get(name, [])
    uses = [p for p, k in occ if k == "use"]
    defs = [p for p, k in occ if k == "def"]
    if re.search(r"(^|/)detail(/|$)", rel(path)):
      continue
    if not uses:
      if defs or name in defined_in_objects:
        dead.append((name, path, line))
      else:
        declared_only.append((name, path, line))
    elif all(p.startswith(tests) for p in uses) and not path.startswith(tests):
      tests_only.append((name, path, line, sorted({rel(p) for p in uses})))
  def area(path):
    return rel(path).split(os.sep)[0]

  areas = [a for a in HEADER_TREES if any(area(d[1]) == a for d in dead + declared_only + tests_only)]
  print("== dead: functions declared in a header and never called, not even by a test")
  print("   %-8s %9s %9s %9s" % ("", "defined", "declared", "by tests"))
  print("   %-8s %9s %9s %9s" % ("", "(dead)", "only", "alone"))
  for a in areas:
    print("   %-8s %9d %9d %9d" % (a, sum(area(d[1]) == a for d in dead), sum(area(d[1]) == a for d in declared_only),
                                  sum(area(d[1]) == a for d in tests_only)))
  print("   %-8s %9d %9d %9d" % ("all", len(dead), len(declared_only), len(tests_only)))
  if args.list:
    by_file = collections.defaultdict(list)
    for name, path, line in dead:
      by_file[rel(path)].append(name)
    print("   never called, by header:")
    for f in sorted(by_file):
      print("     %s: %s" % (f, ", ".join(by_file[f])))
    print("   declared only:")
    for name, path, line in declared_only:
      print("     %s:%d %s" % (rel(path), line, name))
    print("   called by the tests alone:")
    for name, path, line, users in tests_only:
      print("     %s:%d %s  (%s)" % (rel(path), line, name, ", ".join(users)))
  print()


SECTIONS = {"includes": report_includes, "links": report_links, "family": report_family, "layers": report_layers,
            "dead": report_dead}


def main():
  p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
  p.add_argument("--build", default=os.path.join(ROOT, "build"))
  p.add_argument("--list", action="store_true")
  p.add_argument("--only", default=",".join(SECTIONS))
  args = p.parse_args()
  args.build = os.path.abspath(args.build)
  for s in args.only.split(","):
    if s not in SECTIONS:
      p.error("unknown section %s (%s)" % (s, ", ".join(SECTIONS)))
  for s in args.only.split(","):
    SECTIONS[s](args)
  return 0


if __name__ == "__main__":
  sys.exit(main())
