// The varel store accessors: how the core reaches the tables of its varels
// that live in the front end's store (aem::MLStorage_c; the console program
// keeps a headless twin, console/ml_storage.h).
//
// The store holds 48 tables in a fixed order; NN below is a table's
// position.  Every accessor grows its table to the index it is given (new
// entries 0, or (0, 0)), so a read never fails for lack of an entry: it
// answers the fill value for an entry never written.  Setters return 1, or
// 0 when the table could not grow (the front end reports that itself).
// Indices are the core's, counted from 1; entry 0 is never addressed.
//
// A read of an entry that exists writes nothing, so readers may run on
// several threads at once as long as no one grows the tables meanwhile (the
// varel set-up grows every table it fills before any field evaluation).
//
// Forms: real tables (one double per index); component pairs 03_04, 06_07,
// 08_09 (k = 1 the first table, any other k the second); complex tables;
// row tables (column j of row i).
#pragma once

#include <complex>

// 1: given strength of a given-strength varel (by varel)
double varel_store_get_01(int i);
int varel_store_set_01(int i, double value);
// 2: strength parameter of a varel
double varel_store_get_02(int i);
int varel_store_set_02(int i, double value);
// 3, 4: resistance, components 1 and 2
double varel_store_get_03_04(int i, int k);
int varel_store_set_03_04(int i, int k, double value);
// 5: third multi-resistance value
double varel_store_get_05(int i);
int varel_store_set_05(int i, double value);
// 6, 7: specified head, components 1 and 2
double varel_store_get_06_07(int i, int k);
int varel_store_set_06_07(int i, int k, double value);
// 8, 9: working head of the last equation build, components 1 and 2
double varel_store_get_08_09(int i, int k);
int varel_store_set_08_09(int i, int k, double value);
// 10: thickness
double varel_store_get_10(int i);
int varel_store_set_10(int i, double value);
// 11: porosity of a leaky varel
double varel_store_get_11(int i);
int varel_store_set_11(int i, double value);
// 12: point of a varel
void varel_store_get_12(std::complex<double>& result, int i);
int varel_store_set_12(int i, std::complex<double> value);
// 13: centre of a contour (vertex average)
void varel_store_get_13(std::complex<double>& result, int i);
int varel_store_set_13(int i, std::complex<double> value);
// 14: constant strength of a contour
double varel_store_get_14(int i);
int varel_store_set_14(int i, double value);
// 15: strength of a constant entry
double varel_store_get_15(int i);
int varel_store_set_15(int i, double value);
// 16: point of a constant entry
void varel_store_get_16(std::complex<double>& result, int i);
int varel_store_set_16(int i, std::complex<double> value);
// 17: cube factor of a side
double varel_store_get_17(int i);
int varel_store_set_17(int i, double value);
// 18: root at the start of a node's side
double varel_store_get_18(int i);
int varel_store_set_18(int i, double value);
// 19: root at the end
double varel_store_get_19(int i);
int varel_store_set_19(int i, double value);
// 20: local coordinate of a node's point
void varel_store_get_20(std::complex<double>& result, int i);
int varel_store_set_20(int i, std::complex<double> value);
// 21: radial integral before a node's side
double varel_store_get_21(int i);
int varel_store_set_21(int i, double value);
// 22: radial integral after it
double varel_store_get_22(int i);
int varel_store_set_22(int i, double value);
// 23: log of the start root
double varel_store_get_23(int i);
int varel_store_set_23(int i, double value);
// 24: log of the end root
double varel_store_get_24(int i);
int varel_store_set_24(int i, double value);
// 25: log of |Y| of a node
double varel_store_get_25(int i);
int varel_store_set_25(int i, double value);
// 26: radial integral of a point
double varel_store_get_26(int i);
int varel_store_set_26(int i, double value);
// 27: spare (complex)
void varel_store_get_27(std::complex<double>& result, int i);
int varel_store_set_27(int i, std::complex<double> value);
// 28: spare (real)
double varel_store_get_28(int i);
int varel_store_set_28(int i, double value);
// 29: cubic coefficient A3 of a node
void varel_store_get_29(std::complex<double>& result, int i);
int varel_store_set_29(int i, std::complex<double> value);
// 30: A2
void varel_store_get_30(std::complex<double>& result, int i);
int varel_store_set_30(int i, std::complex<double> value);
// 31: A1
void varel_store_get_31(std::complex<double>& result, int i);
int varel_store_set_31(int i, std::complex<double> value);
// 32: A0
void varel_store_get_32(std::complex<double>& result, int i);
int varel_store_set_32(int i, std::complex<double> value);
// 33: moments of a node (row per node)
void varel_store_get_33(std::complex<double>& result, int j, int i);
int varel_store_set_33(int j, int i, std::complex<double> value);
// 34: scratch r of the node series
double varel_store_get_34(int i);
int varel_store_set_34(int i, double value);
// 35: scratch s
double varel_store_get_35(int i);
int varel_store_set_35(int i, double value);
// 36: scratch t
double varel_store_get_36(int i);
int varel_store_set_36(int i, double value);
// 37: scratch c
void varel_store_get_37(std::complex<double>& result, int i);
int varel_store_set_37(int i, std::complex<double> value);
// 38: coefficients of a power of a series
double varel_store_get_38(int i);
int varel_store_set_38(int i, double value);
// 39: input series of the logarithm fill
double varel_store_get_39(int i);
int varel_store_set_39(int i, double value);
// 40: coefficients of its logarithm
double varel_store_get_40(int i);
int varel_store_set_40(int i, double value);
// 41: Taylor coefficients of a far node (row per node)
void varel_store_get_41(std::complex<double>& result, int j, int i);
int varel_store_set_41(int j, int i, std::complex<double> value);
// 42: quotient coefficients of a far node (row per node)
void varel_store_get_42(std::complex<double>& result, int j, int i);
int varel_store_set_42(int j, int i, std::complex<double> value);
// 43: area of a contour
double varel_store_get_43(int i);
int varel_store_set_43(int i, double value);
// 44: local coordinate of the contour centre on a side
void varel_store_get_44(std::complex<double>& result, int i);
int varel_store_set_44(int i, std::complex<double> value);
// 45: area partial of a side
double varel_store_get_45(int i);
int varel_store_set_45(int i, double value);
// 46: square factor of a side
double varel_store_get_46(int i);
int varel_store_set_46(int i, double value);
// 47: strength polynomial of a side (row per side)
void varel_store_get_47(std::complex<double>& result, int j, int i);
int varel_store_set_47(int j, int i, std::complex<double> value);
// 48: far-field coefficients of a side (row per side)
void varel_store_get_48(std::complex<double>& result, int j, int i);
int varel_store_set_48(int j, int i, std::complex<double> value);

// Runs of entries in place: entries first..last of real table `table`, or
// columns first..last of row i of row table `table`, grown into existence
// and contiguous; nullptr when the table cannot grow that far.  The series
// over stored rows (varel/varel_store_series.h) are computed on them.
double* varel_store_real_run(int table, int first, int last);
std::complex<double>* varel_store_row_run(int table, int i, int first, int last);
