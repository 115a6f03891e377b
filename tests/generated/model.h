// Random valid models and change histories, written as command files of
// the core's own language.  A case is fixed by its seed: the same seed
// gives the same model, the same history and the same probes on every
// machine (the generator draws from its own 64-bit generator and formats
// every number itself).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace modelgen {

// A small, fixed random generator (splitmix64): no library distribution,
// whose sequence may differ between standard libraries.
class Rng {
 public:
  // The seed is mixed first: seeds one apart must not give sequences one
  // draw apart.
  explicit Rng(uint64_t seed);
  uint64_t next();
  double uniform();                     // [0, 1)
  double range(double lo, double hi);   // [lo, hi)
  int pick(int n);                      // 0 .. n-1
  bool chance(double p);

 private:
  uint64_t state_;
};

struct Pt {
  double x = 0.0, y = 0.0;
};

// A block of results (blocks.h): lines of the history that ask for results
// of every kind, compared one by one between runs.
struct BlockLine {
  std::string text;
  // A result: its output is compared with that of the same line in the
  // model solved anew (invariant 6b) or read back (5).
  bool result = false;
  // A result of the solution (not a listing of what was entered): after a
  // change it is current or carries the stale warning, after a refused or
  // aborted solve it is refused.
  bool solution = false;
  // A grid file this line writes (WRIT, SWRI, AWRI): its header and
  // values are checked against the window and the heads (invariant 10).
  std::string grid_file;
  char grid_format = ' ';  // 'T' text, 'S' Surfer, 'A' ESRI
  // The model changed since the grid this line writes was made: the file
  // is written with the stale-grid warning (6b).
  bool must_warn = false;
  // Lines of its output from one that begins with `uncompared_from` up to
  // one that begins with `uncompared_until` are not compared with the
  // model solved anew (6b): a curvilinear string's Chebyshev coefficients,
  // which many vectors of give the same field at high orders (its node
  // strengths are compared).
  std::string uncompared_from, uncompared_until;
};

struct Block {
  int id = 0;
  std::vector<BlockLine> lines;
  // The grid the block computes: its window and nodes, local coordinates.
  bool grid = false;
  double window[4] = {0, 0, 0, 0};
  int nx = 0;  // GRID nx: nx + 1 nodes along each side of a square window
  int grid_layer = 1;
  std::string grid_kind = "HEAD";  // what the grid holds (GRID's word)
  // Invariant 10: nodes of the grid (column, row from the window's lower
  // left corner) whose heads the block asks after writing the grid.
  std::vector<std::pair<int, int>> nodes;
};

enum class Kind {
  well_given,
  well_head,
  ls_given,
  ls_head,
  ls_resistance,
  arel_given,
  arel_leaky,
  zone,
  varel_given,
  wall,
  drain,
  pond,
  warel,
  // A curvilinear wall (the STRING and CURE modules): a string of a TIP
  // element, CU elements straight or arcs, and a TIP element, impermeable
  // or leaky.  Drawn only in the models of seeds from kCurviSeedsFrom on
  // (generate.cpp); the seeds below draw among the families before it.
  curvi_wall,
  // From kWholeSeedsFrom on the models hold every family (families.cpp):
  well_transient,    // TWEL: values Q, radius, starting time, storage; extra: a
                     // second period at the same place ("/"): Q, start, storage
  well_maq,          // MULT: values Q, radius, layers (from `layer` down)
  ls_mres,           // LINE MRES: resistances 1 and 2, separating head, head, width
  arel_resist,       // AREL RESI on the top of layer 1: resistance, head, thickness
  arel_mres,         // AREL MRES: resistances 1 and 2, separating head, heads 1 and 2, thickness
  crack,             // DROO CRAC: transmissivity, width, porosity, control points
  leaky_wall,        // DROO LEAK: resistance, width, porosity, control points
  droot_drain,       // DROO DRAI: control points
  varel_resist,      // VARE RESI: points inside the polygon with resistivity, head
  varel_leaky,       // VARE LEAK: points with resistivity, porosity
  curvi_string,      // a curvilinear string of another kind (`sub`, the CURE word's
                     // number in curvi_kinds()); extra: its boundary values
  density_point,     // VDEN: values elevation, density
  aquitard_point,    // ATAR: points (after the 4 corners) with values, kind `sub`;
                     // extra: 0 top or 1 bottom, the head between the pairs of
                     // a multi-resistance point
  mhead_group,       // AQUI MHEA: measured heads at points in a polygon of its own
  doublet_manual,    // DOUB ELEM: a doublet of the module's order
  warel_layers,      // WARE: a well-area element over layer boundaries: 4 corners and
                     // the well; values Q, radius, then the resistance of each boundary
                     // from the top of `layer` down (0: a closed top); sub 1: exact
                     // Bessel wells (EXAC)
  bessel_well,       // WARE MANU: Bessel wells in a boundary of their own
  varel_estimation,  // VARE PARE: a leaky contour with estimation points (EXTR) and
                     // their heads; extra: the estimation layer
  // The number of the families drawn among before kUserSeedsFrom; the
  // families after it come in from there on.
  kind_count,
  varel_mres,     // VARE MRES: points inside the polygon; their resistances and
                  // heads are those of the aquitard data at the top of the layer
                  // (an aquitard_point of sub 5 whose polygon holds them)
  varel_storage,  // VARE STOR: points inside the polygon; values per point, for
                  // time steps 0 .. N of the model (Model::storage_steps), the
                  // specific yield and the extraction rate
};

