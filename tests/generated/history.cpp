// The history's operations, the random model and history of a seed, and
// the probes of the invariants.
#include <algorithm>
#include <cmath>
#include <map>

#include "blocks.h"
#include "history.h"

namespace modelgen {

namespace {

Element* find(Model& m, int id) {
  for (Element& e : m.elements)
    if (e.id == id) return &e;
  return nullptr;
}

// New polygon keys for the elements of the families that a module reset
// empties: the store keeps the polygons of the earlier keys.
void renew_keys(Model& m, const std::vector<Kind>& kinds) {
  for (Element& e : m.elements)
    if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end() && !e.key.empty())
      e.key = "K" + std::to_string(e.id) + "V" + std::to_string(++m.polygon_version);
}

// The module's reset answered yes and its families entered again (the
// lines `between` after the reset, before the entries).
void reset_and_enter(Model& m, Kind kind, std::vector<std::string>& out, const std::vector<std::string>& between = {}) {
  const std::vector<Kind> kinds = module_families(kind);
  const std::string word = module_word(kind);
  out.push_back(word);
  // The Bessel wells of the manual level are its own: the module's reset
  // empties the warels only.
  if (word == "WARE") out.insert(out.end(), {"MANU", "RESE", "YES", "RETU"});
  out.push_back("RESE");
  out.push_back("YES");
  out.push_back("RETU");
  out.insert(out.end(), between.begin(), between.end());
  if (word == "GIVE") given_lines(m, out);
  // The aquifer's reset empties the zones and sets every layer's data to
  // its start values.
  if (word == "AQUI") aquifer_lines(m, out);
  if (word == "LINE") m.ls_far_reset = true;
  // The module's settings, which its reset took back.
  settings_lines(m, word, out);
  renew_keys(m, kinds);
  if (m.whole) {
    module_lines(m, kind, out);
  } else {
    for (Kind k : kinds) family_lines(m, k, out);
  }
  out.push_back("LAYE 1");
}

// The main menu's word of a family's module (measured heads are entered in
// the aquifer's).
std::string command_word(Kind kind) {
  const std::string w = module_word(kind);
  return w == "MHEA" ? "AQUI" : w;
}

// The position of a head-specified line-sink in its layer's list.
int head_position(const Model& m, int id, int layer) {
  int n = 0;
  for (const Element& e : m.elements)
    if (e.kind == Kind::ls_head && e.layer == layer) {
      ++n;
      if (e.id == id) return n;
    }
  return 0;
}

void probe_block(const Model& m, const std::vector<Probe>& probes, std::vector<std::string>& out) {
  out.push_back("CHEC");
  for (const Probe& p : probes) {
    out.push_back("LAYE " + std::to_string(p.layer));
    out.push_back("HEAD " + xy(m, p.p));
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
}

// The doublet module's settings given so far that fix the order and
// control points of the doublets entered after them.
std::vector<std::string> doublet_entry_settings(const Model& m) {
  std::vector<std::string> lines;
  const auto it = m.settings.find("DOUB");
  if (it == m.settings.end()) return lines;
  for (const std::string& l : it->second)
    if (l.rfind("ORDE ", 0) == 0 || l.rfind("OVER ", 0) == 0 || l.rfind("CONT ", 0) == 0) lines.push_back(l);
  return lines;
}

// The zones' doublets are made again when a zone or their order changes:
// the doublet module is reset first, which takes the manual doublets and
// its tolerance and far distance with it.
void zones_rebuilt(Model& m) {
  m.elements.erase(std::remove_if(m.elements.begin(), m.elements.end(),
                                  [](const Element& e) { return e.kind == Kind::doublet_manual; }),
                   m.elements.end());
  m.settings.erase("DOUB");
}

bool touches_zones(const Model& m, Kind kind) {
  return m.whole && (kind == Kind::zone);
}

// The solve of a model whose control points coincide: two head wells at
// one place with different heads.  The solve is refused; every result
// after it is refused; the wells go again with a reset of the well module.
// (A head that no single-precision table holds the strength of, 3e38, was
// the other way to a refused solve (op.c 1); the commands refuse such a
// number at entry now, and those histories take the coinciding wells.)
void refused_solve_lines(Model& m, const Op& op, std::vector<std::string>& out) {
  const Pt p = op.element.pts[0];
  out.push_back("WELL");
  out.push_back("LAYE 1");
  out.push_back("HEAD");
  out.push_back(xy(m, p) + " " + fmt_num(m.ref_head[0] + 1) + " 0.2");
  out.push_back(xy(m, p) + " " + fmt_num(m.ref_head[0] + 2) + " 0.2");
  out.push_back("RETU");
  out.push_back("SOLV");
}

// The elements that hold their polygons: vertical area elements, and the
// approximate well-area elements of a system of boundaries (a well-area
// well given no boundary enters no element; the exact ones are Bessel
// wells, which hold their boundary's corners, not the polygon).
bool holds_polygon(const Element& e) {
  const Kind k = e.kind;
  return k == Kind::varel_given || k == Kind::varel_resist || k == Kind::varel_leaky || k == Kind::varel_estimation ||
         k == Kind::varel_mres || k == Kind::varel_storage || (k == Kind::warel_layers && e.sub == 0);
}

// POLYGON RESET answered yes.  While vertical area elements or well-area
// elements stand on the polygons it is refused with its reason and the
// polygons stay; else the store empties with the zones, the measured-head
// groups and the aquitard zones over its polygons, which `again` enters
// anew.  A model of manual doublets or doublet settings is left out: the
// zone doublets made anew would take them.
void polygon_reset_lines(Model& m, bool again, std::vector<std::string>& out) {
  bool standing = false, doublets = m.settings.count("DOUB") > 0;
  for (const Element& e : m.elements) {
    standing = standing || holds_polygon(e);
    doublets = doublets || e.kind == Kind::doublet_manual;
  }
  if (standing) {
    out = {"POLY", "; refused with its reason", "RESE", "YES", "; end refused", "RETU", "LAYE 1"};
    return;
  }
  if (doublets) return;
  out = {"POLY", "RESE", "YES", "RETU", "LAYE 1"};
  const std::vector<Kind> kinds = {Kind::zone, Kind::mhead_group, Kind::aquitard_point};
  std::vector<Element> gone;
  for (const Element& e : m.elements)
    if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) gone.push_back(e);
  m.elements.erase(std::remove_if(m.elements.begin(), m.elements.end(),
                                  [&](const Element& e) {
                                    return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
                                  }),
                   m.elements.end());
  if (!again) return;
  for (Kind k : kinds) {
    Model one = m;
    one.elements.clear();
    for (Element e : gone)
      if (e.kind == k) {
        e.key = "K" + std::to_string(e.id) + "V" + std::to_string(++m.polygon_version);
        one.elements.push_back(e);
      }
    if (one.elements.empty()) continue;
    family_lines(one, k, out);
    out.push_back("LAYE 1");
    m.elements.insert(m.elements.end(), one.elements.begin(), one.elements.end());
  }
}

// A model of `layers` layers and one well, solved, in place of the model:
// its layers' tops at 10, -5, -20, heads 5 m above them.
void other_model_lines(const Model& m, int layers, std::vector<std::string>& out) {
  out.push_back("AQUI");
  for (int l = 1; l <= layers; ++l)
    out.insert(out.end(), {"LAYE " + std::to_string(l), "PERM 7", "THIC 10", "BASE " + fmt_num(-15.0 * (l - 1))});
  out.insert(out.end(), {"LAYE 1", "RETU", "REFE"});
  for (int l = 1; l <= layers; ++l) {
    out.push_back("LAYE " + std::to_string(l));
    out.push_back(xy(m, Pt{-2.5 * m.extent, 0.0}) + " " + fmt_num(15.0 - 15.0 * (l - 1)));
  }
  out.insert(out.end(), {"LAYE 1", "RETU", "WELL", "LAYE 1", "GIVE", xy(m, Pt{100.0, 50.0}) + " 300 0.2", "RETU", "SOLV"});
}

// A setting of the well-area elements that changes no result: the
// overspecification, read at the next set-up (the settings that start one,
// R0, POWE, TERM and FTER, make the elements anew), and the far-field
// radius, which the field reads at once, while no approximate element
// stands (an exact one is a Bessel well of its own far radius).
bool warel_setting_changes_none(const Model& m, const std::string& line) {
  if (line.rfind("OVER ", 0) == 0) return true;
  if (line.rfind("FAR ", 0) != 0) return false;
  return std::none_of(m.elements.begin(), m.elements.end(), [](const Element& e) {
    return e.kind == Kind::warel || (e.kind == Kind::warel_layers && e.sub != 1);
  });
}

// A setting of the double-root elements that changes no result: the
// radius maps every element standing onto its circle and the tolerance
// places their control points, so that with none standing, or typed as
// they are, they change nothing.
bool droot_setting_changes_none(const Model& m, const std::string& line) {
  const bool radius = line.rfind("RAD ", 0) == 0, tolerance = line.rfind("TOL ", 0) == 0;
  if (!radius && !tolerance) return false;
  if (std::none_of(m.elements.begin(), m.elements.end(), [](const Element& e) { return is_droot_kind(e.kind); }))
    return true;
  const double held = radius ? setting_value(m, "DROO", "RAD", 2.0) : setting_value(m, "DROO", "TOL", 0.001);
  return static_cast<float>(std::atof(line.c_str() + 4)) == static_cast<float>(held);
}

// Whether a step that changes the model gives the superblocks' built
// expansions up (element input, moves, edits and resets, the layers and
// zones, the reference points, the set-up settings of the double-root
// elements, doublets, varels and well-area elements): the given flow, the
// model time, the zone constants' switch, the porosity, the density
// settings and the far factors keep them, and so do the superblocks'
// own lines, a solve and a READ (which give the file's).
bool gives_up_expansions(const Op& op) {
  switch (op.type) {
    case Op::solve:
    case Op::read:
    case Op::superblock:
    case Op::superblock_refused:
    case Op::uniform:
    case Op::time: return false;
    case Op::setting:
      if (op.module == "AQUI")
        return op.lines.empty() || (op.lines[0].rfind("SOLV", 0) != 0 && op.lines.back().rfind("PORO", 0) != 0);
      if (op.module == "VDEN") return false;
      return op.lines.empty() || op.lines[0].rfind("SBFA ", 0) != 0;
    default: return true;
  }
}

// The lines of a curvilinear string's entry in the CURVILINEAR module
// (from its STRI line to its RETURN), between the marks of lines the core
// refuses with its reason.
void mark_refused_string(const Element& e, std::vector<std::string>& out) {
  const auto from = std::find(out.begin(), out.end(), "STRI " + curvi_key(e));
  const auto to = std::find(from, out.end(), "RETURN");
  if (to == out.end()) return;
  const auto first = from - out.begin(), last = to - out.begin();
  out.insert(out.begin() + last + 1, "; end refused");
  out.insert(out.begin() + first, "; refused");
}

}  // namespace

