// Blocks of results and their output.  See blocks.h.
#include "blocks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "history.h"
#include "runner.h"

namespace modelgen {

namespace {

// The elements of the model by their check module's kind word and layer:
// how many a range of that kind may take.
int count_of(const Model& m, Kind k, int layer) {
  int n = 0;
  for (const Element& e : m.elements) n += e.kind == k && e.layer == layer;
  return n;
}

struct Writer {
  const Model& m;
  Rng rng;
  Block b;

  // Every block starts from the upper boundary for leakage: the switch is
  // the session's (no file holds it), and the check modules of the
  // area-type elements list the elements of the boundary it selects.  It
  // starts in layer 1 too, as a fresh run does: a check level entered
  // later takes the session's current layer (the well-area elements' exact
  // check), which a check of another family's layer (VDEN's LAYE) moves.
  Writer(const Model& model, uint64_t salt, int id) : m(model), rng(salt) {
    b.id = id;
    line("LKUP ON");
    line("LAYE 1");
  }

  void line(const std::string& text, bool result = false, bool solution = false) {
    BlockLine l;
    l.text = text;
    l.result = result;
    l.solution = solution;
    b.lines.push_back(l);
  }
  // A result of the solution.
  void sol(const std::string& text) { line(text, true, true); }
  // A listing of what was entered, compared too.
  void listing(const std::string& text) { line(text, true, false); }
  // A curvilinear check's strengths: its node strengths compared, its
  // Chebyshev coefficients not (BlockLine::uncompared_from).
  void curvi_strengths(const std::string& text) {
    sol(text);
    b.lines.back().uncompared_from = "CHEBYSHEV POLYNOMIAL";
    b.lines.back().uncompared_until = "LAYER";
  }

  int layer() { return 1 + rng.pick(m.layers); }
  Pt point() {
    return Pt{round_cm(rng.range(-m.extent, m.extent)), round_cm(rng.range(-m.extent, m.extent))};
  }
  std::string at(Pt p) { return xy(m, p); }
  double elevation(int l) {
    const Layer& L = m.layer[l - 1];
    return round_cm(L.base + rng.range(0.1, 0.9) * L.thickness);
  }

  // RANG <kind> 1 n of a check module, when the model holds such elements
  // in the layer.
  bool range(const std::string& kind_word, Kind k, int l) {
    const int n = count_of(m, k, l);
    if (n == 0) return false;
    listing("RANG " + kind_word + " 1 " + std::to_string(n));
    return true;
  }

  // CHECK's own results at points.
  void point_queries(int count) {
    // CHECK's side (TOP, BOTT) is the session's and stays from one visit
    // to the next: a query that takes the bottom turns it back to the top.
    bool bottom = false;
    auto side = [&]() {
      const bool top = rng.chance(0.5);
      bottom = bottom || !top;
      line(top ? "TOP" : "BOTT");
    };
    for (int i = 0; i < count; ++i) {
      const int l = layer();
      line("LAYE " + std::to_string(l));
      const Pt p = point();
      switch (rng.pick(12)) {
        case 0: sol("HEAD " + at(p)); break;
        case 1: sol("DISC " + at(p)); break;
        case 2: sol("OMEG " + at(p)); break;
        case 3:
          side();
          sol("LEAK " + at(p));
          break;
        case 4: {
          const Pt q = Pt{round_cm(p.x + rng.range(-200, 200)), round_cm(p.y + rng.range(-200, 200))};
          sol("NDIS " + at(p) + " " + at(q));
          break;
        }
        case 5: sol("FWHE " + at(p) + " " + fmt_num(elevation(l))); break;
        case 6: sol("SDIS " + at(p) + " " + fmt_num(elevation(l))); break;
        case 7: sol("DENS " + at(p) + " " + fmt_num(elevation(l))); break;
        case 8:
          side();
          sol((rng.chance(0.5) ? "RRES " : "LRES ") + at(p));
          break;
        case 9:
          side();
          sol("MRES " + at(p));
          break;
        case 10: {
          static const char* const kWords[] = {"PERM ", "THIC ", "BASE ", "LOWE "};
          listing(kWords[rng.pick(4)] + at(p));
          break;
        }
        default: sol("HEAD " + at(p) + " " + fmt_num(m.ref_head[l - 1])); break;
      }
    }
    line("LAYE 1");
    if (bottom) line("TOP");
  }

