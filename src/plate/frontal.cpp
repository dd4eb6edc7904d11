#include "plate/frontal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "frame/format.h"
#include "plate/load_vector.h"

namespace quorl {

namespace {

// The eliminated equations in elimination order, kept in memory and read back last first. Each record holds the
// equation row over the front positions in use when the variable was eliminated (the positions above them are
// zero), its right-hand side, the variable's front position and its global number.
class EquationStack {
 public:
  bool good() const { return good_; }

  void push(const double* row, int width, double rhs, int position, int variable) {
    if (!good_) return;
    try {
      const std::size_t n = static_cast<std::size_t>(width);
      // A record never spans two blocks: the rows are stored in blocks that are never moved once filled.
      if (blocks_.empty() || used_ + n > block_size_) {
        block_size_ = std::max(kBlock, n);
        blocks_.push_back(std::make_unique_for_overwrite<double[]>(block_size_));
        used_ = 0;
      }
      records_.push_back({blocks_.size() - 1, used_, width, position, variable, rhs});
      std::copy_n(row, n, blocks_.back().get() + used_);
      used_ += n;
    } catch (const std::bad_alloc&) {
      good_ = false;  // the memory cannot be had: the solution fails, nothing is thrown
    }
  }

  std::size_t count() const { return records_.size(); }

  // Record `index` (0-based, in elimination order): row entries 1..width into row[0..width-1].
  bool read(std::size_t index, double* row, int& width, double& rhs, int& position, int& variable) const {
    if (!good_ || index >= records_.size()) return false;
    const Record& r = records_[index];
    width = r.width;
    position = r.position;
    variable = r.variable;
    rhs = r.rhs;
    std::copy_n(blocks_[r.block].get() + r.offset, width, row);
    return true;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 17;  // values per block (1 MiB)
  struct Record {
    std::size_t block, offset;
    int width, position, variable;
    double rhs;
  };
  std::vector<Record> records_;
  std::vector<std::unique_ptr<double[]>> blocks_;
  std::size_t block_size_ = 0, used_ = 0;
  bool good_ = true;
};

// The active square of the front, symmetric, packed by columns: (i, j) with i <= j at j (j - 1)/2 + i.
class PackedFront {
 public:
  explicit PackedFront(int size) : v_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size + 1) / 2, 0.0) {}
  double& operator()(int i, int j) {
    if (i > j) std::swap(i, j);
    return v_[static_cast<std::size_t>(j) * static_cast<std::size_t>(j - 1) / 2 + static_cast<std::size_t>(i) - 1];
  }
  // Column j above and on the diagonal: entries (1, j) .. (j, j) at [0] .. [j - 1].
  double* column(int j) { return v_.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(j - 1) / 2; }

 private:
  std::vector<double> v_;
};

int32_t report_pivot(PlateAnalysis& a, int variable, double pivot) {
  static const Layout kPivot("(' ',3X,'NEGATIVE OR ZERO PIVOT ENCOUNTERED FOR VARIABLE NO. ',I4,' OF VALUE ',E17.6)");
  write_record(a.files, kPlateReportFile, kPivot, {variable, pivot});
  return plate_status::kPivot;
}

int32_t report_front(PlateAnalysis& a, int variable) {
  static const Layout kFront("(' ',3X,'FRONT OF',I6,' POSITIONS FULL AT VARIABLE NO. ',I8)");
  write_record(a.files, kPlateReportFile, kFront, {a.control.NFRMAX, variable});
  return plate_status::kModelError;
}

}  // namespace