History replay(const Model& initial, const std::vector<Op>& ops) {
  History h;
  Model m = initial;
  {
    Step s;
    s.what = "the first model";
    s.lines = model_lines(m);
    for (const std::string& l : s.lines) m.core_origin.take(l);
    h.steps.push_back(s);
  }
  std::map<int, Model> saved;
  std::map<int, char> save_choice;
  // Whether a grid was computed so far (SAVE G and B need one), and the
  // model changed since.
  bool grid_made = false, grid_stale = false;
  // Whether the model changed since the grid was made in what a grid
  // holds: the porosity enters no grid's values (the grid is stale for
  // the drawing of the blocks, not for its warning).
  bool grid_changed = false;
  // The step that made it changed (the failure names it).
  std::string grid_changed_by;
  // The quantity of the grid made last: measured heads change a grid of
  // measured heads (MHEA) and of their difference from the heads (ERHE)
  // alone.
  std::string grid_kind = "HEAD";
  // Whether the superblocks' expansions were built (a solve, BOXS or the
  // module's SOLV with the boxes on, a solution file read with them): until
  // then the boxes' window, columns and terms change no result.
  bool boxes_built = false;
  // The SUPERBLOCK module's OFF mark (superblock below).
  bool sb_off_mark = false;
  // Whether the last solve was refused (no grid can be made until the next
  // solve), and so for the model of each solution file.
  bool aborted = false;
  std::map<int, bool> saved_aborted;
  bool harmless = false, solved_since = false;
  // Whether the solution held comes from an iteration as tight as the
  // final solve of a nonlinear model (Step::loose), and so for the
  // solution of each file.
  bool tight = true;
  std::map<int, bool> saved_tight;
  for (const Op& op : ops) {
    Step s;
    std::vector<std::string>& out = s.lines;
    // Whether the lines, though not refused as a whole, change no result:
    // a string the core refuses at entry, a superblock far factor (read at
    // the next build of the expansions), the density settings while no
    // density point stands.
    bool changes_none = false;
    switch (op.type) {
      case Op::add: {
        s.what = "add e" + std::to_string(op.element.id);
        Model one = m;
        one.elements = {op.element};
        // A river's line-sinks, entered with it.
        one.elements.insert(one.elements.end(), op.group.begin(), op.group.end());
        Element& e = one.elements[0];
        if (!e.key.empty()) e.key = "K" + std::to_string(e.id) + "V" + std::to_string(++m.polygon_version);
        family_lines(one, e.kind, out);
        out.push_back("LAYE 1");
        // The model holds the degree of freedom the core holds.
        e.typed_dof = 0;
        // A doublet takes the order and control points in force at its
        // entry: the final model enters it after the same settings.
        if (e.kind == Kind::doublet_manual) e.pre = doublet_entry_settings(m);
        // A string the core refuses at entry stands in no model: its
        // geometry is typed, its entry is refused with its reason (the
        // core's answer, which invariant 0 holds it to), and the model
        // holds what the core took, so that no probe, invariant or later
        // entry counts it.
        if (curvi_refused_at_entry(e)) {
          mark_refused_string(e, out);
          m.loose_strings.push_back(e);
          changes_none = true;
          break;
        }
        changes_none = e.kind == Kind::mhead_group && grid_kind != "MHEA" && grid_kind != "ERHE";
        m.elements.push_back(e);
        m.elements.insert(m.elements.end(), op.group.begin(), op.group.end());
        if (touches_zones(m, e.kind)) zones_rebuilt(m);
        break;
      }
      case Op::move:
      case Op::edit: {
        Element* e = find(m, op.id);
        if (!e) break;
        if (!op.group.empty()) {
          // The line-sinks at a node of a river, each edited alone.
          std::vector<std::string> lines = {"LINE"};
          for (const Element& x : op.group) {
            Element* g = find(m, x.id);
            if (!g || g->kind != Kind::ls_head) continue;
            g->pts = x.pts;
            g->values = x.values;
            lines.push_back("LAYE " + std::to_string(g->layer));
            lines.push_back("FCHA " + std::to_string(head_position(m, g->id, g->layer)));
            lines.push_back(xy(m, g->pts[0]) + " " + xy(m, g->pts[1]) + " " + fmt_num(g->values[0]));
          }
          if (lines.size() == 1) break;
          s.what = "edit of a river's node at e" + std::to_string(op.id);
          out = lines;
          out.push_back("RETU");
          out.push_back("LAYE 1");
          break;
        }
        s.what = (op.type == Op::move ? "move e" : "edit e") + std::to_string(op.id);
        if (op.type == Op::move)
          e->pts = op.element.pts;
        else
          e->values = op.element.values;
        if (e->kind == Kind::ls_head) {
          out.push_back("LINE");
          out.push_back("LAYE " + std::to_string(e->layer));
          out.push_back("FCHA " + std::to_string(head_position(m, e->id, e->layer)));
          out.push_back(xy(m, e->pts[0]) + " " + xy(m, e->pts[1]) + " " + fmt_num(e->values[0]));
          out.push_back("RETU");
          out.push_back("LAYE 1");
        } else {
          // A zone's PERM (X,Y,K) adds an entry to the newest zone, not to
          // the zone at (X,Y): a zone is edited by the aquifer's reset and
          // its zones entered again, as every other family.
          const Kind kind = e->kind;
          reset_and_enter(m, kind, out);
          if (touches_zones(m, kind)) zones_rebuilt(m);
        }
        break;
      }
      case Op::remove: {
        Element* e = find(m, op.id);
        if (!e) break;
        s.what = "delete e" + std::to_string(op.id);
        const Kind kind = e->kind;
        m.elements.erase(m.elements.begin() + (e - m.elements.data()));
        reset_and_enter(m, kind, out);
        if (touches_zones(m, kind)) zones_rebuilt(m);
        break;
      }
      case Op::reset_no:
        s.what = "reset answered no";
        out = {command_word(op.kind), "RESE", "NO", "RETU"};
        break;
      case Op::aquifer_setting: {
        s.what = "aquifer setting";
        // The zones' doublets are made again when the order or the
        // overspecification changes (from 6 and 4 at the start): the same
        // value given again leaves them, and the manual doublets, as they
        // are.
        const int before = op.number == 0 ? (m.aquifer_order > 0 ? m.aquifer_order : 6)
                                          : (m.aquifer_overspec > 0 ? m.aquifer_overspec : 4);
        if (op.number == 0) m.aquifer_order = static_cast<int>(op.a);
        else m.aquifer_overspec = static_cast<int>(op.a);
        out = {"AQUI", (op.number == 0 ? "ORDE " : "OVER ") + std::to_string(static_cast<int>(op.a)), "RETU"};
        if (m.whole && static_cast<int>(op.a) != before) zones_rebuilt(m);
        // Without a zone there are no zone doublets to make anew, and the
        // value in force given again makes none (seed 71001525: ORDE 6
        // typed while the order was the start's 6, after the
        // overspecification changed, leaves a grid made before current).
        changes_none =
            static_cast<int>(op.a) == before ||
            std::none_of(m.elements.begin(), m.elements.end(), [](const Element& e) { return e.kind == Kind::zone; });
        break;
      }
      case Op::superblock:
      case Op::superblock_refused: {
        // BWIN and XBOX lay the boxes out anew and switch them on at RETU,
        // unless the module's OFF mark stands: OFF sets it (and switches
        // them off), ON alone clears it, and it stays from one visit to
        // the next, a setting of the session.  Lines refused (a number of
        // boxes of 0, a SOLVE without a grid) leave the model as it was:
        // the model keeps the others.
        const std::vector<std::string>& kept = op.type == Op::superblock ? op.lines : op.kept;
        for (const std::string& line : op.lines) {
          if (line == "ON") sb_off_mark = false;
          if (line == "OFF") sb_off_mark = true;
        }
        for (const std::string& line : kept)
          if (line.rfind("TERM ", 0) == 0) m.sb_terms = std::atoi(line.c_str() + 5);
        if (!kept.empty() || sb_off_mark) m.sb_on = !sb_off_mark;
        m.sb_lines.insert(m.sb_lines.end(), kept.begin(), kept.end());
        s.what = op.type == Op::superblock ? "setting" : "superblock lines refused";
        out = op.lines;
        break;
      }
      case Op::polygon_reset:
        s.what = "polygon reset";
        polygon_reset_lines(m, op.number == 1, out);
        break;
      case Op::aquifer_reset_read: {
        // The aquifer's reset keeps the layers that elements stand in; the
        // model it leaves is saved and read back whole, then its data are
        // entered again.
        bool deeper = false;
        for (const Element& e : m.elements) deeper = deeper || e.layer > 1;
        if (m.layers < 2 || !deeper) break;
        s.what = "aquifer reset saved and read back";
        const std::string file = "hr" + std::to_string(op.number) + ".sol";
        reset_and_enter(m, Kind::zone, out, {"SAVE", "S", file, "; read back", "READ", "S", file, "; end read back", "LAYE 1"});
        zones_rebuilt(m);
        // A well-area element's modes are made of the layers' data; the file
        // holds the modes of the reset layers and not the resistances they
        // were made with, so that the layers entered again after the READ
        // do not reach them: the well-area elements are entered again too.
        bool warels = false;
        for (const Element& e : m.elements) warels = warels || e.kind == Kind::warel || e.kind == Kind::warel_layers;
        if (warels) reset_and_enter(m, Kind::warel_layers, out);
        break;
      }
      case Op::layers_read: {
        // The model saved, the core reset and a model of another number of
        // layers solved and saved, then the two files read in turn: the
        // last READ gives the model saved.  The doublet order and
        // overspecification, settings of the session that the reset takes
        // and no file carries, must be the defaults.
        if (m.aquifer_order != 0 || m.aquifer_overspec != 0) break;
        s.what = "files of other layers read";
        const std::string mine = "h" + std::to_string(op.number) + ".sol";
        const std::string other = "hl" + std::to_string(op.number) + ".sol";
        saved[op.number] = m;
        saved_tight[op.number] = tight;
        // The file carries the state of the last solve: a READ of it later
        // gives a model with no valid solution when that solve was aborted.
        saved_aborted[op.number] = aborted;
        save_choice[op.number] = 'S';
        out = {"SAVE", "S", mine, "RESE", "YES"};
        other_model_lines(m, static_cast<int>(op.a), out);
        out.insert(out.end(), {"SAVE", "S", other, "; read back", "READ", "S", mine, "READ", "S", other, "READ", "S", mine,
                               "; end read back", "LAYE 1"});
        break;
      }
      case Op::time:
        s.what = "time";
        m.time = op.a;
        out = {"TIME " + fmt_num(op.a)};
        break;
      case Op::harmless_setting:
      case Op::window:
      case Op::current_layer:
        s.what = "setting";
        out = op.lines;
        break;
      case Op::reference:
        s.what = "reference";
        for (int l = 0; l < 3; ++l) m.ref_head[l] = (l == 0 ? op.a : l == 1 ? op.b : op.c);
        for (size_t l = 3; l < op.heads.size() && l < static_cast<size_t>(kMaxLayers); ++l) m.ref_head[l] = op.heads[l];
        reference_lines(m, out);
        out.push_back("LAYE 1");
        break;
      case Op::uniform:
        s.what = "uniform flow";
        m.unif_q = op.a;
        m.unif_angle = op.b;
        out = {"GIVE", "LAYE 1", "UNIF " + fmt_num(op.a) + " " + fmt_num(op.b), "RETU"};
        break;
      case Op::save: {
        s.what = "save";
        // A file that holds a grid is made only when there is one.
        char choice = m.whole ? static_cast<char>(op.a) : 'S';
        if (choice != 'S' && !grid_made) choice = 'S';
        save_choice[op.number] = choice;
        // The file carries the superblock switch as it is set, whether or
        // not their expansions were built since.
        if (choice != 'G') saved[op.number] = m, saved_tight[op.number] = tight;
        saved_aborted[op.number] = aborted;
        out = {"SAVE", std::string(1, choice), "h" + std::to_string(op.number) + ".sol"};
        if (m.whole) {
          // The results of the model saved, which the file read back in a
          // fresh process gives again (invariant 5); a grid alone gives its
          // grid written again.
          h.steps.push_back(s);
          s = Step{};
          s.what = "results after a save";
          s.after = Step::save;
          s.save_file = "h" + std::to_string(op.number) + ".sol";
          s.save_choice = choice;
          s.block = choice == 'G' ? grid_write_block(op.salt, 1000 + op.number, m)
                                  : result_block(op.salt, 1000 + op.number, m);
          s.lines = block_lines(s.block);
        }
        break;
      }
      case Op::setting:
        s.what = "setting of " + op.module;
        // The curvilinear module's overspecification is the one that new
        // strings take: the strings entered before keep the one they had.
        if (op.module == "CURE" && !op.lines.empty() && op.lines[0].rfind("OVER ", 0) == 0) {
          const std::string before = curvi_overspec_line(m);
          for (Element& e : m.elements)
            if ((e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) && e.pre.empty()) e.pre = {before};
        }
        // The double-root elements' poles lie at a distance fixed by the
        // radius when they were entered: those entered before keep it.
        if (op.module == "DROO" && !op.lines.empty() && op.lines[0].rfind("RAD ", 0) == 0) {
          const std::string before = droot_radius_line(m);
          for (Element& e : m.elements) {
            if (!m.whole || !is_droot_kind(e.kind)) continue;
            if (std::any_of(e.pre.begin(), e.pre.end(), [](const std::string& l) { return l.rfind("RAD ", 0) == 0; }))
              continue;
            if (e.pre.empty()) e.pre = {"POLE 0 1"};
            e.pre.push_back(before);
          }
        }
        // The far factors of wells, line-sinks and curvilinear strings
        // are read when the expansions are built (a solve, BOXS), not
        // when a field is evaluated: they change no result until then,
        // whether expansions were built before or not.  The doublet
        // module's order, overspecification and control points are those
        // of the doublets entered after them: the doublets standing keep
        // theirs.
        // The curvilinear module's SBTR is a value kept with the model that
        // no computation reads, and its OVER the overspecification of the
        // strings entered after it (seed 67002013: a grid written again
        // after it without the stale-grid warning, as it must be).
        changes_none =
            (!op.lines.empty() && op.lines[0].rfind("SBFA ", 0) == 0 && (!boxes_built || op.module != "AREL")) ||
            (op.module == "CURE" && !op.lines.empty() &&
             (op.lines[0].rfind("SBTR ", 0) == 0 || op.lines[0].rfind("OVER ", 0) == 0)) ||
            (op.module == "DOUB" && !op.lines.empty() &&
             std::all_of(op.lines.begin(), op.lines.end(),
                         [](const std::string& l) {
                           return l.rfind("ORDE ", 0) == 0 || l.rfind("OVER ", 0) == 0 || l.rfind("CONT ", 0) == 0;
                         })) ||
            (op.module == "DROO" && !op.lines.empty() &&
             std::all_of(op.lines.begin(), op.lines.end(),
                         [&m](const std::string& l) { return droot_setting_changes_none(m, l); })) ||
            (op.module == "VDEN" && std::none_of(m.elements.begin(), m.elements.end(),
                                                 [](const Element& e) { return e.kind == Kind::density_point; })) ||
            (op.module == "WARE" && !op.lines.empty() && warel_setting_changes_none(m, op.lines[0]));
        out.push_back(op.module);
        out.insert(out.end(), op.lines.begin(), op.lines.end());
        out.push_back("RETU");
        out.push_back("LAYE 1");
        m.settings[op.module].insert(m.settings[op.module].end(), op.lines.begin(), op.lines.end());
        // Their order and overspecification rebuild the zones' doublets;
        // the zone constants' switch and the porosity enter no zone, and
        // leave every doublet as it is.
        if (op.module == "AQUI" && !op.lines.empty() && op.lines[0].rfind("SOLV", 0) != 0 &&
            op.lines.back().rfind("PORO", 0) != 0)
          zones_rebuilt(m);
        break;
      case Op::tour:
        s.what = "settings that change no result";
        out = tour_lines(op.salt, m);
        break;
      case Op::core_reset:
        // Every module back to its start, and the model entered again
        // whole (the line-sink module's far factor is its reset's).
        s.what = "the core reset and the model entered again";
        m.ls_far_reset = true;
        out = {"RESE", "YES"};
        // The polygon the WARE module chose for its last element goes with
        // the polygons: a well typed at once is refused until a polygon is
        // chosen again.
        for (const Element& e : m.elements) {
          if (e.kind != Kind::warel && e.kind != Kind::warel_layers) continue;
          out.insert(out.end(), {"WARE", "WELL", "; refused",
                                 xy(m, e.pts[4]) + " " + fmt_num(e.values[0]) + " " + fmt_num(e.values[1]),
                                 "; end refused", "RETU"});
          break;
        }
        {
          const std::vector<std::string> again = model_lines(m);
          out.insert(out.end(), again.begin(), again.end());
        }
        break;
      case Op::refused:
        s.what = "lines refused";
        out = refused_lines(op.salt, m);
        break;
      case Op::block:
        s.what = "results";
        s.block = result_block(op.salt, op.number, m, grid_made && grid_stale);
        s.loose = !tight;
        if (!grid_changed)
          for (BlockLine& l : s.block.lines) l.must_warn = false;
        s.grid_changed_by = grid_changed_by;
        s.harmless = harmless;
        s.lines = block_lines(s.block);
        s.after = Step::change;
        s.probe = true;
        s.probe_index = static_cast<int>(h.probe_models.size());
        h.probe_models.push_back(m);
        h.probe_points.push_back({});
        break;
      case Op::reset_yes: {
        // The module's reset answered yes, and nothing entered again: its
        // elements are gone, and its settings with them.
        s.what = command_word(op.kind) + " reset";
        const std::vector<Kind> kinds = module_families(op.kind);
        out = {command_word(op.kind), "RESE", "YES", "RETU", "LAYE 1"};
        m.elements.erase(std::remove_if(m.elements.begin(), m.elements.end(),
                                        [&](const Element& e) {
                                          return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
                                        }),
                         m.elements.end());
        m.settings.erase(command_word(op.kind));
        if (module_word(op.kind) == "STRING") m.loose_strings.clear();
        break;
      }
      case Op::retype: {
        // A zone's conductivity typed again, at the zone's centre, as it
        // is: no change of the model.
        Element* e = find(m, op.id);
        if (!e || e->kind != Kind::zone) break;
        s.what = "a zone's value typed again as it is";
        Pt c{0, 0};
        for (const Pt& p : e->pts) c = Pt{c.x + p.x / e->pts.size(), c.y + p.y / e->pts.size()};
        out = {"AQUI", "LAYE " + std::to_string(e->layer), "POLY " + e->key, "PERM " + xy(m, c) + " " + fmt_num(e->values[0]),
               "GLOB", "LAYE 1", "RETU", "LAYE 1"};
        // The zones as they were: their doublets, and the manual ones,
        // stay.
        break;
      }
      case Op::refused_solve: {
        s.what = "a refused solve";
        refused_solve_lines(m, op, out);
        for (const std::string& l : out) m.core_origin.take(l);
        h.steps.push_back(s);
        s = Step{};
        s.what = "results after a refused solve";
        s.after = Step::refused_solve;
        s.block = every_result_block(op.salt, op.number, m);
        s.lines = block_lines(s.block);
        h.steps.push_back(s);
        s = Step{};
        s.what = "the coinciding wells taken away";
        reset_and_enter(m, Kind::well_given, s.lines);
        break;
      }
      case Op::read: {
        // A grid alone changes no model.
        if (save_choice.count(op.number) && save_choice[op.number] == 'G') {
          s.what = "read a grid";
          out = {"READ", "G", "h" + std::to_string(op.number) + ".sol"};
          break;
        }
        auto it = saved.find(op.number);
        if (it == saved.end()) break;
        s.what = "read";
        const int version = m.polygon_version;
        // The doublet order and overspecification of zones made from now
        // on are settings of the session, which a solution file does not
        // carry: they stay as they were (the superblocks' terms come back
        // with the file).
        const int order = m.aquifer_order, overspec = m.aquifer_overspec;
        // So is the overspecification that new curvilinear strings take;
        // the strings read keep the one they were entered with.
        const std::string curvi_overspec = curvi_overspec_line(m);
        m = it->second;
        if (const std::string entered = curvi_overspec_line(m); entered != curvi_overspec) {
          for (Element& e : m.elements)
            if ((e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string) && e.pre.empty()) e.pre = {entered};
          std::vector<std::string>& cure = m.settings["CURE"];
          cure.erase(std::remove_if(cure.begin(), cure.end(), [](const std::string& l) { return l.rfind("OVER ", 0) == 0; }),
                     cure.end());
          cure.push_back(curvi_overspec);
        }
        tight = saved_tight.count(op.number) == 0 || saved_tight[op.number];
        m.polygon_version = std::max(version, m.polygon_version);
        m.aquifer_order = order;
        m.aquifer_overspec = overspec;
        out = {"READ", std::string(1, save_choice.count(op.number) ? save_choice[op.number] : 'S'),
               "h" + std::to_string(op.number) + ".sol"};
        break;
      }
      case Op::enter_leave:
        s.what = "module entered and left";
        out = {command_word(op.kind), "RETU"};
        break;
      case Op::solve:
        s.what = "solve";
        out = op.lines.empty() ? std::vector<std::string>{"SOLV"} : op.lines;
        // As tight as the final solve: SOLV, then ITER to 0.001 or finer
        // (whether it reached its limit first the output says).
        tight = out.size() == 2 && out[0] == "SOLV" && out[1].rfind("ITER ", 0) == 0 &&
                std::atof(out[1].c_str() + 5) <= 0.001 * (1 + 1e-9);
        {
          // Time steps move the model's time by their number times their
          // length.
          int steps = 0;
          double length = 0.0;
          for (const std::string& line : op.lines) {
            if (line.rfind("NSTE ", 0) == 0) steps = std::atoi(line.c_str() + 5);
            if (line.rfind("TSTE ", 0) == 0) length = std::atof(line.c_str() + 5);
            if (line.rfind("TSOL", 0) == 0) m.time += steps * length;
          }
        }
        break;
      case Op::grid:
        s.what = "grid";
        out = op.lines;
        break;
      case Op::trace:
        s.what = "trace";
        out = op.lines;
        break;
      case Op::check: {
        s.what = "results before a solve";
        std::vector<Probe> ok;
        for (const Probe& p : op.probes)
          if (p.layer <= m.layers) ok.push_back(p);
        if (ok.empty()) break;
        probe_block(m, ok, out);
        s.probe = true;
        s.probe_index = static_cast<int>(h.probe_models.size());
        h.probe_models.push_back(m);
        h.probe_points.push_back(ok);
        break;
      }
    }
    // A step that writes no line (its element gone, nothing that fits the
    // model) leaves the run as it was.
    if (s.lines.empty()) continue;
    // The origin the core holds after the step: a solution file read gives
    // the one it was saved with (the model read holds it), as does the last
    // READ of the files of other layers; the core's reset clears it, and
    // the model entered again chooses it anew.  Results, windows and grids
    // ask at positions without choosing one.
    switch (op.type) {
      case Op::read:
      case Op::layers_read:
        if (s.lines[1] != "G") m.core_origin.settle();
        break;
      case Op::aquifer_reset_read:
        m.core_origin.settle();
        for (const std::string& l : s.lines) m.core_origin.take(l);
        break;
      case Op::core_reset:
        m.core_origin = OriginTrack{};
        for (const std::string& l : s.lines) m.core_origin.take(l);
        break;
      case Op::block:
      case Op::check:
      case Op::grid:
      case Op::trace:
      case Op::window:
      case Op::save:
      case Op::refused_solve: break;
      default:
        for (const std::string& l : s.lines) m.core_origin.take(l);
    }
    // A solve and a READ drop the grid; a change of the model makes it
    // stale.
    if (op.type == Op::solve || op.type == Op::refused_solve || op.type == Op::read || op.type == Op::core_reset ||
        op.type == Op::aquifer_reset_read || op.type == Op::layers_read)
      grid_made = false;
    // A polygon reset refused (elements stand on the polygons) leaves the
    // model as it was.
    const bool reset_refused = op.type == Op::polygon_reset && s.lines.size() > 1 && s.lines[1] == "; refused with its reason";
    const bool quiet = reset_refused || op.type == Op::block || op.type == Op::tour || op.type == Op::refused ||
                       op.type == Op::enter_leave || op.type == Op::reset_no || op.type == Op::current_layer ||
                       op.type == Op::window || op.type == Op::save || op.type == Op::check || op.type == Op::grid ||
                       op.type == Op::trace || op.type == Op::harmless_setting || op.type == Op::retype;
    const bool builds_boxes =
        op.type == Op::superblock &&
        std::any_of(op.lines.begin(), op.lines.end(), [](const std::string& l) { return l == "BOXS" || l == "SOLV"; });
    const bool boxes_idle = op.type == Op::superblock && !boxes_built && !builds_boxes;
    // A change of the model's elements, layers, settings of their set-up or
    // reference points gives the built expansions up until the next build;
    // the given flow, the model time, the fits and the far factors keep them.
    if (!quiet && !changes_none && gives_up_expansions(op)) boxes_built = false;
    if (op.type == Op::read && !s.lines.empty() && s.lines[1] != "G") boxes_built = false;
    if (builds_boxes || ((op.type == Op::solve || op.type == Op::refused_solve || op.type == Op::read) && m.sb_on))
      boxes_built = true;
    if (!quiet && !boxes_idle) grid_stale = true;
    const bool porosity_only = op.type == Op::setting && op.module == "AQUI" && !op.lines.empty() &&
                               op.lines.back().rfind("PORO", 0) == 0;
    if (!quiet && !porosity_only && !boxes_idle && !changes_none) {
      if (!grid_changed) grid_changed_by = s.what;
      grid_changed = true;
    }
    // Any block that makes a grid makes the one the next GRID WRIT writes
    // (after a refused solve GRID refuses, and the grid before stays).
    if (op.type == Op::refused_solve) aborted = true;
    if (op.type == Op::solve || op.type == Op::core_reset) aborted = false;
    if (op.type == Op::read && !s.lines.empty() && s.lines[1] != "G") aborted = saved_aborted[op.number];
    if (s.block.grid && s.after != Step::refused_solve && !aborted) {
      grid_made = true, grid_stale = grid_changed = false;
      grid_changed_by.clear();
      grid_kind = s.block.grid_kind;
    }
    // What the next block follows: a change that touches no head, of a
    // model solved before it and not changed since.
    if (op.type == Op::solve) solved_since = true;
    if (op.type != Op::block) {
      // Lines refused change nothing: the results after them are those of
      // the model solved anew, compared whether warned or not.
      const bool touches_none = op.type == Op::tour || op.type == Op::retype || op.type == Op::refused ||
                                (op.type == Op::setting && op.module == "AQUI" && !op.lines.empty() &&
                                 op.lines.back().rfind("PORO", 0) == 0);
      harmless = touches_none && solved_since;
      if (!quiet && !touches_none && op.type != Op::solve) solved_since = false;
    }
    if (!s.lines.empty()) h.steps.push_back(s);
  }
  h.final_model = m;
  return h;
}

}  // namespace modelgen
