/*
 * Reads the plate input into the control record and the model arrays, echoing each block to the
 * report. read_plate_head comes first and yields the counts; the model arrays must then be
 * allocated from them, because SLABINP fills the arrays without sizing them. SLABINP reads the
 * remaining blocks in one fixed order, with CHECK1 before them and CHECK2 after. Except for the
 * nodes, the counts alone tell where a block ends, so a wrong count makes the reader take records
 * of the next block for this one. The first failure ends the reading with its status.
 */
#include "plate/slabinp.h"

#include <array>
#include <string>
#include <vector>

#include "frame/format.h"
#include "frame/listread.h"
#include "plate/checks.h"

namespace quorl {

namespace {

// A compile-time constant because it sizes the std::array buffers; it must stay equal to the NDOFN
// of PlateControl and to the width of the value tables.
constexpr int kDof = 6;  // NDOFN, fixed

// A list-directed read of one record of a named block; a record that cannot be read writes one diagnosis line
// naming the block, the line and what was found.
class PlateRecords {
 public:
  // read_plate_head and SLABINP each build a reader of their own on the same channel, so the
  // second goes on where the first left the file.
  explicit PlateRecords(PlateAnalysis& a) : a_(a), list_(a.files, kPlateInputFile) {}

  // The diagnosis is written here, so a caller that gets false just returns plate_status::kFile
  // and adds no message.
  bool read(std::string_view block, std::initializer_list<ReadTarget> targets) {
    const ReadResult r = list_.read(targets);
    if (r) return true;
    static const Layout kUnreadable("(/,/,' *** DIAGNOSIS BY SLABINP, ',A,': ',A)");
    write_record(a_.files, kPlateReportFile, kUnreadable, {block, r.message});
    return false;
  }

  bool title(std::string& text) {
    // The 72 characters match the A72 layout with which read_plate_head echoes the title.
    const ReadResult r = list_.read_text(text, 72);
    if (r) return true;
    static const Layout kUnreadable("(/,/,' *** DIAGNOSIS BY SLABINP, TITLE: ',A)");
    write_record(a_.files, kPlateReportFile, kUnreadable, {r.message});
    return false;
  }

