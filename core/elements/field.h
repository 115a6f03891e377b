// Field functions: the state of the flow at one point of one layer, summed
// over every element family.
//
// Omega = Phi + i Psi is the complex potential (Phi the discharge
// potential, Psi the stream function); W = Qx - iQy = -dOmega/dz the
// complex discharge.  "sp" and "dp" name the precision of the point (and of
// the result).  Each family's terms enter through the tables of field.cpp,
// one entry per family and sum, in a fixed order; a family contributes the
// elements of given strength (the known part of every equation) and those
// whose strengths the solution finds.
//
// With superblocks on, the wells, line-sinks, area elements and curvilinear
// elements are summed near the point's box only and the rest of them
// through the box's far-field expansion; the zone constants, the well-area
// elements and the doublets then take no part.
//
// The layer is passed on unchecked.  The functions write no messages.
#pragma once

#include <cstdint>

#include "command/types.h"

// The subroutine forms write their result into the first argument.

// Total complex potential.  Each call raises the evaluation counter by one.
void field_omega_sp(PointSp& omega, int layer, PointSp z);
void field_omega_dp(PointDp& omega, int layer, PointDp z);
// Phi (real part) and Psi (imaginary part) of the total.
float field_omega_sp_fn(int layer, PointSp z);
double field_omega_dp_fn(int layer, PointDp z);
float field_omega_sp_a(int layer, PointSp z);

// Total complex discharge.
void field_discharge_sp(PointSp& w, int layer, PointSp z);
void field_discharge_dp(PointDp& w, int layer, PointDp z);

// The elements of given strength alone (zone constants included), whatever
// the superblock switch; they leave the evaluation counter alone.
void field_omega_given_sp(PointSp& omega, int layer, PointSp z);
void field_omega_given_dp(PointDp& omega, int layer, PointDp z);
void field_discharge_given_dp(PointDp& w, int layer, PointDp z);

// The head of the total potential (the variable-density conversion at the
// zone top where density is on in the layer).
float field_head_sp(int layer, PointSp z);
double field_head_dp(int layer, PointDp z);
// The head at an elevation (variable density; the plain conversion where
// density is off).
double field_head_at_elevation_dp(int layer, PointDp z, double elevation);
// The top of the saturated zone: the head, or the zone top where the head
// is above it (confined).
float field_sat_top_sp(int layer, PointSp z);
double field_sat_top_dp(int layer, PointDp z);

// The number of total-potential evaluations so far (modulo 2^32), raised
// before any family is called: kernels that cache per point compare it.
uint32_t solve_get_eval_count();