  // A family's check module: its layer, a range of each kind it has, and
  // the results of the range.
  void family_check() {
    const int l = layer();
    switch (rng.pick(10)) {
      case 0: {
        line("WELL");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        const char* kinds[] = {"GIVE", "HEAD", "TIME", "MULT"};
        const Kind k[] = {Kind::well_given, Kind::well_head, Kind::well_transient, Kind::well_maq};
        for (int i = 0; i < 4; ++i)
          if (range(kinds[i], k[i], l)) {
            sol("CONT");
            sol("DISC");
            listing("INPU");
          }
        // The well check's LAYE also makes its layer the core's current
        // one (no other check's does): layer 1 again before it is left.
        line("LAYE 1");
        line("RETU");
        break;
      }
      case 1: {
        line("LINE");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        const char* kinds[] = {"GIVE", "HEAD", "RESI", "MRES"};
        const Kind k[] = {Kind::ls_given, Kind::ls_head, Kind::ls_resistance, Kind::ls_mres};
        for (int i = 0; i < 4; ++i)
          if (range(kinds[i], k[i], l)) {
            sol("CONT");
            sol("DISC");
            sol("ENDS");
            sol("BVAL");
          }
        line("RETU");
        break;
      }
      case 2: {
        line("AREL");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        // Given and resistance elements lie on the top of their layer, leaky
        // ones on its bottom.
        line("TOP");
        if (range("GIVE", Kind::arel_given, l) || range("RESI", Kind::arel_resist, l) ||
            range("MRES", Kind::arel_mres, l)) {
          sol("CONT");
          sol("DISC");
          listing("CORN");
          sol("BVAL");
        }
        line("BOTT");
        if (range("LEAK", Kind::arel_leaky, l)) {
          sol("CONT");
          sol("DISC");
          sol("BVAL");
        }
        line("TOP");
        line("RETU");
        break;
      }
      case 3: {
        line("DROO");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        const char* kinds[] = {"CRAC", "CANA", "LEAK", "DRAI", "IMPE"};
        const Kind k[] = {Kind::crack, Kind::drain, Kind::leaky_wall, Kind::droot_drain, Kind::wall};
        for (int i = 0; i < 5; ++i)
          if (range(kinds[i], k[i], l)) {
            // ENDS, BVAL and POLE list the elements as entered (their
            // ends, given values and poles), which no solve changes.
            listing("ENDS");
            sol("CONT");
            listing("BVAL");
            listing("POLE");
            sol("0VAR");
            sol("PVAR");
          }
        line("RETU");
        break;
      }
      case 4: {
        line("CURE");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        if (count_of(m, Kind::curvi_wall, l) > 0) {
          // The walls of the layer: impermeable and leaky ones are kinds of
          // their own.
          int imp = 0, leaky = 0;
          for (const Element& e : m.elements)
            if (e.kind == Kind::curvi_wall && e.layer == l) ++(e.values[0] > 0.0 ? leaky : imp);
          const int n = imp > 0 ? imp : leaky;
          listing(std::string("RANG ") + (imp > 0 ? "IMPE" : "LEAK") + " 1 " + std::to_string(n));
          sol("CONT");
          listing("NODE");
          sol("BVAL");
          curvi_strengths("STRE");
        }
        line("RETU");
        break;
      }
      case 5: {
        line("AQUI");
        listing("SUMM");
        line("LAYE " + std::to_string(l));
        listing("GLOB");
        for (const Element& e : m.elements)
          if (e.kind == Kind::zone && e.layer == l) {
            listing("POLY " + e.key);
            break;
          }
        line("RETU");
        break;
      }
      case 6: {
        line("GIVE");
        listing("SUMM");
        listing("UNIF");
        if (m.rain) listing("RAIN");
        line("RETU");
        break;
      }
      case 7: {
        line("REFE");
        sol("CONT");
        sol("CONS");
        line("RETU");
        break;
      }
      case 8: {
        line("DOUB");
        line("LAYE " + std::to_string(l));
        listing("SUMM");
        line("RETU");
        break;
      }
      default: {
        line("VARE");
        line("LAYE " + std::to_string(l));
        line("TOP");
        listing("SUMM");
        if (range("GIVE", Kind::varel_given, l)) {
          sol("CONT");
          sol("DISC");
          sol("STRE");
        }
        line("RETU");
        break;
      }
    }
    line("LAYE 1");
  }