 private:
  PlateAnalysis& a_;
  ListReader list_;
};

// A number read from a record that must name an entry of a table: out of range, the record is refused before the
// number indexes anything, with one diagnosis line, the listing of the rest of the file and code 999.
bool in_range(PlateAnalysis& a, std::string_view block, std::string_view what, int32_t number, int32_t count) {
  // With a count of 40, both 0 and 41 are refused; with a count of 0, every number is. The listing
  // uses up the rest of the input, so after false the caller must return and read nothing more.
  if (number >= 1 && number <= count) return true;
  static const Layout kOutside("(/,/,' *** DIAGNOSIS BY SLABINP, ',A,': ',A,' NUMBER',I8,' OUTSIDE 1 TO',I8)");
  write_record(a.files, kPlateReportFile, kOutside, {block, what, number, count});
  post_disaster_listing(a);
  return false;
}

// The label the echo prints for a node or an element; a number outside the mesh (a load or restraint record
// that names no node) is printed as read.
int32_t node_label(const PlateAnalysis& a, int32_t n) {
  // Load and restraint records store their node number without a range test, so the test has to
  // stand here, before the label table is indexed. The labels must have been read by then, which
  // the block order in SLABINP ensures.
  return n >= 1 && n <= a.control.NPOIN ? a.model.PlateNodeLabel(n) : n;
}
int32_t element_label(const PlateAnalysis& a, int32_t e) {
  return e >= 1 && e <= a.control.NELEM ? a.model.PlateElemLabel(e) : e;
}

// The two heading lines of a block, as layouts: "(/,/,' NODAL LOADS')" and its column line.
struct BlockHeading {
  std::string_view name;  // in diagnoses
  // Printed in this order by heading, one record each.
  Layout first;
  Layout second;
};

void heading(PlateAnalysis& a, const BlockHeading& h) {
  write_record(a.files, kPlateReportFile, h.first);
  write_record(a.files, kPlateReportFile, h.second);
}

// The headings are function statics: each is built once, on first use, and the reference returned
// stays valid for the rest of the run.
const BlockHeading& node_heading(bool loads) {
  static const BlockHeading kLoads{"NODAL LOADS", Layout("(/,/,' NODAL LOADS')"),
                                   Layout("('    NODE,',6X,'     VALUES')")};
  static const BlockHeading kStiff{"NODAL STIFFNESSES", Layout("(/,/,' NODAL STIFFNESSES')"),
                                   Layout("('    NODE,',6X,'     VALUES')")};
  return loads ? kLoads : kStiff;
}

const BlockHeading& element_heading(bool loads) {
  static const BlockHeading kLoads{"DISTRIBUTED LOADS", Layout("(/,/,' DISTRIBUTED LOADS')"),
                                   Layout("('  ELEMENT',6X,'     VALUES')")};
  static const BlockHeading kStiff{"DISTRIBUTED STIFFNESSES", Layout("(/,/,' DISTRIBUTED STIFFNESSES')"),
                                   Layout("('  ELEMENT',6X,'     VALUES')")};
  return loads ? kLoads : kStiff;
}

const BlockHeading& point_heading(int kind) {
  static const BlockHeading kLoads{"CONCENTRATED LOADS", Layout("(/,/,' CONCENTRATED LOADS')"),
                                   Layout("('     X        Y ',6X,'     VALUES')")};
  static const BlockHeading kStiff{"CONCENTRATED STIFFNESSES", Layout("(/,/,' CONCENTRATED STIFFNESSES')"),
                                   Layout("('     X        Y ',6X,'     VALUES')")};
  static const BlockHeading kPiles{"CONCENTRATED TOTAL STIFFNESSES",
                                   Layout("(/,/,' CONCENTRATED TOTAL STIFFNESSES')"),
                                   Layout("('       X          Y ')")};
  // Kind 0 is loads, 1 is stiffnesses, and any other value gives the pile points.
  return kind == 0 ? kLoads : kind == 1 ? kStiff : kPiles;
}

const BlockHeading& edge_heading(bool loads) {
  static const BlockHeading kLoads{"EDGE LOADS", Layout("(/,/,' EDGE LOADS')"),
                                   Layout("('   ELEM    SIDE    DOF  ',6X,'     VALUES')")};
  static const BlockHeading kStiff{"EDGE STIFFNESS", Layout("(/,/,' EDGE STIFFNESS')"),
                                   Layout("('   ELEM    SIDE    DOF  ',6X,'     VALUES')")};
  return loads ? kLoads : kStiff;
}

// Records that name a node (nodal blocks) or an element (distributed blocks), with six values each.
bool read_targets(PlateAnalysis& a, PlateRecords& in, PlateTargetBlock& b, int32_t count, const BlockHeading& h,
                  bool nodes) {
  // An absent block writes no heading either, so it leaves no trace in the report.
  if (count <= 0) return true;
  static const Layout kLine("(1X,I7,2X,6E13.5)");
  const std::string_view name = h.name;
  heading(a, h);
  for (int r = 1; r <= count; ++r) {
    int32_t target = 0;
    std::array<double, kDof> v{};
    // One record holds seven items, the number and its six values. A record that fails is not
    // stored, but those before it stay in the tables.
    if (!in.read(name, {target, std::span<double>(v)})) return false;
    b.target(r) = target;
    for (int d = 1; d <= kDof; ++d) b.values(r, d) = v[d - 1];
    // The table keeps the number while the echo shows the label: a load on node 12 with label 112
    // is stored as 12 and printed as 112.
    write_record(a.files, kPlateReportFile, kLine,
                 {nodes ? node_label(a, target) : element_label(a, target), v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  return true;
}

// A block of points: (x, y) and six values each (none for the pile points); located after its echo.
bool read_points(PlateAnalysis& a, PlateRecords& in, PlatePointBlock& b, int32_t count, const BlockHeading& h,
                 bool values) {
  if (count <= 0) return true;
  const std::string_view name = h.name;
  static const Layout kLine("(1X,2F10.4,2X,6E13.5)");
  static const Layout kUnlocated("(' *** ',A,', RECORD',I5,' AT X =',F10.4,'  Y =',F10.4,' LIES IN NO ELEMENT')");
  heading(a, h);
  for (int r = 1; r <= count; ++r) {
    double x = 0.0, y = 0.0;
    std::array<double, kDof> v{};
    // A pile point record holds x and y alone. Its block has no values table, so everything that
    // touches b.values depends on this flag.
    const bool ok = values ? in.read(name, {x, y, std::span<double>(v)}) : in.read(name, {x, y});
    if (!ok) return false;
    b.point(r, 1) = x;
    b.point(r, 2) = y;
    if (values) {
      for (int d = 1; d <= kDof; ++d) b.values(r, d) = v[d - 1];
      write_record(a.files, kPlateReportFile, kLine, {x, y, v[0], v[1], v[2], v[3], v[4], v[5]});
    } else {
      write_record(a.files, kPlateReportFile, kLine, {x, y});
    }
  }
  // Locating replaces x and y by natural coordinates, so the echo above has to come first. It also
  // needs the element and node tables, which is why the point blocks follow them in the input.
  LOCATE2Q(a.control, a.work, b, count, a.model);
  // A point in no element does not fail the reading. It keeps element 0, and later users must pass
  // over it as SLABPDSP does. The line prints the point table as X and Y, so it relies on such a
  // point keeping its coordinates as read.
  for (int r = 1; r <= count; ++r)
    if (b.element(r) < 1) write_record(a.files, kPlateReportFile, kUnlocated, {name, r, b.point(r, 1), b.point(r, 2)});
  return true;
}

// 0, or the plate failure code: an unreadable record, or a side outside 1 to 4 or a degree of freedom outside
// 1 to NDOFN (the load or spring would land on a corner past the element's or on the next node's freedoms).
int32_t read_edges(PlateAnalysis& a, PlateRecords& in, PlateEdgeBlock& b, int32_t count, const BlockHeading& h) {
  // 0 is the value of plate_status::kOk, so the result can be passed on as a status.
  if (count <= 0) return 0;
  static const Layout kLine("(3I8,2X,6E13.5)");
  const std::string_view name = h.name;
  heading(a, h);
  for (int r = 1; r <= count; ++r) {
    std::array<int32_t, 3> id{};
    std::array<double, 3> v{};
    if (!in.read(name, {std::span<int32_t>(id), std::span<double>(v)})) return plate_status::kFile;
    // One loop serves both tables because a record has three numbers and also three values; the
    // two sets are otherwise unrelated, and k is no degree of freedom.
    for (int k = 1; k <= 3; ++k) {
      b.ids(r, k) = id[k - 1];
      b.values(r, k) = v[k - 1];
    }
    write_record(a.files, kPlateReportFile, kLine, {id[0], id[1], id[2], v[0], v[1], v[2]});
    // Tested after the echo, so the refused record stands in the report just above its diagnosis.
    // The second test runs only if the first passes, so the rest of the file is listed once at
    // most.
    if (!in_range(a, name, "SIDE", id[1], 4) || !in_range(a, name, "DEGREE OF FREEDOM", id[2], a.control.NDOFN))
      return plate_status::kModelError;
  }
  return 0;
}

// Runs before CHECK1, so the sizes are in the report even when the model is then refused.
void echo_control(PlateAnalysis& a) {
  static const Layout kCounts(
      "(/,/,' NPOIN =',I4,4X,' NELEM =',I4,4X,' NVFIX =',I4,4X,' NCASE =',I4,4X,' NTYPE =',I4,4X,' NNODE =',I4,4X,"
      "' NDOFN =',I4,/,/,' NMATS =',I4,4X,' NPROP =',I4,4X,' NGAUS =',I4,4X,' NDIME =',I4,4X,' NSTRE =',I4,4X,"
      "' NEVAB =',I4)");
  static const Layout kBlocks(
      "(/,' NNLOD =',I4,4X,' NNSTI =',I4,4X,' NDLOD =',I4,4X,' NDSTI =',I4,4X,' NCLOD =',I4,4X,' NCSTI =',I4,"
      "' NCTSTI =',I4)");
  static const Layout kTime(
      "(/,'    DT =',F10.4,4X,'  TINI =',F10.4,4X,' TEND  =',F10.4,4X,' DTMIN =',F10.4,4X,' MAXITER =',I5)");
  const PlateControl& c = a.control;
  write_record(a.files, kPlateReportFile, kCounts,
               {c.NPOIN, c.NELEM, c.NVFIX, c.NCASE, c.NTYPE, c.NNODE, c.NDOFN, c.NMATS, c.NPROP, c.NGAUS, c.NDIME,
                c.NSTRE, c.NEVAB});
  write_record(a.files, kPlateReportFile, kBlocks, {c.NNLOD, c.NNSTI, c.NDLOD, c.NDSTI, c.NCLOD, c.NCSTI, c.NCTSTI});
  write_record(a.files, kPlateReportFile, kTime, {c.DT, c.TINI, c.TEND, c.DTMIN, c.MAXITER});
}

}  // namespace

int32_t read_plate_head(PlateAnalysis& a) {
  static const Layout kTitle("(A72)");
  PlateRecords in(a);
  PlateControl& c = a.control;
  // Clears the sizes and the stepping state of an earlier use, so a failed read below leaves
  // defaults and not old counts.
  c = PlateControl{};
  if (!in.title(a.title)) return plate_status::kFile;
  write_record(a.files, kPlateReportFile, kTitle, {a.title});
  std::array<int32_t, 16> n{};
  // The sixteen items are taken by position, in the order of the PlateControl fields. They are
  // stored untested: CHECK1 runs at the start of SLABINP, and the allocation before it treats a
  // negative count as an empty array.
  if (!in.read("CONTROL RECORD", {std::span<int32_t>(n)})) return plate_status::kFile;
  c.NPOIN = n[0];
  c.NELEM = n[1];
  c.NMATS = n[2];
  c.NNODE = n[3];
  c.NGAUS = n[4];
  c.NVFIX = n[5];
  c.NNLOD = n[6];
  c.NNSTI = n[7];
  c.NDLOD = n[8];
  c.NDSTI = n[9];
  c.NCLOD = n[10];
  c.NCSTI = n[11];
  c.NELOD = n[12];
  c.NESTI = n[13];
  c.NCTSTI = n[14];
  c.IPILE = n[15];
  if (!in.read("TIME RECORD", {c.DT, c.TINI, c.TEND, c.DTMIN, c.MAXITER, c.TOLER})) return plate_status::kFile;
  // Must follow the control record because it derives sizes from NNODE: 8 nodes give NEVAB = 48,
  // NEVAM = 16 and NEVBE = 24.
  set_fixed_fields(c);
  return plate_status::kOk;
}

int32_t SLABINP(PlateAnalysis& a) {
  static const Layout kElementLine("(12I8)");
  static const Layout kNodeLine("(1X,I8,3F13.4)");
  static const Layout kFixLine("(1X,I7,2X,6I1,6E13.5)");
  static const Layout kMaterialLine("(1X,I5,7X,5E14.6)");
  PlateControl& c = a.control;
  PlateModel& m = a.model;
  PlateRecords in(a);

  echo_control(a);
  // Any failure of CHECK1 is returned as kModelError, whatever its own code. The loops below take
  // their bounds from the counts, so it has to come before them.
  if (CHECK1(a) != plate_status::kOk) return plate_status::kModelError;

  // Elements; the element number read chooses the slot.
  static const Layout kElementHead("(/,/,' ELEMENT',3X,'PROPERTY',6X,'NODE NUMBERS')");
  write_record(a.files, kPlateReportFile, kElementHead);
  for (int r = 1; r <= c.NELEM; ++r) {
    int32_t number = 0, label = 0, material = 0;
    std::array<int32_t, kMaxElementNodes> nodes{};
    // The span makes the reader take exactly NNODE node numbers. NNODE must not exceed
    // kMaxElementNodes, the size of the buffer behind it.
    const std::span<int32_t> list(nodes.data(), static_cast<std::size_t>(c.NNODE));
    if (!in.read("ELEMENT RECORDS", {number, label, material, list})) return plate_status::kFile;
    // The loop reads NELEM records whatever their numbers. With NELEM = 3 and the numbers 1, 2, 2,
    // the third record overwrites element 2, and element 3 keeps the zeros of the allocation.
    if (!in_range(a, "ELEMENT RECORDS", "ELEMENT", number, c.NELEM)) return plate_status::kModelError;
    m.PlateElemLabel(number) = label;
    m.PlateElemMaterial(number) = material;
    // A list built at run time, since its length, 2 + NNODE, varies. It starts with the label, so
    // the element number itself is not printed.
    std::vector<FmtArg> echo{label, material};
    for (int k = 1; k <= c.NNODE; ++k) {
      m.PlateElemNodes(number, k) = nodes[k - 1];
      echo.emplace_back(nodes[k - 1]);
    }
    write_record(a.files, kPlateReportFile, kElementLine, std::span<const FmtArg>(echo));
  }

  // Nodes, in any order, up to the record of node NPOIN.
  for (int n = 1; n <= c.NPOIN; ++n)
    for (int d = 1; d <= c.NDIME; ++d) m.PlateCoords(n, d) = 0.0;
  // The block ends at the record of node NPOIN, not after a count, so nodes may be left out. With
  // NPOIN = 21 and records 1, 3, 21, node 2 stays at (0, 0) with label 0. The record of node NPOIN
  // must come last: whatever follows it is read as a restraint.
  for (;;) {
    int32_t number = 0, label = 0;
    double x = 0.0, y = 0.0;
    if (!in.read("NODE RECORDS", {number, label, x, y})) return plate_status::kFile;
    if (!in_range(a, "NODE RECORDS", "NODE", number, c.NPOIN)) return plate_status::kModelError;
    m.PlateNodeLabel(number) = label;
    m.PlateCoords(number, 1) = x;
    m.PlateCoords(number, 2) = y;
    if (number == c.NPOIN) break;
  }
  static const BlockHeading kNodes{"NODE RECORDS", Layout("(/,/,'   NODAL POINT COORDINATES')"),
                                   Layout("('     NODE',10X,'X',12X,'Y')")};
  heading(a, kNodes);
  // Echoed from the tables after the block and not record by record, so the nodes appear in number
  // order, with those left out, and a node given twice shows its last values.
  for (int n = 1; n <= c.NPOIN; ++n)
    write_record(a.files, kPlateReportFile, kNodeLine, {m.PlateNodeLabel(n), m.PlateCoords(n, 1), m.PlateCoords(n, 2)});

  // Restraints, by record.
  static const BlockHeading kFixes{"RESTRAINED NODES", Layout("(/,/,' RESTRAINED NODES')"),
                                   Layout("('    NODF',1X,' CODF ',6X,'FIXED VALUES')")};
  heading(a, kFixes);
  for (int r = 1; r <= c.NVFIX; ++r) {
    int32_t node = 0;
    std::array<int32_t, kDof> codes{};
    std::array<double, kDof> values{};
    if (!in.read("RESTRAINED NODES", {node, std::span<int32_t>(codes), std::span<double>(values)}))
      return plate_status::kFile;
    // Stored by record, not by node, so two records may name the same node and both are kept.
    m.PlateFixNodes(r) = node;
    // The order must match kFixLine: the label, six codes of one column each, then six values.
    std::vector<FmtArg> echo{node_label(a, node)};
    for (int d = 1; d <= kDof; ++d) {
      m.PlateFixCodes(r, d) = codes[d - 1];
      m.PlateFixValues(r, d) = values[d - 1];
      echo.emplace_back(codes[d - 1]);
    }
    for (double v : values) echo.emplace_back(v);
    write_record(a.files, kPlateReportFile, kFixLine, std::span<const FmtArg>(echo));
  }

  // Materials; the material number read chooses the slot.
  static const BlockHeading kMaterials{
      "MATERIAL PROPERTIES", Layout("(/,/,'  MATERIAL PROPERTIES')"),
      Layout("('  NUMBER',7X,'YOUNG MODULUS POISSON RATIO','   THICKNESS   ')")};
  heading(a, kMaterials);
  for (int r = 1; r <= c.NMATS; ++r) {
    int32_t number = 0;
    std::array<double, 3> p{};
    if (!in.read("MATERIAL PROPERTIES", {number, std::span<double>(p)})) return plate_status::kFile;
    // As with the elements, a number given twice overwrites its slot and leaves another material
    // at zero.
    if (!in_range(a, "MATERIAL PROPERTIES", "MATERIAL", number, c.NMATS)) return plate_status::kModelError;
    for (int k = 1; k <= 3; ++k) m.PlateMaterials(number, k) = p[k - 1];
    write_record(a.files, kPlateReportFile, kMaterialLine, {number, p[0], p[1], p[2]});
  }

  // The order of the calls is the order of the blocks in the file, and && stops at the first
  // failure. An unreadable record is the one way these readers fail, so a single code covers them
  // all.
  const bool ok = read_targets(a, in, m.PlateNodalLoads, c.NNLOD, node_heading(true), true) &&
                  read_targets(a, in, m.PlateNodalStiffnesses, c.NNSTI, node_heading(false), true) &&
                  read_targets(a, in, m.PlateDistributedLoads, c.NDLOD, element_heading(true), false) &&
                  read_targets(a, in, m.PlateDistributedStiffnesses, c.NDSTI, element_heading(false), false) &&
                  read_points(a, in, m.PlateConcentratedLoads, c.NCLOD, point_heading(0), true) &&
                  read_points(a, in, m.PlateConcentratedStiffnesses, c.NCSTI, point_heading(1), true);
  if (!ok) return plate_status::kFile;
  // Kept apart from the chain above because an edge block can fail in two ways, and its own code
  // has to reach the caller. Loads come before stiffnesses in the file.
  for (const bool loads : {true, false}) {
    const int32_t s = loads ? read_edges(a, in, m.PlateEdgeLoads, c.NELOD, edge_heading(true))
                            : read_edges(a, in, m.PlateEdgeStiffnesses, c.NESTI, edge_heading(false));
    if (s != 0) return s;
  }
  // The pile points come last in the file, after the edge blocks, although they share the reader
  // of the other point blocks.
  if (!read_points(a, in, m.PlatePilePoints, c.NCTSTI, point_heading(2), false)) return plate_status::kFile;

  // No block above uses the Gauss rule; it is set up here so that it is ready when CHECK2 gets the
  // complete analysis.
  GAUSS2Q(a.gauss, c.NGAUS);
  // Unlike that of CHECK1, this status is passed on unchanged.
  return CHECK2(a);
}

}  // namespace quorl
