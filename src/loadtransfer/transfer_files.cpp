/*
 * Writes the fixed-layout records of the transfer-curve files from values its callers have already
 * computed. Nothing is kept between calls, so the caller sets the order: title, heads and points
 * for a block of curves; curve head, block head and lines for a distribution. The curve-block
 * writers take a channel and can serve several files, while the others write to one fixed file.
 * Values go out in the units they arrive in, except the depth of a curve, which is converted.
 */
#include "loadtransfer/transfer_files.h"

#include "frame/channels.h"
#include "frame/format.h"
#include "frame/units.h"

namespace quorl {

// The title is separate from the column heads so that a caller can place records of its own
// between them.
void write_curve_title(RunContext& ctx, int channel, CurveKind kind, int32_t curve) {
  static const Layout kAxial("(/,/,5X,'T-Z CURVES, PILE PROPERTY:',I3,/)");
  static const Layout kTorque("(/,/,5X,'T-q CURVES, PILE PROPERTY:',I3,/)");
  write_record(ctx.files, channel, kind == CurveKind::kAxial ? kAxial : kTorque, {curve});
}

void write_curve_heads(RunContext& ctx, int channel, CurveKind kind) {
  static const Layout kAxialHead("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,'Z Value')");
  static const Layout kAxialUnits("(10X,5X,3X,9X,5X,'(',A3,')',11X,'(',A5,')',10X,'(',A3,')')");
  static const Layout kTorqueHead("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,'q Value')");
  static const Layout kTorqueUnits("(10X,5X,3X,9X,5X,'(',A3,')',10X,'(',A3,'/',A3,')',9X,'(','RAD',')')");
  const UnitLabels& u = ctx.labels;
  if (kind == CurveKind::kAxial) {
    // The depth column is labelled with the output length, matching the conversion in
    // write_curve_points, while the movement keeps the internal length.
    write_record(ctx.files, channel, kAxialHead);
    write_record(ctx.files, channel, kAxialUnits, {u.length_output, u.stress, u.length_internal});
  } else {
    write_record(ctx.files, channel, kTorqueHead);
    write_record(ctx.files, channel, kTorqueUnits, {u.length_output, u.force_internal_short, u.length_internal});
  }
}

void write_curve_points(RunContext& ctx, int channel, CurveKind kind, int count, const Table1<double>& depth,
                        const Table2<double>& movement, const Table2<double>& resistance, double radius) {
  static const Layout kCurve("(8X,I5,I11,E16.4)");
  static const Layout kPoint("(40X,E17.4,E16.4)");
  const bool torque = kind == CurveKind::kTorque;
  // Each curve gives one record with its number, the point count and the depth, then ten indented
  // point records. The count is fixed at 10, so every curve passed in must have ten points filled.
  for (int i = 1; i <= count; ++i) {
    write_record(ctx.files, channel, kCurve, {i, int32_t{10}, CNVL01(ctx.options, depth(i))});
    for (int p = 1; p <= 10; ++p) {
      // With a radius of 5, a resistance of 2 becomes 10 and a movement of 0.5 becomes a rotation
      // of 0.1. The radius must be nonzero for torque curves; axial curves ignore it.
      const double t = torque ? resistance(i, p) * radius : resistance(i, p);
      const double z = torque ? movement(i, p) / radius : movement(i, p);
      write_record(ctx.files, channel, kPoint, {t, z});
    }
  }
}

void write_points_table(RunContext& ctx, CurveKind kind, const double* head_force, const double* head_movement,
                        const double* tip_movement, const double* tip_force, double sign) {
  static const Layout kAxialHead("(/,/,/,8X,'TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  LOAD')");
  static const Layout kAxialUnits("(11X,A3,13X,A3,14X,A3,12X,A3)");
  static const Layout kAxialLine("(5X,E15.7,3E15.7)");
  static const Layout kTorqueHead("(/,/,/,8X,'TOP  MOM.     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  MOM.')");
  static const Layout kTorqueUnits("(9X,A3,'-',A3,11X,'RAD',14X,'RAD',9X,A3,'-',A3)");
  static const Layout kTorqueLine("(E17.4,3E16.4)");
  const UnitLabels& u = ctx.labels;
  const std::string& F = u.force_internal_short;
  const std::string& L = u.length_internal;
  const bool axial = kind == CurveKind::kAxial;
  write_record(ctx.files, kTransferCurveFile, axial ? kAxialHead : kTorqueHead);
  // One label list serves both layouts. The axial one spends the four labels on four columns; the
  // torque one has RAD fixed in the two middle columns and pairs the labels as F-L for the head
  // moment and L-F for the tip moment.
  write_record(ctx.files, kTransferCurveFile, axial ? kAxialUnits : kTorqueUnits, {F, L, L, F});
  // These arrays are plain pointers counted from 0 and must hold nine values, unlike the tables
  // counted from 1 elsewhere. A sign of -1 prints a branch computed with positive values as its
  // mirror image: a head force of 100 appears as -100.
  for (int k = 0; k < 9; ++k) {
    write_record(ctx.files, kTransferCurveFile, axial ? kAxialLine : kTorqueLine,
                 {sign * head_force[k], sign * head_movement[k], sign * tip_movement[k], sign * tip_force[k]});
  }
}

void write_qw_curve(RunContext& ctx, int32_t curve, const Array1<double, 50>& movement,
                    const Array1<double, 50>& load) {
  static const Layout kTitle("(/,5X,'Q-W CURVE, PILE PROPERTY:',I3,/)");
  static const Layout kHead("(9X,'Q Value',12X,'W Value')");
  static const Layout kUnits("(10X,'(',A3,')',14X,'(',A3,')')");
  static const Layout kPoint("(E18.4,E19.4)");
  FileLayer& f = ctx.files;
  write_record(f, kTransferCurveFile, kTitle, {curve});
  write_record(f, kTransferCurveFile, kHead);
  write_record(f, kTransferCurveFile, kUnits, {ctx.labels.force_internal_short, ctx.labels.length_internal});
  // The load is printed before the movement, the reverse of the parameter order. The arrays have
  // room for 50 points, but the first ten are the ones written.
  for (int j = 1; j <= 10; ++j) write_record(f, kTransferCurveFile, kPoint, {load(j), movement(j)});
}

void write_distribution_head(RunContext& ctx, int32_t curve, int32_t segments, double h) {
  static const Layout kTitle("(/,5X,'T-Z CURVES, PILE PROPERTY:',I5,/)");
  write_record(ctx.files, kAxialDistributionFile, kTitle, {curve});
  // A free-format record: the three integers are the same for every curve, and only the last two
  // values depend on the pile.
  write_list(ctx.files, kAxialDistributionFile, {int32_t{9}, int32_t{1}, int32_t{9}, segments, h});
}

void write_distribution_block_head(RunContext& ctx) {
  static const Layout kHead("(/,5X,'  N  ','  DEPTH ',5X,'AXIAL LOAD',11X,'MOVEMENT')");
  static const Layout kUnits("(13X,A3,12X,A3,16X,A3)");
  const UnitLabels& u = ctx.labels;
  write_record(ctx.files, kAxialDistributionFile, kHead);
  // All three columns carry internal unit labels, so write_distribution_line expects internal
  // units and converts nothing, not even the depth.
  write_record(ctx.files, kAxialDistributionFile, kUnits, {u.length_internal, u.force_internal_short, u.length_internal});
}

void write_distribution_line(RunContext& ctx, int32_t segment, double depth, double load, double movement) {
  static const Layout kLine("(3X,I5,F10.3,2X,E15.7,5X,E15.7)");
  // The depth is rounded to three decimals, while load and movement keep seven digits in exponent
  // form.
  write_record(ctx.files, kAxialDistributionFile, kLine, {segment, depth, load, movement});
}

}  // namespace quorl
