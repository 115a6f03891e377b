// The varel store accessors, served by the front end's store entries.
#include "bridge/varel_store.h"

#include "bridge/frontend.h"

using Complex = std::complex<double>;

// Relays reads and writes of the varel store to the front end, which holds the values; nothing is
// cached, converted or checked here. The number in each accessor's name is the table number it
// passes on, and the numbers 1 to 48 are each covered once. Tables come in three shapes: one
// double per index, one complex value per index, and complex values under two indices, each with
// its own pair of front-end calls. The last two functions hand out pointers to runs of entries
// instead of single values.
double varel_store_get_01(int i) { return fe_varel_get_real(1, i); }
// The front end's int result goes back untouched, so a caller that cares whether the write
// succeeded must look at it here; nothing is reported on the way. The table number must match the
// one in the getter above: every real setter has the same signature, so a wrong number would still
// compile and would write into another table.
int varel_store_set_01(int i, double value) { return fe_varel_set_real(1, i, value); }
double varel_store_get_02(int i) { return fe_varel_get_real(2, i); }
int varel_store_set_02(int i, double value) { return fe_varel_set_real(2, i, value); }
// Tables 3 and 4 are absent from this plain series because they share one accessor pair further
// down, selected by k. The same holds for 6 to 9. Other gaps in the series, such as 12 and 13, are
// complex tables.
double varel_store_get_05(int i) { return fe_varel_get_real(5, i); }
int varel_store_set_05(int i, double value) { return fe_varel_set_real(5, i, value); }
double varel_store_get_10(int i) { return fe_varel_get_real(10, i); }
int varel_store_set_10(int i, double value) { return fe_varel_set_real(10, i, value); }
double varel_store_get_11(int i) { return fe_varel_get_real(11, i); }
int varel_store_set_11(int i, double value) { return fe_varel_set_real(11, i, value); }
double varel_store_get_14(int i) { return fe_varel_get_real(14, i); }
int varel_store_set_14(int i, double value) { return fe_varel_set_real(14, i, value); }
double varel_store_get_15(int i) { return fe_varel_get_real(15, i); }
int varel_store_set_15(int i, double value) { return fe_varel_set_real(15, i, value); }
double varel_store_get_17(int i) { return fe_varel_get_real(17, i); }
int varel_store_set_17(int i, double value) { return fe_varel_set_real(17, i, value); }
double varel_store_get_18(int i) { return fe_varel_get_real(18, i); }
int varel_store_set_18(int i, double value) { return fe_varel_set_real(18, i, value); }
double varel_store_get_19(int i) { return fe_varel_get_real(19, i); }
int varel_store_set_19(int i, double value) { return fe_varel_set_real(19, i, value); }
double varel_store_get_21(int i) { return fe_varel_get_real(21, i); }
int varel_store_set_21(int i, double value) { return fe_varel_set_real(21, i, value); }
double varel_store_get_22(int i) { return fe_varel_get_real(22, i); }
int varel_store_set_22(int i, double value) { return fe_varel_set_real(22, i, value); }
double varel_store_get_23(int i) { return fe_varel_get_real(23, i); }
int varel_store_set_23(int i, double value) { return fe_varel_set_real(23, i, value); }
double varel_store_get_24(int i) { return fe_varel_get_real(24, i); }
int varel_store_set_24(int i, double value) { return fe_varel_set_real(24, i, value); }
double varel_store_get_25(int i) { return fe_varel_get_real(25, i); }
int varel_store_set_25(int i, double value) { return fe_varel_set_real(25, i, value); }
double varel_store_get_26(int i) { return fe_varel_get_real(26, i); }
int varel_store_set_26(int i, double value) { return fe_varel_set_real(26, i, value); }
double varel_store_get_28(int i) { return fe_varel_get_real(28, i); }
int varel_store_set_28(int i, double value) { return fe_varel_set_real(28, i, value); }
double varel_store_get_34(int i) { return fe_varel_get_real(34, i); }
int varel_store_set_34(int i, double value) { return fe_varel_set_real(34, i, value); }
double varel_store_get_35(int i) { return fe_varel_get_real(35, i); }
int varel_store_set_35(int i, double value) { return fe_varel_set_real(35, i, value); }
double varel_store_get_36(int i) { return fe_varel_get_real(36, i); }
int varel_store_set_36(int i, double value) { return fe_varel_set_real(36, i, value); }
double varel_store_get_38(int i) { return fe_varel_get_real(38, i); }
int varel_store_set_38(int i, double value) { return fe_varel_set_real(38, i, value); }
double varel_store_get_39(int i) { return fe_varel_get_real(39, i); }
int varel_store_set_39(int i, double value) { return fe_varel_set_real(39, i, value); }
double varel_store_get_40(int i) { return fe_varel_get_real(40, i); }
int varel_store_set_40(int i, double value) { return fe_varel_set_real(40, i, value); }
double varel_store_get_43(int i) { return fe_varel_get_real(43, i); }
int varel_store_set_43(int i, double value) { return fe_varel_set_real(43, i, value); }
double varel_store_get_45(int i) { return fe_varel_get_real(45, i); }
int varel_store_set_45(int i, double value) { return fe_varel_set_real(45, i, value); }
double varel_store_get_46(int i) { return fe_varel_get_real(46, i); }
int varel_store_set_46(int i, double value) { return fe_varel_set_real(46, i, value); }
// Two real tables behind one accessor: k picks the table and i the entry. Only k == 1 leads to the
// first one, and every other value falls through to the second, so k = 2 reads table 4, and so
// would k = 0. No value of k is rejected.
double varel_store_get_03_04(int i, int k) { return fe_varel_get_real(k == 1 ? 3 : 4, i); }
// The choice must stay identical to the getter's. A value written with k = 2 lands in table 4 and
// is found again only if the read makes the same choice.
int varel_store_set_03_04(int i, int k, double value) { return fe_varel_set_real(k == 1 ? 3 : 4, i, value); }
double varel_store_get_06_07(int i, int k) { return fe_varel_get_real(k == 1 ? 6 : 7, i); }
int varel_store_set_06_07(int i, int k, double value) { return fe_varel_set_real(k == 1 ? 6 : 7, i, value); }
// For example, k = 1 with i = 5 asks for entry 5 of table 8, while k = 2 with i = 5 asks for entry
// 5 of table 9.
double varel_store_get_08_09(int i, int k) { return fe_varel_get_real(k == 1 ? 8 : 9, i); }
int varel_store_set_08_09(int i, int k, double value) { return fe_varel_set_real(k == 1 ? 8 : 9, i, value); }
// Complex values come back through the reference rather than as the return value, and the result
// comes first in the argument list here but last in the front-end call. Nothing is returned, so a
// caller learns of no failure from this call.
void varel_store_get_12(Complex& result, int i) { fe_varel_get_complex(12, i, result); }
// The value is taken by copy, so the caller's variable is not tied to the store after the call.
int varel_store_set_12(int i, Complex value) { return fe_varel_set_complex(12, i, value); }
void varel_store_get_13(Complex& result, int i) { fe_varel_get_complex(13, i, result); }
int varel_store_set_13(int i, Complex value) { return fe_varel_set_complex(13, i, value); }
void varel_store_get_16(Complex& result, int i) { fe_varel_get_complex(16, i, result); }
int varel_store_set_16(int i, Complex value) { return fe_varel_set_complex(16, i, value); }
void varel_store_get_20(Complex& result, int i) { fe_varel_get_complex(20, i, result); }
int varel_store_set_20(int i, Complex value) { return fe_varel_set_complex(20, i, value); }
void varel_store_get_27(Complex& result, int i) { fe_varel_get_complex(27, i, result); }
int varel_store_set_27(int i, Complex value) { return fe_varel_set_complex(27, i, value); }
void varel_store_get_29(Complex& result, int i) { fe_varel_get_complex(29, i, result); }
int varel_store_set_29(int i, Complex value) { return fe_varel_set_complex(29, i, value); }
void varel_store_get_30(Complex& result, int i) { fe_varel_get_complex(30, i, result); }
int varel_store_set_30(int i, Complex value) { return fe_varel_set_complex(30, i, value); }
void varel_store_get_31(Complex& result, int i) { fe_varel_get_complex(31, i, result); }
int varel_store_set_31(int i, Complex value) { return fe_varel_set_complex(31, i, value); }
void varel_store_get_32(Complex& result, int i) { fe_varel_get_complex(32, i, result); }
int varel_store_set_32(int i, Complex value) { return fe_varel_set_complex(32, i, value); }
void varel_store_get_37(Complex& result, int i) { fe_varel_get_complex(37, i, result); }
int varel_store_set_37(int i, Complex value) { return fe_varel_set_complex(37, i, value); }
void varel_store_get_44(Complex& result, int i) { fe_varel_get_complex(44, i, result); }
int varel_store_set_44(int i, Complex value) { return fe_varel_set_complex(44, i, value); }
// From here on an entry needs two indices. The order is j first and then i, in the getter, the
// setter and the front-end call alike; both are plain ints, so swapping them would compile and
// address a different entry.
void varel_store_get_33(Complex& result, int j, int i) { fe_varel_get_row_entry(33, j, i, result); }
int varel_store_set_33(int j, int i, Complex value) { return fe_varel_set_row_entry(33, j, i, value); }
void varel_store_get_41(Complex& result, int j, int i) { fe_varel_get_row_entry(41, j, i, result); }
int varel_store_set_41(int j, int i, Complex value) { return fe_varel_set_row_entry(41, j, i, value); }
void varel_store_get_42(Complex& result, int j, int i) { fe_varel_get_row_entry(42, j, i, result); }
int varel_store_set_42(int j, int i, Complex value) { return fe_varel_set_row_entry(42, j, i, value); }
void varel_store_get_47(Complex& result, int j, int i) { fe_varel_get_row_entry(47, j, i, result); }
int varel_store_set_47(int j, int i, Complex value) { return fe_varel_set_row_entry(47, j, i, value); }
void varel_store_get_48(Complex& result, int j, int i) { fe_varel_get_row_entry(48, j, i, result); }
int varel_store_set_48(int j, int i, Complex value) { return fe_varel_set_row_entry(48, j, i, value); }
// Hands out a pointer to doubles, so the table has to be one of the real ones. Unlike in the
// accessors above, the table number is the caller's argument and is not checked here. Writing
// through the pointer bypasses the setters and their result.
double* varel_store_real_run(int table, int first, int last) { return fe_varel_real_run(table, first, last); }
// The complex counterpart for the tables with two indices. Here i comes before the range first to
// last, whereas the single-entry accessors take i last, so arguments cannot be carried over from
// one to the other in the same order.
Complex* varel_store_row_run(int table, int i, int first, int last) { return fe_varel_row_run(table, i, first, last); }