  // Every word of one of CHECK's modules, in one visit: the results of the
  // solution marked as such, the rest listings.
  void full_visit() {
    static const char* const kSolution[] = {"CONT", "DISC", "STRE", "BVAL", "ENDS", "POLE", "0VAR", "PVAR", "COEF"};
    // `listed`: the module's words among those that list its elements as
    // entered there (the double-root check's ENDS, BVAL and POLE).
    auto add = [&](const std::vector<std::string>& words, const std::vector<std::string>& listed = {}) {
      for (const std::string& w : words) {
        const std::string head = w.substr(0, w.find(' '));
        bool solution = false;
        for (const char* k : kSolution) solution = solution || head == k;
        if (std::find(listed.begin(), listed.end(), head) != listed.end()) solution = false;
        if (head == "LAYE" || head == "TOP" || head == "BOTT" || head == "RANG" || head == "RETU" || head == "LKUP" ||
            head == "OUTS" || head == "TOL" || head == "EXAC" || head == "APPR" || head == "PARA" || head == "JUMP")
          line(w);
        else if (solution && head == "STRE" && words.front() == "CURE")
          curvi_strengths(w);
        else if (solution)
          sol(w);
        else
          listing(w);
      }
    };
    const std::string P = at(point());
    const std::string l = std::to_string(layer());
    const std::string z = fmt_num(elevation(1));
    switch (rng.pick(13)) {
      case 0:
        add({"VARE", "SUMM", "LAYE " + l, "TOP", "LKUP ON", "LKUP OFF", "RANG RESI 1 1", "RANG MRES 1 1",
             "RANG LEAK 1 1", "RANG CONS 1 1", "RANG STOR 1 1", "RANG GIVE 1 1", "CONT", "DISC", "BASI", "BVAL",
             "STRE", "POLY", "DENS " + P, "CAPG " + P, "CDIS 1", "PARA 10 100 1 1 1 1 1 1", "APOT 1 0", "ALEA 1 0", "ADIS 1 0",
             "AHEA 1 0", "FAR", "EXAM 1 1 0", "LZER", "LAYO", "PAGE", "BOTT", "TOP", "; refused", "JUMP 0 0",
             "TEST 0 0 0 0", "PLEA NOSUCHKEY", "; end refused", "RETU"});
        break;
      case 1:
        // The exact check's side (TOP, BOTT) stays from one visit to the
        // next, as the session's: the visit sets it.
        add({"WARE", "SUMM", "LAYE " + l, "WELL " + P, "TOL 0.001", "EXAC", "TOP", "SUMM", "RANG 1 1", "WELL", "BOUN",
             "BVAL", "LAYO", "PAGE", "LAYE 1", "PHII " + P, "D2PH " + P, "LI2P " + P + " 2", "FAR", "SING",
             "TOP", "BOTT", "DISC", "JUMP ON", "JUMP", "; refused", "DENS x", "ALPH x", "BETA x", "TEST x", "; end refused",
             "APPR", "RETU", "RETU", "RETU"});
        break;
      case 2:
      {
        // The layer of a string and the range last on its kind; without a
        // string the words that ask for a range are refused.
        std::string last, lay = l;
        for (const Element& e : m.elements)
          if (last.empty() && (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string)) {
            last = std::string("RANG ") + (e.kind == Kind::curvi_wall ? (e.values[0] > 0 ? "LEAK" : "IMPE")
                                                                      : curvi_kind_word(e.sub)) + " 1 1";
            lay = std::to_string(e.layer);
          }
        std::vector<std::string> words = {"CURE", "SUMM", "LAYE " + lay, "RANG LEAK 1 1", "RANG IMPE 1 1",
                                          "RANG CRAC 1 1", "RANG DRAI 1 1", "RANG QDRA 1 1", "RANG HEAD 1 1",
                                          "RANG GIVE 1 1", "RANG LDIS 1 1", "RANG RESI 1 1", "RANG MRES 1 1"};
        const std::vector<std::string> ranged = {"CONT", "NODE", "BVAL", "STRE", "FUNC " + P, "LAMB", "COEF"};
        if (!last.empty()) {
          words.push_back(last);
          words.insert(words.end(), ranged.begin(), ranged.end());
          words.insert(words.end(), {"LAYO", "PAGE", "; refused", "STRE ENTE", "STRE QENT", "STRE TCOE", "; end refused"});
        } else {
          words.insert(words.end(), {"LAYO", "PAGE", "; refused"});
          words.insert(words.end(), ranged.begin(), ranged.end());
          words.push_back("; end refused");
        }
        words.push_back("RETU");
        add(words);
        break;
      }
      case 3:
        add({"ATAR", "SUMM", "LAYE " + l, "BOTT", "TOP", "LKUP ON", "LKUP OFF", "RANG RRES 1 1", "RANG LRES 1 1",
             "RANG MRES 1 1", "RANG FHEA 1 1", "RANG MFHE 1 1", "CONT", "STRE", "POLY", "OUTS ON", "OUTS OFF", "LAYO",
             "PAGE", "RETU"});
        break;
      case 4:
        add({"VDEN", "SUMM", "LAYE " + l, "RANG 1 1", "CONT", "POTH " + P + " " + z + " 1000", "HTPO " + P + " " + z + " 25",
             "SDIS " + P + " " + z, "SJUM " + P + " " + z + " 45 10 0 20 5 0 20", "RETU"});
        break;
      case 5:
        add({"DROO", "SUMM", "LAYE " + l, "RANG CRAC 1 1", "RANG CANA 1 1", "RANG LEAK 1 1", "RANG DRAI 1 1",
             "RANG IMPE 1 1", "ENDS", "CONT", "POLE", "0VAR", "PVAR", "BVAL", "LAYO", "PAGE", "RETU"},
            {"ENDS", "BVAL", "POLE"});
        break;
      case 6:
        add({"DOUB", "SUMM", "LAYE " + l, "RANG 1 1", "PROP", "NODE", "CONT", "RETU"});
        break;
      case 7:
        add({"AREL", "SUMM", "LAYE " + l, "TOP", "RANG GIVE 1 1", "RANG RESI 1 1", "RANG MRES 1 1", "BOTT",
             "RANG LEAK 1 1", "CONT", "DISC", "CORN", "BVAL", "LKUP ON", "LKUP OFF", "BOX 1", "LAYO", "PAGE", "TOP",
             "RETU"});
        break;
      case 8:
        add({"STRI", "SUMM", "RANG 1 1", "NODE", "MISC", "LAYO", "PAGE", "RETU"});
        break;
      case 9:
        // The trace check takes its step lengths from the trace settings,
        // the session's (no file holds them): from their reset.
        for (const char* w : {"RETU", "TRAC", "RESE", "YES", "RETU", "CHEC"}) line(w);
        add({"TRAC", "FUNC " + P + " " + z, "ELEM", "CURV " + P + " " + z, "RETU"});
        break;
      case 10:
        add({"POLY", "SUMM", "POLY 1 1", "RETU", "SUPE", "SUMM", "RANG 1 2", "CENT", "BOX " + P, "AQUI", "LAYE " + l,
             "RETU"});
        break;
      case 11:
        add({"AQUI", "SUMM", "LAYE " + l, "GLOB", "TEST", "RETU", "GIVE", "SUMM", "POND", "UNIF", "RAIN", "RETU", "REFE",
             "CONT", "CONS", "RETU"});
        break;
      default:
        add({"SDAT", "SUMM", "RETU", "TIM", "TSTE", "MLAR", "SUMM", "RETU", "WELL", "LAYE " + l, "RANG GIVE 1 1",
             "RANG HEAD 1 1", "RANG TIME 1 1", "RANG MULT 1 1", "LAYO", "PAGE", "LAYE 1", "RETU", "LINE", "LAYE " + l,
             "RANG GIVE 1 1", "RANG HEAD 1 1", "RANG RESI 1 1", "RANG MRES 1 1", "LAYO", "PAGE", "RETU"});
        break;
    }
    line("LAYE 1");
  }

