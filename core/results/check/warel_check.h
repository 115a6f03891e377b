// The checks of the well-area elements and of the Bessel wells: the two
// modules enter each other (EXAC and APPR), and the Bessel-well summary is
// the family's share of the SUMM sweep.
#pragma once

// The Bessel-well check (EXAC in the well-area element check).
void check_bessel();
// The Bessel-well summary: the capacities, the number of Bessel wells and
// their numbers per layer and side.
void check_bessel_summary();
// The Bessel-well check's settings back to their start values.
void check_bessel_reset();

// The deepest nesting of check levels that EXAC and APPR may reach; a
// further EXAC or APPR is refused as an illegal command.
inline constexpr int kCheckWarelMaxLevel = 12;