// Models of seeds from 2,000,000 on also hold curvilinear walls.  The
// seeds below give the models they always gave: the CI set holds seeds
// from 1,000,000 on (the stacked models), whose command files must stay
// as they are.
constexpr uint64_t kCurviSeedsFrom = 2000000;
// From 2,300,000 on, a curvilinear wall put across a zone side passes now
// and then through one of the zone's corners instead.
constexpr uint64_t kCurviCornerSeedsFrom = 2300000;
// From 2,400,000 on, a line (a line-sink, a canal, a double-root wall) put
// on a wall now and then ends there, and one put on a double-root wall now
// and then sits on one of its control points.
constexpr uint64_t kLineEndSeedsFrom = 2400000;
// From 3,000,000 on, a case speaks the whole command language: every
// family in its models, the settings of every module in its history, and
// blocks of results of every kind (blocks.h) after its changes.
constexpr uint64_t kWholeSeedsFrom = 3000000;
// From 3,500,000 on (the seeds of the CI set lie below), a history also
// takes the steps that keep a model consistent with itself across its
// resets and files: POLYGON RESET answered yes (refused with its reason
// while vertical area elements or well-area elements stand on the
// polygons), AQUIFER RESET with elements in a deeper layer saved and read
// back, solution files of another number of layers read in turn, a
// curvilinear element's degree of freedom typed beyond its range,
// SUPERBLOCK's number of boxes refused or its SOLVE without a grid, and a
// solve whose solution lies beyond single precision.
constexpr uint64_t kWideSeedsFrom = 3500000;
// From kSolveLinesSeedsFrom on the refused lines count the solve commands'
// accuracies and limits that cannot be read (ITER, REIT, ZSOL, TSOL), each
// refused before anything runs (the grid made before kept).
constexpr uint64_t kSolveLinesSeedsFrom = 40000000;
// From kUserSeedsFrom on the models are also built as users build them:
// zones that share sides and zones inside zones, zones of 20 to 50 nodes,
// recharge over a zone, rivers of head-specified line-sinks joined end to
// end and edited node by node (FCHA), wells at a line-sink's end, walls
// ending on a zone's corner, four to six layers, a far field tens of
// kilometres out (a ring of head-specified line-sinks, wells, the
// reference point), and multi-resistance and storage varels.
constexpr uint64_t kUserSeedsFrom = 60000000;
constexpr int kMaxLayers = 6;