  void check_level(int items) {
    line("CHEC");
    for (int i = 0; i < items; ++i) {
      const int what = rng.pick(12);
      if (what < 5) point_queries(1 + rng.pick(3));
      else if (what < 6) sol("CONT");
      else if (what < 7) listing("SUMM");
      else if (what < 9) full_visit();
      else family_check();
    }
    line("LAYE 1");
    line("RETU");
  }

  // A grid of heads over a window, written as text, Surfer and ESRI files.
  void grid() {
    const int nx = 5 + rng.pick(6);
    const double size = m.extent * rng.range(0.3, 1.0);
    const double x0 = round_cm(rng.range(-m.extent, m.extent - size)), y0 = round_cm(rng.range(-m.extent, m.extent - size));
    b.grid = true;
    b.window[0] = x0, b.window[1] = y0, b.window[2] = round_cm(x0 + size), b.window[3] = round_cm(y0 + size);
    b.nx = nx;
    b.grid_layer = 1 + rng.pick(m.layers);
    line("LAYE " + std::to_string(b.grid_layer));
    line("WIND " + at(Pt{b.window[0], b.window[1]}) + " " + at(Pt{b.window[2], b.window[3]}));
    line("GRID");
    // Mostly heads; now and then another of the grid's quantities (an
    // elevation for those of three dimensions).
    static const char* const kKinds[] = {"POTE", "PSI",  "SURF", "LEAK", "MHEA", "ERHE", "RRES", "LRES", "FHEA",
                                         "DENS", "FWHE", "MRES", "MFHE", "SXDI", "SYDI", "SZDI", "ERLE", "BOTT"};
    // The grid elevation is the session's (no file holds it, and once set
    // it stays): the grid gives it, the layer's top where the quantity
    // takes the top without one (the head with variable density: an
    // elevation an earlier block or a tour chose gives another head than
    // CHECK HEAD's at the zone's top).
    bool elevation_given = false;
    if (rng.chance(0.4)) {
      b.grid_kind = kKinds[rng.pick(18)];
      const std::string k = b.grid_kind;
      if (k == "DENS" || k == "FWHE" || k == "SXDI" || k == "SYDI" || k == "SZDI") {
        line("ELEV " + fmt_num(elevation(b.grid_layer)));
        elevation_given = true;
      }
    }
    if (!elevation_given) line("ELEV TOP");
    line(b.grid_kind);
    sol("GRID " + std::to_string(nx));
    line("GRID");
    const int files = rng.pick(3);
    auto file_line = [&](const std::string& text, const std::string& name, char format) {
      BlockLine l;
      l.text = text;
      l.result = l.solution = true;
      l.grid_file = name;
      l.grid_format = format;
      b.lines.push_back(l);
    };
    const std::string base = "b" + std::to_string(b.id);
    if (files == 0) {
      line("WRIT");
      file_line(base + ".txt", base + ".txt", 'T');
    } else if (files == 1) {
      line("SWRI");
      line("GRID");
      file_line(base + ".grd", base + ".grd", 'S');
      line("RETU");
    } else {
      line("AWRI");
      line("GRID");
      file_line(base + ".asc", base + ".asc", 'A');
      line("RETU");
    }
    line("RETU");
    // The heads at three nodes of a grid of heads, which its file must
    // hold.
    if (b.grid_kind != "HEAD") {
      line("LAYE 1");
      return;
    }
    const double h = (b.window[2] - b.window[0]) / nx;
    line("CHEC");
    line("LAYE " + std::to_string(b.grid_layer));
    for (int k = 0; k < 3; ++k) {
      const int i = rng.pick(nx + 1), j = rng.pick(nx + 1);
      b.nodes.push_back({i, j});
      // The position to the centimetre: a node off it is read as off the
      // grid's value by the head's slope over that (in the tolerance).
      // That slope is the one between nodes, and at a dry edge the head
      // falls as the root of the distance, far more steeply at the node
      // (seed 3700110: 0.16 there, 0.022 between nodes): from
      // kWideSeedsFrom on the node is typed to a tenth of a millimetre,
      // 200 times nearer.
      const Pt node{b.window[0] + i * h, b.window[1] + j * h};
      if (m.wide) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "HEAD %.4f %.4f", m.origin.x + node.x, m.origin.y + node.y);
        sol(buf);
      } else {
        sol("HEAD " + at(Pt{round_cm(node.x), round_cm(node.y)}));
      }
    }
    line("LAYE 1");
    line("RETU");
    line("LAYE 1");
  }