int32_t FRONT2Q(PlateAnalysis& a) {
  const PlateControl& c = a.control;
  const PlateModel& m = a.model;
  PlateSolution& s = a.solution;
  const int ndofn = c.NDOFN, nevab = c.NEVAB, nfrmax = c.NFRMAX;
  const int nvar = c.NPOIN * ndofn;
  auto node_of = [&](int n) { return (n - 1) / ndofn + 1; };
  auto dof_of = [&](int n) { return (n - 1) % ndofn + 1; };

  // Restraints: codes per variable, values in PlateNodalForces (a prescribed one as the increment it takes).
  std::vector<int32_t> code(static_cast<std::size_t>(nvar) + 1, 0);
  for (int n = 1; n <= c.NPOIN; ++n)
    for (int d = 1; d <= ndofn; ++d) s.PlateNodalForces(n, d) = 0.0;
  const double ratio = plate_load_ratio(c);
  for (int r = 1; r <= c.NVFIX; ++r) {
    const int node = m.PlateFixNodes(r);
    for (int d = 1; d <= ndofn; ++d) {
      const int n = ndofn * (node - 1) + d;
      code[n] = m.PlateFixCodes(r, d);
      double value = m.PlateFixValues(r, d);
      if (code[n] == 1) value = ratio * value - (s.ASDIS(node, d) + s.TSDIS(node, d));
      s.PlateNodalForces(node, d) = value;
    }
  }

  // Last appearance of each node: the element and position where it leaves the front.
  std::vector<char> last(static_cast<std::size_t>(c.NELEM) * static_cast<std::size_t>(c.NNODE) + 1, 0);
  {
    std::vector<int> where(static_cast<std::size_t>(c.NPOIN) + 1, 0);
    for (int e = 1; e <= c.NELEM; ++e)
      for (int k = 1; k <= c.NNODE; ++k) where[m.PlateElemNodes(e, k)] = (e - 1) * c.NNODE + k;
    for (int p = 1; p <= c.NPOIN; ++p)
      if (where[p] > 0) last[where[p]] = 1;
  }

  PackedFront front(nfrmax);
  std::vector<double> rhs(static_cast<std::size_t>(nfrmax) + 1, 0.0), back(static_cast<std::size_t>(nfrmax) + 1, 0.0),
      row(static_cast<std::size_t>(nfrmax) + 1, 0.0);
  std::vector<int> active(static_cast<std::size_t>(nfrmax) + 1, 0);
  std::vector<int> position_of(static_cast<std::size_t>(nvar) + 1, 0);  // front position of an active variable
  std::vector<int> dest(static_cast<std::size_t>(nevab) + 1, 0), place(static_cast<std::size_t>(nevab) + 1, 0);
  EquationStack equations;
  if (!equations.good()) return plate_status::kFile;
  int nfron = 0;

  for (int e = 1; e <= c.NELEM; ++e) {
    for (int k = 1; k <= c.NNODE; ++k) {
      const int q = m.PlateElemNodes(e, k);
      const bool leaves = last[static_cast<std::size_t>((e - 1) * c.NNODE + k)] != 0;
      for (int d = 1; d <= ndofn; ++d) dest[(k - 1) * ndofn + d] = (leaves ? -1 : 1) * (ndofn * (q - 1) + d);
    }
    for (int i = 1; i <= nevab; ++i) {
      const int n = std::abs(dest[i]);
      if (position_of[n] == 0) {
        int slot = 1;
        while (slot <= nfrmax && active[slot] != 0) ++slot;
        if (slot > nfrmax) return report_front(a, n);
        active[slot] = n;
        position_of[n] = slot;
        if (slot > nfron) nfron = slot;
      }
      place[i] = position_of[n];
    }
    for (int i = 1; i <= nevab; ++i) {
      rhs[place[i]] += s.PlateElemForces(e, i);
      for (int j = 1; j <= i; ++j) front(place[i], place[j]) += s.PlateElemStiffness(e, i, j);
    }

    for (int v = 1; v <= nevab; ++v) {
      if (dest[v] >= 0) continue;
      const int n = -dest[v], cpos = place[v];
      const double b = rhs[cpos];
      rhs[cpos] = 0.0;
      for (int i = 1; i <= nfron; ++i) {
        double& entry = front(cpos, i);
        row[i] = entry;
        entry = 0.0;
      }
      equations.push(row.data() + 1, nfron, b, cpos, n);
      const double pivot = row[cpos];
      const bool prescribed = code[n] == 1;
      if (!prescribed && pivot == 0.0) return report_pivot(a, n, pivot);
      row[cpos] = 0.0;
      if (prescribed) {
        const double value = s.PlateNodalForces(node_of(n), dof_of(n));
        for (int i = 1; i <= nfron; ++i) rhs[i] -= row[i] * value;
      } else {
        const double ratio_b = b / pivot;
        for (int i = 1; i <= nfron; ++i) rhs[i] -= row[i] * ratio_b;
        for (int i = 1; i <= nfron; ++i) {
          if (std::fabs(row[i]) < kPlateTiny) continue;
          const double factor = row[i] / pivot;
          double* col = front.column(i);
          for (int j = 1; j <= i; ++j) col[j - 1] -= factor * row[j];
        }
      }
      active[cpos] = 0;
      position_of[n] = 0;
      row[cpos] = pivot;
      while (nfron > 0 && active[nfron] == 0) --nfron;
    }
  }
  if (!equations.good()) return plate_status::kFile;

  std::fill(row.begin(), row.end(), 0.0);
  for (std::size_t r = equations.count(); r-- > 0;) {
    int width = 0, cpos = 0, n = 0;
    double b = 0.0;
    if (!equations.read(r, row.data() + 1, width, b, cpos, n)) return plate_status::kFile;
    const double pivot = row[cpos];
    const int node = node_of(n), d = dof_of(n);
    if (code[n] == 1) {
      back[cpos] = s.PlateNodalForces(node, d);
      double residual = b;
      for (int i = 1; i <= width; ++i) residual -= row[i] * back[i];
      s.PlateNodalForces(node, d) = -residual;
      s.DSDIS(node, d) = back[cpos];
    } else {
      row[cpos] = 0.0;
      double residual = b;
      for (int i = 1; i <= width; ++i) residual -= row[i] * back[i];
      back[cpos] = residual / pivot;
      s.DSDIS(node, d) = back[cpos];
      if (code[n] == 2) s.PlateNodalForces(node, d) = back[cpos] * s.PlateNodalForces(node, d);
    }
    for (int i = 1; i <= width; ++i) row[i] = 0.0;
  }
  return plate_status::kOk;
}

}  // namespace quorl