// One element as the generator knows it: its points in local coordinates
// (metres from the model's origin) and its numbers in the order of its
// entry line.  A curvilinear wall's points are its nodes, and its numbers
// are its resistance (0: impermeable), then the DOF of each of its
// elements, then each element's bulge: the distance of the point where
// the element's end tangents meet from the middle of its chord, to the
// left along the string (0: straight; always 0 for the TIP elements).
struct Element {
  int id = 0;
  Kind kind = Kind::well_given;
  int layer = 1;
  std::vector<Pt> pts;
  std::vector<double> values;
  std::string key;  // polygon key of zones, varels and well-area elements
  // The families of kWholeSeedsFrom on: a kind within the family, more
  // values, and the module's settings the element is entered with (lines
  // written before its entry, so that it is entered the same way whatever
  // came before it).
  int sub = 0;
  std::vector<double> extra;
  std::vector<std::string> pre;
  // A curvilinear element's degree of freedom as its entry types it when
  // it lies beyond the range the core holds it in (0: as in `values`,
  // which hold the value held): the history's entry alone types it.
  int typed_dof = 0;
  // From kUserSeedsFrom on, the element built against another on purpose
  // (the other's id; 0: none), where the generator otherwise keeps every
  // element a metre and every polygon two metres from every other: a zone
  // that shares a side with zone `joint` (`sub` 1) or lies inside it (`sub`
  // 2), recharge over zone `joint`, a wall ending on a corner of zone
  // `joint`, a well at an end of line-sink `joint`.  The line-sinks of a
  // river share its number (`river`), and a river's nodes are theirs.
  int joint = 0;
  int river = 0;
  // An element of the far field, tens of kilometres out.
  bool far = false;
};

struct Layer {
  double k = 10.0, thickness = 20.0, base = 0.0;
};

// The origin the core holds, from the lines it has read (core_origin).
struct OriginTrack {
  Pt origin;
  bool fixed = false;
  // Chosen by a reference point: the next position of another kind
  // chooses it anew.
  bool provisional = false;
  bool in_reference = false;  // between a line "REFE" and its "RETU"
  void take(const std::string& line);
  // Fixed as it stands: by a solve after a reference point, or by a
  // solution file read, which carries its origin.
  void settle();
};

// The model: what "the final model entered once" enters.
struct Model {
  Pt origin;  // (0, 0) or a map position near (5e5, 6e6)
  double extent = 1000.0;  // elements lie within [-extent, extent]^2 of the origin
  int layers = 1;
  Layer layer[kMaxLayers];
  double unif_q = 0.0, unif_angle = 0.0;
  bool rain = false;
  double rain_n = 0.0, rain_a = 0.0, rain_b = 0.0, rain_angle = 0.0;
  Pt rain_centre;
  Pt ref_point;
  double ref_head[kMaxLayers] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  int aquifer_order = 0, aquifer_overspec = 0;  // 0: the default
  // The terms of the superblocks' far-field series given last with TERM in
  // the history, or held by the solution file read (0: the default, 20).
  int sb_terms = 0;
  // The superblock settings of the history, in order (the model's own: a
  // solution file carries them); the model entered once gives them again.
  std::vector<std::string> sb_lines;
  // Whether the superblocks are on, as a solution file carries the switch.
  bool sb_on = false;
  // The line-sink module's reset sets the far factor of its superblock
  // test to 1.5 (1.0 at the start), and a solution file carries it: after a
  // reset answered yes the model entered once sets it too (SBFA 3).  With
  // a series of few terms the two factors give different far fields (seed
  // 130334: 0.2362 against 0.2378 at TERM 6).
  bool ls_far_reset = false;
  std::vector<Element> elements;
  // Curvilinear strings whose entry the core refused (curvi_refused_at_entry):
  // the STRING module holds their geometry, and no element stands on it.
  // They are typed with the module's elements (module_lines) and go with
  // its reset; no probe or invariant counts them.
  std::vector<Element> loose_strings;
  // From kWholeSeedsFrom on: the model's time (TIME), and the settings of
  // the modules the history gave that the model keeps, each module's lines
  // in order: they are given again when the model is entered once and after
  // the module's reset.
  bool whole = false;
  // From kWideSeedsFrom on: the blocks type a grid's nodes to a tenth of a
  // millimetre (where they lie), not to the centimetre.
  bool wide = false;
  // From kSolveLinesSeedsFrom on: the refused solve lines.
  bool solve_lines = false;
  // From kUserSeedsFrom on: the models as users build them.
  bool user = false;
  // The head typed at each layer's reference point less `ref_head`, the
  // head about the model: a reference point tens of kilometres up the
  // uniform flow of layer 1 stands that much higher (0 elsewhere).
  double ref_offset[kMaxLayers] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double time = 0.0;
  std::map<std::string, std::vector<std::string>> settings;
  int next_id = 1;
  int polygon_version = 0;  // keys of polygons entered in the history stay in the store
  // The origin the core holds in the history at this model, which a
  // solution file saved of it carries: the first position of the history
  // chose it, though the element of that position may be gone since
  // (the model entered anew chooses its own).
  OriginTrack core_origin;
};