  // A pathline from a point, for a time.
  void trace() {
    const Pt p{round_cm(rng.range(-0.8 * m.extent, 0.8 * m.extent)), round_cm(rng.range(-0.8 * m.extent, 0.8 * m.extent))};
    // The pathlines stop at the trace window: the model's extent, whatever
    // window the plot has.  The trace settings are the session's, not the
    // model's (no file holds them): the pathline starts from their reset,
    // so that it is the same path in every run that asks for it.
    line("TRAC");
    line("RESE");
    line("YES");
    line("CURS OFF");
    line("WIND " + at(Pt{-1.2 * m.extent, -1.2 * m.extent}) + " " + at(Pt{1.2 * m.extent, 1.2 * m.extent}));
    line("SET");
    line("TERM TIME " + fmt_num(std::round(rng.range(10, 1000))));
    line("RETU");
    line("STAR");
    // The pathline starts at an elevation inside a layer (TRAC takes the
    // elevation), away from its base and top.
    sol(at(p) + " TRAC " + fmt_num(elevation(layer())));
    // Now and then the section along the pathline.
    // Now and then the section along the pathline, which a pathline that
    // could not start has none of: its lines are then refused.
    if (rng.chance(0.3)) {
      line("; tolerated");
      line("SECT");
      line("WIND " + at(Pt{-m.extent, -m.extent}) + " " + at(Pt{m.extent, m.extent}));
      for (const char* w : {"VFAC 10", "LOWB ON", "VIEW 1", "PLOT", "RETU"}) line(w);
      line("; end tolerated");
    }
    line("RETU");
    line("RETU");
  }
};

}  // namespace

