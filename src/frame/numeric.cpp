#include "frame/numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "frame/check.h"

namespace quorl {
namespace {

// Integer work storage sized by the order of the matrix: on the stack for the orders the engine uses (the cap
// system, the stiffness tables), from the heap beyond. Never throws: data() is null when the heap refuses.
class IntWork {
 public:
  explicit IntWork(std::size_t count) {
    if (count <= kOnStack) {
      data_ = local_.data();
    } else {
      heap_.reset(new (std::nothrow) int[count]);
      data_ = heap_.get();
    }
  }
  int* data() { return data_; }

 private:
  static constexpr std::size_t kOnStack = 3 * 64;
  std::array<int, kOnStack> local_;  // written before it is read
  std::unique_ptr<int[]> heap_;
  int* data_ = nullptr;
};

// Element (i, j), 1-based, of a column-major matrix with leading dimension ld.
inline double& at(double* a, int ld, int i, int j) {
  return a[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld)];
}

}  // namespace

void MATINV(double* a, int n, int np, int32_t& status) {
  status = 0;
  if (n <= 0) return;
  if (np < n) {
    status = 1;
    return;
  }
  const std::size_t un = static_cast<std::size_t>(n);
  IntWork work(3 * un);
  if (work.data() == nullptr) {
    status = 1;
    return;
  }
  // One pivot count per index, read for rows and for columns alike; then the (row, column) of every pass.
  int* count = work.data();  // index i at [i - 1]
  int* pivot_row = count + un;
  int* pivot_col = pivot_row + un;
  std::fill(count, count + un, 0);

  for (int pass = 1; pass <= n; ++pass) {
    // The greatest magnitude among unused rows and columns; ">=" so the last of equal candidates wins.
    // A NaN compares false and is never taken: a matrix with nothing else left has no pivot.
    double best = 0.0;
    int r = 0;
    int c = 0;
    for (int i = 1; i <= n; ++i) {
      if (count[i - 1] == 1) continue;
      for (int j = 1; j <= n; ++j) {
        if (count[j - 1] == 0) {
          const double m = std::fabs(at(a, np, i, j));
          if (m >= best) {
            best = m;
            r = i;
            c = j;
          }
        } else if (count[j - 1] > 1) {
          status = 1;
          return;
        }
      }
    }
    if (r == 0) {
      status = 1;
      return;
    }
    ++count[c - 1];
    if (r != c) {
      for (int j = 1; j <= n; ++j) std::swap(at(a, np, r, j), at(a, np, c, j));
    }
    pivot_row[pass - 1] = r;
    pivot_col[pass - 1] = c;
    const double pivot = at(a, np, c, c);
    if (pivot == 0.0) {
      status = 1;
      return;
    }
    const double inverse = 1.0 / pivot;
    at(a, np, c, c) = 1.0;
    for (int j = 1; j <= n; ++j) at(a, np, c, j) *= inverse;
    for (int i = 1; i <= n; ++i) {
      if (i == c) continue;
      const double f = at(a, np, i, c);
      at(a, np, i, c) = 0.0;
      for (int j = 1; j <= n; ++j) at(a, np, i, j) -= at(a, np, c, j) * f;
    }
  }
  // The row swaps made the inverse's columns come out permuted: undo them in reverse order.
  for (int pass = n; pass >= 1; --pass) {
    const int r = pivot_row[pass - 1];
    const int c = pivot_col[pass - 1];
    if (r == c) continue;
    for (int i = 1; i <= n; ++i) std::swap(at(a, np, i, r), at(a, np, i, c));
  }
}

void MATV6(double* y, const double* t, const double* x, int n) {
  for (int col = 0; col < n; ++col) {
    const double* xc = x + 6 * static_cast<std::size_t>(col);
    std::array<double, 6> sum{};
    for (int k = 0; k < 6; ++k) {
      double s = 0.0;
      for (int j = 0; j < 6; ++j) s += t[k + 6 * j] * xc[j];
      sum[static_cast<std::size_t>(k)] = s;
    }
    std::copy(sum.begin(), sum.end(), y + 6 * static_cast<std::size_t>(col));
  }
}

void SETMIN(double& a, double b) {
  if (b < a) a = b;
}

void SETMAX(double& a, double b) {
  if (b > a) a = b;
}

bool ONLYM4(const double* v) {
  constexpr double kZero = 1e-14;
  for (int i : {0, 1, 2, 4, 5}) {
    if (std::fabs(v[i]) > kZero) return false;
  }
  return std::fabs(v[3]) > kZero;
}