// One item of the history: lines of the command file, and, for changes,
// the model after it.  Items are the units the shrinker removes.
struct Step {
  std::string what;  // a short name, for the shrinker's report
  std::vector<std::string> lines;
  bool probe = false;  // a block of results whose currency is checked (invariant 6)
  int probe_index = -1;
  // A block of results (blocks.h; block.id 0: none) and what it follows:
  // a change (its results are current, warned or refused: 6b), a refused
  // solve (its results of the solution are refused), or a SAVE (its
  // results are those of the file read back in a fresh process: 5).
  Block block;
  enum After { change, refused_solve, save } after = change;
  // The change before it changes no head (a porosity, a value typed as it
  // was, a drawing switch): its results of the solution are those of the
  // model solved anew, warned or not.
  bool harmless = false;
  // The solution it is asked after comes from a solve looser than the
  // final solve of a nonlinear model (one pass of SOLV, REIT, ZSOL, TSOL
  // or an ITER above its accuracy), or from a file saved after one: its
  // results of the solution are those of another point of the iteration.
  bool loose = false;
  std::string save_file;  // after == save: the file and its choice (S, G, B)
  char save_choice = 'S';
  // A block that writes a grid made before: the first step since it was
  // made that changed the model (the stale-grid warning is its).
  std::string grid_changed_by;
};

// A probe point: a head and a discharge at it, in one layer.
struct Probe {
  int layer = 1;
  Pt p;
};

struct BoundaryProbe {
  enum Type { head_at, zone_side, wall_normal, curvi_normal } type = head_at;
  int layer = 1;
  Pt p;          // head_at: the point; zone_side and wall: the point on the side
  Pt normal;     // unit normal (zone_side, wall)
  double offset = 0.0;  // distance of the two points on either side; head_at: of
                        // the second point, +x, that gives the head's slope
  double head = 0.0;    // head_at: the given head
  int element = 0;      // the element's id
  std::string what;
  // curvi_normal: the part of the flow beside the wall that may pass it
  // there, the wall's resistance (0: impermeable; a leaky wall passes
  // the drop of the discharge potential over it divided by it), and the
  // base and thickness of its layer (for that potential).
  double tolerance = 0.0;
  double resistance = 0.0;
  double base = 0.0, thickness = 0.0;
  // curvi_normal, an impermeable wall: points along the probe's element
  // (each read 2 cm either side of the wall) whose flow beside the wall is
  // the scale of what the wall may pass (probes.cpp).
  std::vector<Pt> along;
  std::vector<Pt> along_normal;
  // zone_side: a side that zones share, or of a zone inside a zone
  // (invariant 15): held without the excuses of a lone side's.
  bool strict = false;
};

struct FluxPolygon {
  int layer = 1;
  std::vector<Pt> corners;  // counterclockwise
  // Round a zone inside a zone, between its sides and its outer zone's
  // (the water balance of invariant 15).
  bool nested = false;
};

