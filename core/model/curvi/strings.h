// Geometry strings: polylines of straight and curved segments with a key,
// entered with the STRING command or sent by the front end, from which the
// curvilinear strings are built.
//
// A segment is known by its start node n and runs from node n to node
// n + 1.  A curved segment is shaped by its middle point, the point where
// its end tangents meet; a straight segment keeps its middle point on the
// chord.  Capacities: 250 strings, 2500 nodes over all strings.  A write
// beyond them is refused with "ERROR DURING ALLOCATION OF MEMORY FOR
// STRINGS" and the tables keep their state.
#pragma once

#include <cstdint>
#include <string>

#include "command/types.h"
#include "records/record_layer.h"

inline constexpr int kStringMaxStrings = 250;
inline constexpr int kStringMaxNodes = 2500;
inline constexpr int kStringKeyLength = 32;

// Per string, 1..250.
int string_get_count();
bool string_set_count(int n);
int string_get_node_first(int s);
bool string_set_node_first(int s, int n);
int string_get_node_count(int s);
bool string_set_node_count(int s, int n);
int string_get_segment_count(int s);
bool string_set_segment_count(int s, int n);
bool string_get_open(int s);
bool string_set_open(int s, bool open);
int string_get_layer(int s);
bool string_set_layer(int s, int layer);
// 32 characters, blank-padded.
std::string string_get_key(int s);
bool string_set_key(int s, const std::string& key);

// Per node, 1..2500.
PointDp string_get_node_z(int n);
bool string_set_node_z(int n, PointDp z);
PointDp string_get_node_z2(int n);   // middle point of the segment from n
bool string_set_node_z2(int n, PointDp z);
bool string_get_node_kind(int n);    // the segment is a tip segment
bool string_set_node_kind(int n, bool tip);
bool string_get_node_flag(int n);    // the segment is straight
bool string_set_node_flag(int n, bool straight);
double string_get_node_tolerance(int n);  // arc height
bool string_set_node_tolerance(int n, double h);
PointDp string_get_node_z3(int n);   // arc gamma
bool string_set_node_z3(int n, PointDp gamma);

// Module settings: the straight-segment tolerance STOL (stored -0.0001
// after a reset; made non-negative before use), the open setting for new
// strings, the DRAW switch, the two range words of the check module.
double& string_tolerance();
inline constexpr double kStringToleranceStart = 1.0e-4;
void string_fix_tolerance();
bool string_open_setting();
bool string_draw_on();
int string_range_word(int i);
void string_set_range_word(int i, int value);
// The settings as the program starts with them (the module reset keeps
// them): new strings open, the DRAW switch off, STOL non-negative.
void string_settings_reset();
// The module's reserved real (carried by the solution file).
double& string_reserved_value();

// Entries for the rest of the system.
// Starts a new string exactly as INPUT does after its key checks; false
// when 250 strings exist, with the capacity message and a line that names
// the limit and says that the string is not entered.
bool string_create(const int32_t* key, int length, bool open);
// Appends a segment to the last string.  start and middle are in/out: the
// start becomes the last node when the string has nodes, the middle point
// is moved onto the chord for a straight segment.  Refused (false, nothing
// changed) for a node beyond 2500 ("ERROR DURING ALLOCATION OF MEMORY FOR
// STRINGS", a line that names the limit and says that the string is not
// entered, and "INPUT OF THIS STRING IS ABORTED"), and for degenerate
// geometry: a segment of zero length, or a curved segment whose middle
// point lies farther than half the chord from the chord's midpoint (no
// arc turns by less than a half turn through it) ("+++ILLEGAL OR MISSING
// PARAMETERS IN STRING+++").
bool string_add_segment(bool tip, PointDp& start, PointDp end, PointDp& middle);
// Read-backs for the front end: string s (1..count) and its segment i; a
// number outside them leaves the outputs as they were, except the module's
// tolerance, which string_report_string always reports.
int string_report_count(int& count);
void string_report_string(int s, int32_t* key, int& key_length, bool& open, double& stol, int& segments);
void string_report_segment(int s, int i, bool& tip, PointDp& start, PointDp& end, PointDp& middle);
// The front end's reset: count 0, range words 1 and 0, solution invalid.
void string_clear();
bool string_segment_is_straight(PointDp start, PointDp middle, PointDp end);
bool string_find_key(const std::string& key32, int& s);
void string_draw_layout();
void string_draw_one(int s);
// The module's reset: count 0, STOL -0.0001, range words 1 and 0, the
// changed flag raised, solution invalid.
void string_reset();
// Removes the last string (the one being entered).
void string_drop_last();

// The changed flag through which the front end learns to read strings back.
int string_get_changed();
void string_set_changed(int value);
int string_max_strings();
int string_max_nodes();

// The STRING command.
void string_input();

// The tables' invariants, which string_tables_check states as rules: at
// most 250 strings; each string's nodes after those of the string before,
// within the 2500, one more than its segments (none before its first);
// every segment's nodes finite and apart, its middle point and arc finite.
class TableCheck;
void string_tables_check(TableCheck& check);

// The solution-file section: each moves the tables through the
// record layer in `mode` (kIoWrite, kIoRead) and checks every count it
// reads against its table before it uses it; a failed check sets `error`.
void string_restart_io(IoMode mode, int unit, int& error);