Block result_block(uint64_t salt, int id, const Model& m, bool grid_stale) {
  Writer w(m, salt, id);
  const int what = w.rng.pick(10);
  if (what < 6) w.check_level(1 + w.rng.pick(4));
  else if (what < 8) w.grid();
  else if (what < 9 || !grid_stale) w.trace();
  else {
    // The grid made before the last change, written again: with the
    // stale-grid warning.
    Block g = grid_write_block(salt, id, m);
    for (BlockLine& l : g.lines)
      if (!l.grid_file.empty()) l.must_warn = true;
    return g;
  }
  return w.b;
}

Block grid_write_block(uint64_t salt, int id, const Model& m) {
  Writer w(m, salt, id);
  w.line("GRID");
  w.line("WRIT");
  BlockLine l;
  l.text = "b" + std::to_string(id) + ".txt";
  l.result = l.solution = true;
  l.grid_file = l.text;
  l.grid_format = 'T';
  w.b.lines.push_back(l);
  w.line("RETU");
  return w.b;
}

Block every_result_block(uint64_t salt, int id, const Model& m) {
  Writer w(m, salt, id);
  w.line("CHEC");
  w.sol("HEAD " + w.at(w.point()));
  w.sol("DISC " + w.at(w.point()));
  w.sol("OMEG " + w.at(w.point()));
  w.sol("CONT");
  w.line("WELL");
  w.line("LAYE 1");
  if (w.range("HEAD", Kind::well_head, 1) || w.range("GIVE", Kind::well_given, 1)) {
    w.sol("CONT");
    w.sol("DISC");
  }
  w.line("RETU");
  w.line("LINE");
  w.line("LAYE 1");
  if (w.range("HEAD", Kind::ls_head, 1) || w.range("GIVE", Kind::ls_given, 1)) {
    w.sol("CONT");
    w.sol("DISC");
  }
  w.line("RETU");
  w.line("LAYE 1");
  w.line("RETU");
  w.grid();
  w.trace();
  return w.b;
}