// The extraction of the elements inside a polygon, or false when an
// element inside or near its sides has an extraction the generator does
// not know.
bool polygon_extraction(const Model& m, const FluxPolygon& f, double& extraction);
// The total strength of the elements summed by far-field series near the
// polygon's layer (a leaky element's bounded by the head drop over its
// resistance).
double far_field_strength(const Model& m, const FluxPolygon& f, double head_drop);
// What the doublets of the zones in the polygon's layer may miss of the
// flux into it: their far-field series, of the terms the history's DOUB
// settings leave, steps their stream function wherever it drops a term.
double doublet_series_error(const Model& m, const FluxPolygon& f, double head_drop);

struct Op {
  enum Type {
    add,          // element
    move,         // id, element (new points)
    remove,       // id
    edit,         // id, element (new values)
    reset_no,     // kind: the module's reset answered no
    aquifer_setting,  // number, value: ORDE / OVER
    harmless_setting, // lines that change no result
    reference,    // heads
    uniform,      // q, angle
    save,         // number
    read,         // number
    enter_leave,  // kind
    solve,
    grid,
    trace,
    check,        // probe block (invariant 6, before SOLV)
    current_layer,
    time,
    window,
    superblock,   // lines
    // From kWholeSeedsFrom on:
    setting,       // module, lines: settings the model keeps (Model::settings)
    tour,          // lines that change no result
    refused_solve, // a solve refused for coinciding control points, and every result after it
    block,         // a block of results (salt)
    reset_yes,     // kind: its module's reset answered yes, its elements not entered again
    refused,       // lines whose parameters are refused (salt)
    core_reset,    // the main menu's RESE answered yes, the model entered again
    retype,        // id: a zone's conductivity typed again as it is
    // From kWideSeedsFrom on:
    polygon_reset,       // number 1: what stood on the polygons entered again
    aquifer_reset_read,  // number: the aquifer's reset, saved and read back, its data entered again
    layers_read,         // number: the model saved, another of `a` layers solved and saved, both read in turn
    superblock_refused,  // lines written, `kept`: those the model keeps (Model::sb_lines)
  } type = solve;
  std::string module;
  uint64_t salt = 0;
  Element element;
  int id = 0;
  Kind kind = Kind::well_given;
  int number = 0;
  double a = 0.0, b = 0.0, c = 0.0;
  std::vector<std::string> lines;
  std::vector<std::string> kept;
  std::vector<Probe> probes;
  // add: the line-sinks of a river entered with `element`; edit: the
  // head-specified line-sinks a node of a river is moved on, each changed
  // alone (FCHA).  reference: the heads of every layer (from
  // kUserSeedsFrom on, where a model may have more than three layers).
  std::vector<Element> group;
  std::vector<double> heads;
};

struct Case {
  uint64_t seed = 0;
  Model initial;  // the model before the history (empty but the aquifer)
  std::vector<Op> ops;  // the history as operations (history.h)
  std::vector<Step> history;
  Model final_model;
  // The models at the probe blocks of the history, and their points.
  std::vector<Model> probe_models;
  std::vector<std::vector<Probe>> probe_points;
  std::vector<Probe> probes;           // heads and discharges away from elements
  std::vector<BoundaryProbe> bprobes;  // invariant 1
  // Invariant 8: places where a kernel changes its form (a far series
  // takes over, a superblock box ends), each probed at four points along
  // the normal to the place, 0.5 and 1.5 cm either side of it.
  struct StepProbe {
    int layer = 1;
    Pt p, normal;
    bool superblock = false;  // asked with the superblocks on (a box border)
    std::string what;
  };
  std::vector<StepProbe> steps;
  // Invariant 9: points where the discharge is compared with the central
  // differences of the potential, 2 and 4 m either side.
  std::vector<Probe> gradient_probes;
  // Invariant 11: segments where NDIS is the stream function's difference
  // and the extraction of the wells whose branch cuts they cross.
  struct FluxSegment {
    int layer = 1;
    Pt a, b;
    double cuts = 0.0;  // the wells' extraction the cuts add (downward crossing +Q)
  };
  std::vector<FluxSegment> segments;
  // Invariant 13: pathlines traced from these points (at this elevation,
  // for this time) in the main run, and back from their ends in the model
  // entered once.
  struct TraceProbe {
    Pt p;
    double z = 0.0, time = 0.0;
    // Of a trace back from a pathline's end: the time the pathline itself
    // ran (its last step may take it past the time asked).
    double ran = 0.0;
  };
  std::vector<TraceProbe> traces;
  // Invariant 16: the nodes where line-sinks join end to end, each probed
  // at the node and a centimetre round it.
  struct NodeProbe {
    int layer = 1;
    Pt p;
    std::string what;
  };
  std::vector<NodeProbe> nodes;
  // Invariant 17: the far field of a layer: the discharge on a circle of
  // radius r0 round the model, which every element but those of the far
  // field lies within, and at points farther out; the flux through the
  // sides of the square round that circle (counterclockwise).
  struct FarField {
    int layer = 1;
    double r0 = 0.0;
    std::vector<Pt> circle, far, square;
  };
  std::vector<FarField> far_fields;
  // The final model holds storage varels, whose solution depends on the
  // time steps solved before: no other run gives it again.
  bool storage = false;
  std::vector<FluxPolygon> polygons;   // invariant 2
  std::vector<Probe> sb_probes;        // invariant 3
  std::vector<double> sb_window;       // x1 y1 x2 y2 (local)
  int sb_boxes = 4;
  int sb_terms = 0;
  bool dense = false;  // the superblock fringe model
  bool nonlinear = false;
};

