// The history of a case as a list of operations on the model.  Each one
// writes its lines and changes the model; an operation whose element is
// gone (after the shrinker removed the one that entered it) writes
// nothing.  Replaying a shortened list gives the history and the final
// model of the shorter case.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "model.h"

namespace modelgen {

struct History {
  std::vector<Step> steps;
  Model final_model;
  // For each probe step: the model at that point.
  std::vector<Model> probe_models;
  std::vector<std::vector<Probe>> probe_points;
};

History replay(const Model& initial, const std::vector<Op>& ops);
// The boundary probes of the case's final model chosen afresh (after the
// shrinker changed the model).
void remake_boundary_probes(Case& c);
// The core's origin, fixed by the first position among `lines` (a
// reference point's provisionally, until a position of another kind or a
// solve).
Pt core_origin(const std::vector<std::string>& lines);

// The last value a setting of the history gave a module's keyword (the
// word's number), or the default.
double setting_value(const Model& m, const std::string& module, const std::string& word, double fallback);

// The lines of a step of the history that changes no result (tour.cpp).
std::vector<std::string> tour_lines(uint64_t salt, const Model& m);
// Lines whose parameters are refused, between the comment lines
// "; refused" and "; end refused"; the last lines of a run.
std::vector<std::string> refused_lines(uint64_t salt, const Model& m);
std::vector<std::string> closing_tour(uint64_t salt);

// The kinds of model a case builds as users build them (kUserSeedsFrom),
// by name, and every name (kinds.cpp).
std::set<std::string> user_kinds(const Case& c);
std::vector<std::string> user_kind_names();

// Geometry shared by the generator and the probes.
double dist(Pt a, Pt b);
double dist_segment(Pt p, Pt a, Pt b);
bool inside_polygon(Pt p, const std::vector<Pt>& poly);
double polygon_area(const std::vector<Pt>& poly);
bool segments_cross(Pt a, Pt b, Pt c, Pt d);
double element_distance(const Element& e, Pt p);
std::vector<Pt> corners_of(const Element& e);
bool is_polygon_kind(Kind k);
bool has_inner_points(Kind k);
bool is_line_kind(Kind k);
bool is_droot_kind(Kind k);
bool is_arel_kind(Kind k);
void droot_settings(const Element& e, int& ncp, int& np, int& order);
// The curvilinear module's OVER line in effect: the model's setting, else
// its start value.
std::string curvi_overspec_line(const Model& m);
// The double-root module's radius as the model holds it ("RAD r").
std::string droot_radius_line(const Model& m);
// Curvilinear walls (model.h): elements counted from 0.
int curvi_element_count(const Element& e);
int curvi_dof(const Element& e, int k);
double curvi_bulge(const Element& e, int k);
bool curvi_is_tip(const Element& e, int k);
// Whether the core refuses the string at entry, so that it never holds it:
// every string has TIP elements at its ends, along which no resistance or
// left discharge is met, and a discharge needs a CU element after the
// first TIP element.
bool curvi_refused_at_entry(const Element& e);
Pt curvi_middle(const Element& e, int k);
Pt curvi_point(const Element& e, int k, double x, Pt* normal);
// The points along a wall's line (a curvilinear wall's arcs in short
// pieces), or an element's points.
std::vector<Pt> wall_path(const Element& e);
double path_distance(const std::vector<Pt>& path, Pt p);
std::string curvi_key(const Element& e);
double round_cm(double v);
std::string xy(const Model& m, Pt p);
void family_lines(const Model& m, Kind kind, std::vector<std::string>& out);
void module_lines(const Model& m, Kind kind, std::vector<std::string>& out);
void settings_lines(const Model& m, const std::string& module, std::vector<std::string>& out);
std::string curvi_kind_word(int sub);
std::string aquitard_kind_word(int sub);
std::string label_of(const Model& m, const Element& e);
std::vector<Kind> module_families(Kind kind);
std::string module_word(Kind kind);
void aquifer_lines(const Model& m, std::vector<std::string>& out);
void given_lines(const Model& m, std::vector<std::string>& out);
void reference_lines(const Model& m, std::vector<std::string>& out);

}  // namespace modelgen
