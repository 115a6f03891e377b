// Lines of the history that change no result: drawing switches, plot and
// trace settings, titles and comments, listings of settings, and the
// commands that only show or report.  Each keyword of the core's tables
// that has no effect on a result is spoken here or in a block of results
// (blocks.cpp); vocabulary.h counts them.  The invariants hold the results
// after these lines to those of the model without them (6, and the
// blocks after a change that touches no head, 6b).
//
// A visit is a list of lines from the main menu back to it.  "{P}" stands
// for a point of the model, "{L}" for one of its layers, "{K}" for the
// key of one of its zones (a visit that needs one is left out without).
#include <string>
#include <vector>

#include "history.h"

namespace modelgen {

namespace {

// The trace's settings (steps, ends, listing, transport, tolerance) shape
// the pathlines traced after them: their visits end with the trace's reset.
const std::vector<std::vector<std::string>>& visits() {
  static const std::vector<std::vector<std::string>> v = {
      {"WELL", "DRAW OFF", "DRAW ON", "COMM a comment", "RETU"},
      {"POLY", "DRAW ON", "SELE", "COMM c", "AREA 1", "XYAV 1", "TNOD 1e-5", "TSID 1e-5", "TOL 1e-5", "RESE", "NO",
       "DRAW OFF", "RETU"},
      {"AREL", "DRAW ON", "DRAW GIVE TOP ON", "DRAW RESI BOTT OFF", "DRAW MRES ALL ON", "DRAW LEAK TOP OFF", "DRAW OFF",
       "COMM c", "LKUP OFF", "TOP", "RETU"},
      {"VARE", "BOTT", "TOP", "DRAW ON", "DRAW GIVE TOP ON", "DRAW RESI BOTT OFF", "DRAW MRES ALL ON", "DRAW LEAK TOP OFF",
       "DRAW STOR TOP ON", "DRAW OFF", "COMM c", "LKUP OFF", "TOP", "NODE", "DELT", "RETU"},
      {"ATAR", "DRAW", "DRAW RRES TOP ON", "DRAW LRES BOTT OFF", "DRAW MRES ALL ON", "DRAW FHEA TOP OFF",
       "DRAW MFHE ALL ON", "DRAW ON", "DRAW OFF", "COMM c", "LKUP OFF", "DELT 0", "RETU"},
      {"TITL", "model title"},
      {"DROO", "PDRAW", "COMM c", "RETU"},
      {"CURE", "DRAW ON", "DRAW OFF", "COMM c", "RESE", "NO", "RETU"},
      {"STRI", "COMM c", "DRAW ON", "DRAW OFF", "RETU"},
      {"LINE", "COMM a comment", "RETU"},
      {"AQUI", "COMM a comment", "AUTO ON", "RETU"},
      {"DOUB", "TOLE", "FAR", "TERM", "MINT", "RETU"},
      {"WARE", "DRAW", "DRAW TOP ON", "DRAW BOTT OFF", "DRAW ON", "DRAW OFF", "CIRC ON", "CIRC OFF", "COMM c", "RETU"},
      {"PSET", "COLO", "BW", "PRIN", "SCRE", "SING", "DUAL", "PALE 1", "PMHI 1 1", "PMTY 1 1", "PLOT", "PAGE ON",
       "PAGE OFF", "LDTY 1 1", "LCTY 1 1", "META", "LONG ON", "LONG OFF", "TEXT ON", "TEXT OFF", "MANC ON",
       "MANC OFF", "DRIV", "MOUS ON", "MOUS OFF", "AUTO ON", "AUTO OFF", "RETU"},
      {"MAP", "MAXI", "MAPW", "PLOT ON", "CURV", "{P}", "{P}", "{P}", "POIN", "{P}", "{P}", "PLOT OFF", "SAVE", "t.map",
       "RESE", "READ", "t.map", "RETU"},
      {"FIPL", "RECO ON", "t.plt", "RECO OFF", "RETU"},
      {"VIEW 1", "LAYO", "PAGE", "MATR", "MATR", "COIN", "DELE", "LOGS 100", "FITW ON", "FITW OFF", "TSAV tsav"},
      {"LKUP ON", "LKUP OFF", "UPPE OFF", "USA ON"},
      {"COIN OFF", "COIN ON", "COIN 1e-6 CHEC"},
      {"TRAC", "RESE", "YES", "RETU"},
      {"SWIT", "LU", "PREF INPU ./", "PREF OUTP ./", "PREF READ ./", "PREF SAVE ./", "PREF HELP ./", "PREF", "Y",
       "BACK", "RETU"},
      {"TRAC", "SWIT", "RETU", "PAGE", "TOL", "VIEW 1", "PSET", "RETU", "LKUP ON", "LKUP OFF", "LAYO", "RETU", "RETU"},
      {"TRAC", "SET", "INCR 1.5", "DECR 0.5", "MAXS 10", "MINS 0.01", "NEIG 1", "WRIT 10", "MARK OFF", "MARK TIME 10",
       "MARK CONC 10", "MARK OFF", "SIZE 1", "BACK ON", "BACK OFF", "TERM OFF", "TERM DIST 100", "TERM HEAD 20",
       "TERM VELO 0.001", "TERM LOOP 10 5", "TERM TIME 100", "RETU", "RESE", "YES", "RETU"},
      {"TRAC", "TRAN", "LAYE 1", "BOUN 1", "RETA 1", "DECA 1 0.01", "VALU", "RETU", "RESE", "YES", "RETU"},
      {"CURS", "RETU"},
      {"TRAC", "STAR", "MARK ON", "MARK OFF", "LKUP ON", "LKUP OFF", "CURS OFF", "TOL 0.001", "LAYE 1", "COMM c",
       "CLEA", "WGEN 2", "MENU", "RESE", "YES", "RETU", "RETU"},
      {"TRAC", "STAR", "COOR", "RETU", "RETU", "RETU"},
      {"TRAC", "STAR", "CONT", "RETU"},
      // The section of the pathline (RETU leaves it for the main menu),
      // when the pathline could start.
      {"TRAC", "CURS OFF", "STAR", "{P} TRAC {Z}", "; tolerated", "SECT", "WIND -500 -500 500 500", "VFAC 10", "LOWB ON",
       "VIEW 1", "RETU", "; end tolerated", "RETU"},
      // The trace's TIME sets the model's time: given as it stands.
      {"TRAC", "SSAV", "t.sec", "TIME", "TIME {T}", "SAVE", "t.pth", "RETU", "RETU"},
      {"TRAC", "GRID", "RETU", "RETU"},
      {"TRAC", "STAR", "HEAD", "DISC", "POTE", "PERM", "THIC", "BASE", "PORO", "LEAK", "SURF", "NDIS", "ENDD", "ERLE",
       "ERHE", "MHEA", "RRES", "LRES", "MRES", "MFHE", "LKUP ON", "LKUP OFF", "SECT", "RETU", "RETU"},
      {"SEC", "WIND -500 -500 500 500", "SECT -500 0 500 0", "VFAC 10", "LAYE 1 1", "COMP 20", "HEAD", "POTE", "PSI",
       "LEAK", "LOWB ON", "BASE ON", "TOP ON", "SURF ON", "LKUP OFF", "PLOT", "VIEW 1", "PAGE", "RETU"},
      // The straightness tolerance and the open setting shape the strings
      // entered after them: set as they stand from the start.
      {"STRI", "STOL 0.0001", "CLOS", "OPEN", "RETU"},
      {"ATAR", "SUPP ON", "SUPP OFF", "SOLV", "RETU"},
      {"GRID", "WIND -500 -500 500 500", "RETU"},
      {"MAP", "SWIT", "RETU", "WIND -500 -500 500 500", "RETU"},
      {"MLAR", "RETU", "SD", "RETU"},
      {"WARE", "MANU", "RESE", "NO", "AUTO", "RETU", "RETU", "RETU"},
      // PLOT asks for the contour levels when a grid is there: RETU as the
      // answer aborts it, or leaves the module when it asks nothing.
      {"TRAC", "PLOT", "RETU", "LAYE 1", "RETU"},
      {"RESU", "RETU"},
      {"GRID", "TITL", "grid title", "SWRI", "LAYO", "t.lay", "RETU", "RETU"},
      {"GRID", "ELEV TOP", "ELEV BASE", "ELEV 0", "RETU"},
      {"PLOT", "D", "RETU"},
      {"PAGE"},
      {"FILE NUL"},
      // READ leaves the module.
      {"VDEN", "WRIT ON", "t.lst", "WRIT OFF", "TIME", "SAVE", "t.vdn", "READ", "t.vdn"},
      {"GIVE", "RESE", "NO", "RETU"},
  };
  return v;
}

}  // namespace

std::vector<std::string> tour_lines(uint64_t salt, const Model& m) {
  Rng rng(salt);
  const std::vector<std::vector<std::string>>& v = visits();
  // One visit, or now and then all of them.
  std::vector<size_t> chosen;
  if (rng.chance(0.15)) {
    for (size_t k = 0; k < v.size(); ++k) chosen.push_back(k);
  } else {
    chosen.push_back(static_cast<size_t>(rng.pick(static_cast<int>(v.size()))));
  }
  std::vector<std::string> out;
  for (const size_t k : chosen) {
    for (std::string line : v[k]) {
      const std::string p =
          xy(m, Pt{round_cm(rng.range(-0.8 * m.extent, 0.8 * m.extent)), round_cm(rng.range(-0.8 * m.extent, 0.8 * m.extent))});
      const std::string z = fmt_num(round_cm(m.layer[0].base + 0.5 * m.layer[0].thickness));
      for (size_t at = line.find("{P}"); at != std::string::npos; at = line.find("{P}")) line.replace(at, 3, p);
      for (size_t at = line.find("{Z}"); at != std::string::npos; at = line.find("{Z}")) line.replace(at, 3, z);
      for (size_t at = line.find("{T}"); at != std::string::npos; at = line.find("{T}")) line.replace(at, 3, fmt_num(m.time));
      // A boundary's number opens the layers down to the one below it, as
      // in the input modules: a model of one layer is not given one.
      if (line == "BOUN 1" && m.layers < 2) continue;
      out.push_back(line);
    }
    out.push_back("LAYE 1");
  }
  return out;
}

// Lines whose parameters are refused: out of range, missing, not numbers.
// Each is refused with a "+++" message and changes nothing (the model
// entered once has none of them).  A file-name question is aborted at its
// own line: a name refused in a command file ends the run with status 3
// or 4.  A question that asks again at the console (READ's choice) takes
// its own line only in a command file: the choice refused there ends the
// command.
std::vector<std::string> refused_lines(uint64_t salt, const Model& m) {
  static const std::vector<std::vector<std::string>> v = {
      {"WELL", "FACT x", "SBFA", "SYIE -1", "MULT 9", "RETU"},
      {"WELL", "GIVE", "1 2 x", "HEAD", "1 2 3", "RETU"},
      {"LINE", "FCHA 999", "SBFA x", "GIVE", "1 2 3", "RETU"},
      {"DROO", "POLE 1 1", "POLE 3 11", "RAD -1", "TOL 0.7", "CONT x", "RETU"},
      {"AQUI", "LAYE x", "MHEA", "ORDE x", "RETU"},
      {"AREL", "RART x", "GIVE", "1 2 3 4", "RETU"},
      {"VARE", "FTER 60", "FCTE 60", "GIVE", "RETU"},
      {"VDEN", "MANU", "CMAN", "CONV", "TIME x", "RETU"},
      {"DOUB", "ORDE x", "ELEM", "x y", "RETU"},
      {"WARE", "R0 x", "POWE 5", "TERM x", "RETU"},
      {"CURE", "STRI NOSUCHKEY", "RETU"},
      {"TRAC", "SREA x", "READ", "RET", "RETU", "RETU"},
      {"AREL", "THIC x", "PORO x", "SBFA x", "RETU"},
      {"VARE", "THIC x", "PORO x", "SBFA x", "CFAR x", "RETU"},
      {"AQUI", "SYSB x", "DELT x", "RETU"},
      {"VDEN", "ACCU x", "RESE", "NO", "RETU"},
      {"VDEN", "CVPL", "RETU"},
      {"VARE", "FTER 60", "PUTA", "STOR", "MRES", "LEAK POLY", "RETU"},
      {"STRI", "INPU", "RETURN", "RETU"},
      {"ATAR", "RRES", "1 2 x", "RETU"},
      {"ITER x"},
      {"TIME x"},
      {"COIN x"},
      {"READ", "5"},
  };
  // The solve commands' lines (kSolveLinesSeedsFrom on): with a grid
  // made before them, a line that ran anything would lose it.
  static const std::vector<std::vector<std::string>> solve = {
      {"ITER 0.01 y"}, {"REIT x"}, {"ZSOL 0 z"}, {"TSOL q"}};
  Rng rng(salt);
  std::vector<std::string> out = {"; refused"};
  const int visits = static_cast<int>(v.size() + (m.solve_lines ? solve.size() : 0));
  const size_t k = static_cast<size_t>(rng.pick(visits));
  const std::vector<std::string>& visit = k < v.size() ? v[k] : solve[k - v.size()];
  out.insert(out.end(), visit.begin(), visit.end());
  out.push_back("; end refused");
  out.push_back("LAYE 1");
  return out;
}

// The last lines of a run, after every result: the channels' files and the
// command files of SWITCH, which move the output or the input elsewhere
// for a while (nothing is read after them).  The input prefix is cleared
// first (one set before would make "NUL" a file of that name), and END
// ends a SWITCH of its own (CALL leaves the one it is given in).
std::vector<std::string> closing_tour(uint64_t salt) {
  Rng rng(salt);
  std::vector<std::string> out = {"SWIT", "LOG ON run.log", "LOG OFF", "INPU ECHO ON i.txt", "INPU ECHO OFF",
                                  "OUTP ECHO APP o.txt", "OUTP ECHO OFF", "MESS m.txt", "MESS OFF", "ERRO e.txt",
                                  "ERRO OFF", "PREF INPU", "CALL NUL", "SWIT", "END", "SWIT", "INPU NUL", "RETU"};
  if (rng.chance(0.5)) out.insert(out.begin(), {"SWIT", "OUTP o2.txt", "OUTP OFF", "RETU"});
  return out;
}

}  // namespace modelgen
