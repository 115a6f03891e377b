// Blocks of results: the lines of a history that ask for results of every
// kind (the point queries and CONT of CHECK, every family's check, GRID and
// its files, PLOT, TRACE and SECTION), and their output in a run, line by
// line, so that the results of two runs can be compared one by one.
//
// A block is written between the comment lines "; block N" and "; end of
// block N", which the core echoes: its output is the text between them,
// and each of its lines' output the text between the echo of that line
// and the echo of the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace modelgen {

// A block of results in the state of model `m` (the elements it asks for
// are those the model holds), drawn from `salt`.
// `grid_stale`: the model holds a grid made before its last change.
Block result_block(uint64_t salt, int id, const Model& m, bool grid_stale = false);
// A block that writes the grid the model holds, without computing it.
Block grid_write_block(uint64_t salt, int id, const Model& m);
// A block that asks every kind of result once (after a refused solve).
Block every_result_block(uint64_t salt, int id, const Model& m);
// The block's command lines with its two marker lines.
std::vector<std::string> block_lines(const Block& b);

// The output of one line of a block: its text without the modules' banners
// and prompts, and whether it carries the stale-result warning or the
// refusal of an aborted solve.
struct LineOutput {
  std::vector<std::string> lines;
  bool warned = false;
  bool refused = false;
};

// The output of block `b` in `out`, one entry a line of the block; empty
// when the block's markers are not found.
std::vector<LineOutput> block_output(const std::string& out, const Block& b);

// Whether two outputs of the same result agree: the same lines, numbers
// within `rel` of their size plus `abs`, other words the same.  `why` says
// where they part.
bool same_result(const LineOutput& a, const LineOutput& b, double rel, double abs, std::string& why);

}  // namespace modelgen
