// The varel store's bridge entries of the console program: the core's
// varel tables in its store (console/ml_storage.h).  The desktop program
// keeps them in its element model's store (gui/model/MLStorage.h).
#include "bridge/frontend.h"
#include "console/ml_storage.h"

// The varel store.  A position of another form than the call names is a
// fault of the caller: reads answer 0 and writes report failure.
double fe_varel_get_real(int table, int i) {
  headless::InfArray<double>* t = headless::ml_storage().real(table);
  return t ? t->At(i) : 0.0;
}

int fe_varel_set_real(int table, int i, double value) {
  headless::InfArray<double>* t = headless::ml_storage().real(table);
  if (!t) return 0;
  t->At(i) = value;
  return t->error() ? 0 : 1;
}

void fe_varel_get_complex(int table, int i, std::complex<double>& value) {
  headless::InfArray<headless::Complex>* t = headless::ml_storage().complex(table);
  value = t ? t->At(i) : headless::Complex{};
}

int fe_varel_set_complex(int table, int i, std::complex<double> value) {
  headless::InfArray<headless::Complex>* t = headless::ml_storage().complex(table);
  if (!t) return 0;
  t->At(i) = value;
  return t->error() ? 0 : 1;
}

void fe_varel_get_row_entry(int table, int j, int i, std::complex<double>& value) {
  headless::RowTable* t = headless::ml_storage().rows(table);
  headless::InfArray<headless::Complex>* row = t ? t->Row(i) : nullptr;
  value = row ? row->At(j) : headless::Complex{};
}

int fe_varel_set_row_entry(int table, int j, int i, std::complex<double> value) {
  headless::RowTable* t = headless::ml_storage().rows(table);
  headless::InfArray<headless::Complex>* row = t ? t->Row(i) : nullptr;
  if (!row) return 0;
  row->At(j) = value;
  return t->error() || row->error() ? 0 : 1;
}

double* fe_varel_real_run(int table, int first, int last) {
  headless::InfArray<double>* t = headless::ml_storage().real(table);
  return t ? t->Run(first, last - first + 1) : nullptr;
}

std::complex<double>* fe_varel_row_run(int table, int i, int first, int last) {
  headless::RowTable* t = headless::ml_storage().rows(table);
  headless::InfArray<headless::Complex>* row = t ? t->Row(i) : nullptr;
  return row ? row->Run(first, last - first + 1) : nullptr;
}
