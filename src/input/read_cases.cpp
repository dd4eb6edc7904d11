// Sections 2 to 4: the pile cap, the load cases and the load combinations.
#include "input/input_reader.h"

namespace quorl {

// The run options must already hold cap_option and plate_option, because they decide which records
// follow the fixed first one; a different value would put the later reads out of step with the
// input. A failed read returns false at once and leaves the values stored so far in the cap.
bool read_pile_cap(InputReader& in) {
  PileCap& cap = in.ctx().cap;
  const RunOptions& o = in.options();
  if (!in.heading(2)) return false;
  cap.cap_option = o.cap_option;
  if (!in.record({cap.length, cap.width, cap.thickness, cap.equivalent_diameter, cap.unused_real, cap.nested_table}))
    return false;
  // Every block brings its own value count, and every value takes a read of its own. Two blocks of
  // 3 and 1 values make 1 + (1 + 3) + (1 + 1) = 7 reads, all needed to bring the input to the
  // records below.
  if (cap.nested_table == 1) {
    // An old table of the cap that is no longer used: read past it.
    int32_t blocks = 0;
    if (!in.record({blocks})) return false;
    for (int32_t b = 1; b <= blocks; ++b) {
      int32_t values = 0;
      if (!in.record({values})) return false;
      for (int32_t v = 1; v <= values; ++v) {
        double discarded = 0.0;
        if (!in.record({discarded})) return false;
      }
    }
  }
  // These defaults stand for cap options below 2, which have no spring record.
  // build_section_tables divides the cap's thickness by spring_increments, so a thickness of 4
  // with the default 2 gives an increment length of 2.
  cap.lateral_springs = 0;
  cap.spring_increments = 2;
  if (o.cap_option == 2) {
    if (!in.record({cap.lateral_springs, cap.spring_increments})) return false;
  } else if (o.cap_option > 2) {
    // One read of six values: the three parameters of the soil model may stand on the line of the three
    // integers or on the next one.
    if (!in.record({cap.lateral_springs, cap.soil_model, cap.spring_increments, cap.K50, cap.F_ULT, cap.Y_MAX}))
      return false;
  }
  // The plate record depends on plate_option alone and comes after the spring record when both are
  // present.
  if (o.plate_option > 0) {
    if (!in.record({cap.plate_ref_x, cap.plate_ref_y, cap.plate_elements_length, cap.plate_elements_width,
                    cap.plate_modulus, cap.plate_poisson}))
      return false;
  }
  return true;
}

namespace {

// count refers to a field of the run options, so the number read here also drives the caller's
// loop; it is checked against the capacity before that loop indexes anything. With envelope_switch
// at 0 or below there is no output record and env.output keeps its earlier content.
bool read_envelope(InputReader& in, int32_t& count, int capacity, std::string_view what, EnvelopeOptions& env) {
  if (!in.record({count, env.envelope_switch, env.print_option, env.node_interval, env.unused})) return false;
  if (!in.fits(count, capacity, what)) return false;
  if (env.envelope_switch > 0 && !in.record({std::span<int32_t>(env.output.v)})) return false;
  return true;
}

// Serves both the distributed loads and the soil movements of a case, which share one row layout
// and one capacity. A count of 0 reads no rows and succeeds.
bool read_load_rows(InputReader& in, int32_t& count, Array1<LoadSetRow, kMaxCaseLoads>& rows, std::string_view what) {
  if (!in.record({count}) || !in.fits(count, kMaxCaseLoads, what)) return false;
  for (int32_t j = 1; j <= count; ++j) {
    LoadSetRow& r = rows(j);
    if (!in.record({r.unused, r.axis, r.first_pile, r.last_pile, r.pile_increment, r.set_y, r.factor_y, r.set_z,
                    r.factor_z}))
      return false;
  }
  return true;
}

bool read_case(InputReader& in, LoadCase& c) {
  if (!in.record({c.CI1, c.CI2, c.threads, c.loading, c.cycles, c.max_cap_iterations, c.max_pile_iterations}))
    return false;
  if (!in.record({c.tol_cap, c.tol_pile, c.first_increment, c.min_increment})) return false;
  if (!in.text_line(c.name, kNameLength)) return false;
  if (!in.record({c.load_type, c.stiffness_option, c.stiffness_report1, c.stiffness_report2, c.unused4a, c.unused4b,
                  c.axial_as_concentrated, c.specified_switch}))
    return false;
  // pushover_count is provisional here: the read just before the factors overwrites it, and that
  // later value is the one checked and used for the loop.
  if (!in.record({c.print_option, c.node_interval, c.scale, c.max_test, c.alt_tol_deflection, c.alt_tol_rotation,
                  c.axial_variation, c.not_analysed, c.ei_reuse, c.pushover_flag, c.pushover_count}))
    return false;
  if (!in.record({c.unused6})) return false;
  if (!in.record({std::span<int32_t>(c.output.v)})) return false;

  if (!in.record({c.load_count}) || !in.fits(c.load_count, kMaxCaseLoads, "concentrated loads")) return false;
  for (int32_t k = 1; k <= c.load_count; ++k) {
    // One read fills all components of load k, which relies on the second index of loads running
    // through adjacent memory.
    if (!in.record({std::span<double>(&c.loads(k, 1), kLoadComponents)})) return false;
  }
  if (!read_load_rows(in, c.distributed_count, c.distributed, "distributed-load rows")) return false;
  if (!in.record({c.stiffness_count}) || !in.fits(c.stiffness_count, kMaxStiffnessData, "foundation-stiffness values"))
    return false;
  for (int32_t k = 1; k <= c.stiffness_count; ++k) {
    if (!in.record({c.stiffness(k)})) return false;
  }
  if (c.specified_switch == 1) {
    auto& d = c.specified_displacement;
    auto& l = c.specified_load;
    if (!in.record({std::span<int32_t>(c.specified_flags.v)})) return false;
    // Displacement and load alternate for each of the six components, three pairs to a read, so
    // the two arrays cannot be filled as separate spans.
    if (!in.record({d(1), l(1), d(2), l(2), d(3), l(3)})) return false;
    if (!in.record({d(4), l(4), d(5), l(5), d(6), l(6)})) return false;
    if (!in.record({c.point_x, c.point_y, c.point_z})) return false;
  }
  if (!in.record({c.pushover_count}) || !in.fits(c.pushover_count, kMaxPushoverFactors, "pushover factors"))
    return false;
  // The keep_constant flags follow the factors and are present only when there is at least one
  // factor.
  if (c.pushover_count > 0) {
    for (int32_t k = 1; k <= c.pushover_count; ++k) {
      if (!in.record({c.pushover_factors(k)})) return false;
    }
    if (!in.record({std::span<int32_t>(c.keep_constant.v)})) return false;
  }
  return read_load_rows(in, c.movement_count, c.movement, "soil-movement rows");
}

// Starts with the same three reads as read_case, but its option record has no scale or pushover
// fields, so the two layouts must be kept apart.
bool read_combination(InputReader& in, LoadCombination& c) {
  if (!in.record({c.CI1, c.CI2, c.threads, c.loading, c.cycles, c.max_cap_iterations, c.max_pile_iterations}))
    return false;
  if (!in.record({c.tol_cap, c.tol_pile, c.first_increment, c.min_increment})) return false;
  if (!in.text_line(c.name, kNameLength)) return false;
  if (!in.record({c.bending_factor, c.shear_factor, c.load_count})) return false;
  if (!in.record({c.print_option, c.node_interval, c.max_test, c.alt_tol_deflection, c.alt_tol_rotation,
                  c.axial_variation, c.not_analysed, c.ei_reuse}))
    return false;
  if (!in.record({c.unused6})) return false;
  if (!in.record({std::span<int32_t>(c.output.v)})) return false;
  // Replaces the load_count read earlier with the factors; this value is checked and sizes the
  // list of case numbers and factors.
  if (!in.record({c.load_count}) || !in.fits(c.load_count, kMaxCombinationLoads, "loads of the combination"))
    return false;
  for (int32_t k = 1; k <= c.load_count; ++k) {
    if (!in.record({c.case_number(k), c.factor(k)})) return false;
  }
  return true;
}

}  // namespace

bool read_load_cases(InputReader& in) {
  RunContext& ctx = in.ctx();
  if (!in.heading(3)) return false;
  if (!read_envelope(in, ctx.options.load_cases, kMaxLoadCases, "load cases", ctx.cases.case_envelope)) return false;
  for (int32_t c = 1; c <= ctx.options.load_cases; ++c) {
    if (!read_case(in, ctx.cases.cases(c))) return false;
  }
  return true;
}

bool read_load_combinations(InputReader& in) {
  RunContext& ctx = in.ctx();
  if (!in.heading(4)) return false;
  if (!read_envelope(in, ctx.options.load_combinations, kMaxCombinations, "load combinations",
                     ctx.cases.combination_envelope))
    return false;
  for (int32_t c = 1; c <= ctx.options.load_combinations; ++c) {
    if (!read_combination(in, ctx.cases.combinations(c))) return false;
  }
  return true;
}

}  // namespace quorl
