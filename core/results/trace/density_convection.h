// The convection of the density points (VDEN's CONV): the pathline engine
// carries each active point of a layer as a parcel of water.
#pragma once

// Moves the active points of `layer` along their pathlines from time t0 to
// t1 (t1 > t0) with the pathline engine; points that leave the saturated
// aquifer or end in a sink are switched off.  With `listing_unit` > 0 the
// new positions are listed on that formatted unit.  The model time becomes
// t1 and the layer is marked for a fit.  The VDEN module is handed it
// (density/density.h, VdenConvection).
void vden_path_listing(int layer, double t0, double t1, int listing_unit);