std::vector<std::string> block_lines(const Block& b) {
  std::vector<std::string> out = {"; block " + std::to_string(b.id)};
  for (const BlockLine& l : b.lines) out.push_back(l.text);
  out.push_back("; end of block " + std::to_string(b.id));
  return out;
}

namespace {

bool banner_or_prompt(const std::string& line) {
  if (line.empty()) return true;
  if (line.rfind("\\\\\\", 0) == 0 || line[0] == '<' || line[0] == '(' || line[0] == '[') return true;
  return false;
}

std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    v.push_back(line);
  }
  return v;
}

// A word is a number when it begins as one (a digit, a sign or a point)
// and is read whole: words of the core's texts that strtod takes, such as
// "INFINITY" of the superblock summary, are text.
bool as_number(const std::string& w, double& v) {
  if (w.empty() || !(std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-' || w[0] == '+' || w[0] == '.'))
    return false;
  std::string t = w;
  for (char& ch : t)
    if (ch == 'D') ch = 'E';
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && end != t.c_str();
}

// Half the step of the last digit a number is printed with ("1.2789E+01":
// 5e-4).
double print_half_step(const std::string& w) {
  const size_t point = w.find('.');
  if (point == std::string::npos) return 0.5;
  size_t end = point + 1;
  while (end < w.size() && std::isdigit(static_cast<unsigned char>(w[end]))) ++end;
  int exponent = 0;
  if (end < w.size() && (w[end] == 'E' || w[end] == 'D')) exponent = std::atoi(w.c_str() + end + 1);
  return 0.5 * std::pow(10.0, exponent - static_cast<int>(end - point - 1));
}

// An error column: the number k of a line that follows two numbers (not
// coordinates) and is the size of their difference within their print, as
// "COMPUTED HEAD,SPECIFIED HEAD,|ER|  1.24363E+01  1.24363E+01  9.53674E-06".
// It gives the size of the two (0 when k is no such column).  Where the two
// agree to their print, the column shows the difference of two heads
// evaluated in single precision, its rounding that of the heads, not its own.
double error_column_of(const std::vector<std::string>& w, size_t k) {
  if (k < 2) return 0.0;
  double a = 0.0, b = 0.0, e = 0.0;
  if (!as_number(w[k - 2], a) || !as_number(w[k - 1], b) || !as_number(w[k], e)) return 0.0;
  const double size = std::max(std::fabs(a), std::fabs(b));
  if (e < 0.0 || size >= 1e5 || size == 0.0) return 0.0;
  const double print = print_half_step(w[k - 2]) + print_half_step(w[k - 1]) + print_half_step(w[k]);
  return std::fabs(e - std::fabs(a - b)) <= print ? size : 0.0;
}

// A column of a relative error in per cent ("FLUX= 2.11889E-01 RELATIVE
// ERROR (IN %) = 3.44376E-01"): the last change of an integration over the
// result it follows, so that its rounding is that of the two sums it is
// the difference of, each to the other run's within the result's own
// tolerance, not its own digits (seed 71000535: a flux equal to its print,
// its error 3.44376E-01 against 3.44393E-01 in the model solved anew, 1.7e-7
// of the flux).
bool percent_error_column(const std::vector<std::string>& w, size_t k) {
  return k >= 2 && w[k - 1] == "=" && w[k - 2] == "%)";
}

}  // namespace

std::vector<LineOutput> block_output(const std::string& out, const Block& b) {
  const std::vector<std::string> all = split_lines(out);
  const std::string start = "; block " + std::to_string(b.id), end = "; end of block " + std::to_string(b.id);
  size_t i = 0;
  while (i < all.size() && all[i] != start) ++i;
  if (i == all.size()) return {};
  ++i;
  size_t stop = i;
  while (stop < all.size() && all[stop] != end) ++stop;
  if (stop == all.size()) return {};
  std::vector<LineOutput> r(b.lines.size());
  // Each line's echo, in order; a line whose echo is not found has no
  // output of its own.
  size_t at = i;
  std::vector<size_t> echo(b.lines.size(), std::string::npos);
  for (size_t k = 0; k < b.lines.size(); ++k) {
    std::string text = b.lines[k].text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    for (size_t j = at; j < stop; ++j)
      if (all[j] == text) {
        echo[k] = j;
        at = j + 1;
        break;
      }
  }
  for (size_t k = 0; k < b.lines.size(); ++k) {
    if (echo[k] == std::string::npos) continue;
    size_t next = stop;
    for (size_t j = k + 1; j < b.lines.size(); ++j)
      if (echo[j] != std::string::npos) {
        next = echo[j];
        break;
      }
    LineOutput& o = r[k];
    bool in_warning = false;
    for (size_t j = echo[k] + 1; j < next; ++j) {
      const std::string& line = all[j];
      // The stale-result warning, over as many lines as it takes, is a
      // mark, not part of the result.
      if (line.find("+++WARNING: ") != std::string::npos) in_warning = o.warned = true;
      if (in_warning) {
        if (line.size() >= 3 && line.compare(line.size() - 3, 3, "+++") == 0) in_warning = false;
        continue;
      }
      // A refused result, or a grid file not written for want of a grid.
      if (line.find("NO VALID SOLUTION") != std::string::npos || line.find("NO GRID TO WRITE") != std::string::npos)
        o.refused = true;
      if (banner_or_prompt(line)) continue;
      o.lines.push_back(line);
    }
  }
  return r;
}

bool same_result(const LineOutput& a, const LineOutput& b, double rel, double abs, std::string& why) {
  if (a.lines.size() != b.lines.size()) {
    why = std::to_string(a.lines.size()) + " lines against " + std::to_string(b.lines.size()) +
          (a.lines.empty() ? "" : " (first '" + a.lines[0] + "')") + (b.lines.empty() ? "" : " / '" + b.lines[0] + "'");
    return false;
  }
  for (size_t i = 0; i < a.lines.size(); ++i) {
    std::istringstream x(a.lines[i]), y(b.lines[i]);
    std::vector<std::string> wx, wy;
    std::string w;
    while (x >> w) wx.push_back(w);
    while (y >> w) wy.push_back(w);
    bool same = wx.size() == wy.size();
    // The size of the numbers of the line that are not coordinates (map
    // coordinates print as numbers of 5e5 and 6e6).
    double scale = 0.0;
    for (const std::string& s : wx) {
      double v = 0.0;
      if (as_number(s, v) && std::fabs(v) < 1e5) scale = std::max(scale, std::fabs(v));
    }
    const double bound = abs * std::max(scale, 1.0);
    for (size_t k = 0; same && k < wx.size(); ++k) {
      double u = 0.0, v = 0.0;
      const bool nu = as_number(wx[k], u), nv = as_number(wy[k], v);
      if (nu != nv) same = false;
      else if (!nu) same = wx[k] == wy[k];
      else if (const double of = error_column_of(wx, k); of > 0.0 && error_column_of(wy, k) > 0.0)
        same = std::fabs(u - v) <= rel * of + bound;
      else if (percent_error_column(wx, k) && percent_error_column(wy, k))
        same = std::fabs(u - v) <= 2.0 * 100.0 * rel + bound;
      else
        same = std::fabs(u - v) <= rel * std::max(std::fabs(u), std::fabs(v)) + bound;
    }
    if (!same) {
      why = "'" + a.lines[i] + "' against '" + b.lines[i] + "'";
      return false;
    }
  }
  return true;
}

}  // namespace modelgen
