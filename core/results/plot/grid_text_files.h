// Text files of the current grid for other programs, and the layout list
// of a layer's elements.  The writers take the grid's NX, NY, coordinates
// and range from the grid block, its window from the plot block (the window
// it was computed on, whatever the plot window is now) and the values from
// `values` with leading dimension `leading`; each writes formatted records
// on an open text unit.
//
// Real fields are 13 columns of scientific notation with one digit before
// the point and five after (two blanks and 2.00000E+02 for 200); value
// lines hold five fields, and every grid row starts a new line.  Positions
// are the map coordinates (positions/model_origin.h) with every digit they
// have, which six digits would not give at y = 6,000,000: the ESRI corner
// and cell size as numbers of up to fifteen digits, the Surfer window and
// the point list's x and y in fields of 23 columns.
#pragma once

#include <string>

// One real field of 13 columns.
std::string grid_real_field(float value);
// A position's number with up to fifteen significant digits ("499990",
// "20", "500690.3"), and the same right-aligned in 23 columns.
std::string grid_exact_number(double value);
std::string grid_position_field(double value);

// x, y, value per node, column by column.
void grid_text_write(const float* values, int leading, int unit);
// ESRI ASCII grid: header, then the rows from the top.  A grid of one
// column has no cell size: "+++ERROR - ONLY ONE GRID COLUMN+++" and nothing
// is written; a grid without columns gives "+++ MISSING GRID PARAMETERS
// +++".
void grid_esri_write(const float* values, int leading, int unit);
// Surfer "DSAA" grid: header, then the rows from the bottom.  The range of
// the values is computed first and stored as the grid's range.
void grid_surfer_write(const float* values, int leading, int unit);
// The layout list of the elements of `layer`, family by family.
void grid_layout_lines(int layer, int unit);