namespace {

double node_value(const Table2<double>& t, int row, int node) {
  if (node >= 1) return t(row, node);
  const double v1 = t(row, 1);
  const double v2 = t(row, 2);
  return v1 + static_cast<double>(node - 1) * (v2 - v1);
}

}  // namespace

double CRVXA(const PileNodeTable& nodes, int row, int node) { return node_value(nodes.depth, row, node); }
double CRVXB(const PileNodeTable& nodes, int row, int node) { return node_value(nodes.coordinate, row, node); }

double node_offset(double length, int increments, int node) {
  QUORL_ASSERT(increments >= 1);
  if (node == increments + 1) return length;
  return static_cast<double>(node - 1) * length / static_cast<double>(increments);
}

int thread_count(int setting, int processors, int items, int report_flag) {
  QUORL_ASSERT(setting >= 0);  // the input check refuses a negative setting
  int n = 1;
  if (setting != 0) {
    n = std::min(setting, processors);
  } else if (processors > 3) {
    n = processors - 2;  // leave two processors to the host and the system
  } else if (processors >= 2) {
    n = processors - 1;
  }
  n = std::min(n, items);
  if (report_flag == 1 && n > 2) n = 2;  // the report writers share two output channels
  // No rows: the region still needs a thread to run on.
  return std::max(n, 1);
}

int NTHRD2D(int setting, int processors_available, int& case_max, int& run_max, int items, int report_flag) {
  const int n = thread_count(setting, processors_available, items, report_flag);
  case_max = std::max(case_max, n);
  run_max = std::max(run_max, n);
  return n;
}

int NTHRD(int setting, int processors_available, int& case_max, int& run_max, int items, int report_flag) {
  return NTHRD2D(setting, processors_available, case_max, run_max, items, report_flag);
}

void BEAMK(double ei, double ea, double l, double p, int flag, Array2<double, 6, 6>& k) {
  k.fill(0.0);
  const double a = ea / l;
  const double k12 = 12.0 * ei / (l * l * l);
  const double k6 = 6.0 * ei / (l * l);
  const double k4 = 4.0 * ei / l;
  const double k2 = 2.0 * ei / l;

  k(1, 1) = a;
  k(4, 4) = a;
  k(1, 4) = -a;
  k(4, 1) = -a;

  k(2, 2) = k12;
  k(5, 5) = k12;
  k(2, 5) = -k12;
  k(5, 2) = -k12;

  k(2, 3) = -k6;
  k(3, 2) = -k6;
  k(2, 6) = -k6;
  k(6, 2) = -k6;
  k(3, 5) = k6;
  k(5, 3) = k6;
  k(5, 6) = k6;
  k(6, 5) = k6;

  k(3, 3) = k4;
  k(6, 6) = k4;
  k(3, 6) = k2;
  k(6, 3) = k2;

  if (flag != 1) return;
  // Geometric stiffness of the axial load p (compression positive): it softens the element.
  const double pl = p / l;
  const double p10 = p / 10.0;
  const double g4 = 2.0 * p * l / 15.0;
  const double g2 = p * l / 30.0;
  k(2, 2) -= pl;
  k(5, 5) -= pl;
  k(2, 5) += pl;
  k(5, 2) += pl;
  k(2, 3) += p10;
  k(3, 2) += p10;
  k(2, 6) += p10;
  k(6, 2) += p10;
  k(3, 5) -= p10;
  k(5, 3) -= p10;
  k(5, 6) -= p10;
  k(6, 5) -= p10;
  k(3, 3) -= g4;
  k(6, 6) -= g4;
  k(3, 6) += g2;
  k(6, 3) += g2;
}

void CONDNS(double* a, double* c, int n, int m, int32_t& status) {
  status = 0;
  if (m > 0) std::fill(c, c + static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 0.0);
  if (m < 0 || m > n) {
    status = 1;
    return;
  }
  for (int i = 1; i <= n - m; ++i) {
    const double pivot = at(a, n, i, i);
    if (pivot == 0.0) {
      status = 1;
      return;
    }
    for (int r = i + 1; r <= n; ++r) {
      const double f = at(a, n, r, i) / pivot;
      for (int j = i; j <= n; ++j) at(a, n, r, j) -= f * at(a, n, i, j);
    }
  }
  const int first = n - m;
  for (int j = 1; j <= m; ++j) {
    for (int i = 1; i <= m; ++i) at(c, m, i, j) = at(a, n, first + i, first + j);
  }
}

}  // namespace quorl