// The case of a seed.
Case generate(uint64_t seed);

// Command files.  `prelude` answers questions of files that exist.
std::vector<std::string> prelude();
// The model entered once, without a solve.
std::vector<std::string> model_lines(const Model& m);
// Whether the solve of a model iterates (head-dependent conditions, zones,
// a layer that may run dry): its results agree with another run's to the
// iteration's accuracy only.  A model of the history is judged by itself,
// not by the final model.
bool model_is_nonlinear(const Model& m);
// Whether its zones are all that iterate in a model (its layers confined
// at their reference points, no other head-dependent condition).
bool only_zones_iterate(const Model& m);
// Zones of one layer that share (a part of) a side, a zone all of whose
// corners lie in another, and whether a model holds either.
bool zones_share_side(const Element& a, const Element& b);
bool zone_inside(const Element& in, const Element& out);
bool zone_map(const Model& m);
// The final solve of every run (SOLV, then ITER for a nonlinear model).
std::vector<std::string> solve_lines(const Case& c);
// The probes of heads and discharges in every layer (CHECK ... RETU).
std::vector<std::string> probe_lines(const Case& c, const std::vector<Probe>& probes);
std::vector<std::string> boundary_lines(const Case& c);
std::vector<std::string> flux_lines(const Case& c);
// Superblocks on over the case's window, probes; off, the same probes.
std::vector<std::string> superblock_lines(const Case& c);
// Invariant 8 (with the superblocks on or off), 9, 11 and 13.
std::vector<std::string> step_lines(const Case& c, bool superblock);
std::vector<std::string> gradient_lines(const Case& c);
std::vector<std::string> segment_lines(const Case& c);
// Invariants 16 and 17 (none for a case without such probes).
std::vector<std::string> node_lines(const Case& c);
std::vector<std::string> far_lines(const Case& c);
// Invariant 17: a reference point tens of kilometres out, the point beside
// the model it is moved to, and the head there in each layer.
bool far_reference(const Model& m);
Pt near_reference(const Model& m);
std::vector<std::string> reference_lines(const Case& c);
// The layer of an elevation: the first from the top whose base lies below it.
int layer_of(const Model& m, double z);
// largest_step > 0: the pathlines' largest step set to it (MAXS), else
// the one the history left.
std::vector<std::string> trace_lines(const Model& m, const std::vector<Case::TraceProbe>& traces, bool backward,
                                     double largest_step = 0.0);

// Numbers as the generator writes them: a coordinate at the model's
// origin with centimetres, other numbers with 6 significant digits.
std::string fmt_x(const Model& m, double local_x);
std::string fmt_y(const Model& m, double local_y);
std::string fmt_num(double v);

}  // namespace modelgen
