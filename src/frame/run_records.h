// The run-wide records that every subsystem reads: run options, numeric constants, run state, timers and the
// file names of the run. Plain data; one instance of each lives in the run context of one call.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "frame/capacities.h"

namespace quorl {

// Section 1 of the input data file (24 items, in file order) and the counts of later sections.
struct RunOptions {
  int32_t unit_system = 0;                   // 1 English, 2 SI, other: generic labels, English conversions
  int32_t dimension = 0;                     // 2 or 3
  int32_t cap_option = 0;
  int32_t plate_option = 0;
  int32_t user_py_switch = 0;
  int32_t user_axial_switch = 0;
  int32_t user_torque_switch = 0;
  int32_t reduction_factor_option = 0;
  int32_t nonlinear_section_switch = 0;
  int32_t nonsymmetric_switch = 0;
  int32_t axial_factor_column_switch = 0;
  int32_t curve_report_option = 0;
  int32_t unused_item13 = 0;
  int32_t reduction_diameter_switch = 0;
  int32_t batter_depth_switch = 0;
  int32_t layered_soil_option = 0;
  int32_t type_change_rule = 0;
  int32_t curve_generation_switch = 0;
  int32_t curve_extension_switch = 0;
  int32_t force_unit_flag = 0;               // English units, 1: forces printed in kips
  int32_t depth_factor_switch = 0;
  int32_t soil_movement_switch = 0;
  int32_t curve_file_switch = 0;
  int32_t curve_file_unformatted = 0;

  double movement_direction1 = 1.0;          // defined direction of movement (reduction-factor options 3, 4)
  double movement_direction2 = 1.0;

  int32_t load_cases = 0;
  int32_t load_combinations = 0;
  int32_t pile_rows = 0;                     // rows of the run (the count of the dimension in use)
  int32_t pile_rows_2d = 0;                  // the row count read for a two-dimensional model
  int32_t pile_rows_3d = 0;                  // the row count read for a three-dimensional model
  int32_t input_py_sets = 0;                 // sets of input p-y curves
  // Counts of the input tables that live in the work arrays.
  int32_t load_sets = 0;                     // distributed-load sets
  int32_t movement_sets = 0;                 // soil-movement sets
  int32_t generated_axial_rows = 0;          // rows whose load-settlement curves are generated
  int32_t generated_torque_rows = 0;         // rows whose torque-rotation curves are generated
  int32_t soil_layers = 0;
};

struct NumericConstants {
  double pi = 0.0;
  double tol1 = 0.0;  // 1e-5
  double tol2 = 0.0;  // 1e-6
  double tol3 = 0.0;  // 1e-14
  std::array<char, 4> title_terminator{{' ', ' ', ' ', ' '}};
};

// Flags raised during the analysis and read across subsystems.
struct RunState {
  // The warning word of the p-y calls made outside the pile loops (the curve reports, the curve file); the pile
  // loops keep their codes in their own findings (PileFindings). Atomic stores only.
  std::atomic<int32_t> lateral_warning = 0;
  int32_t plastic_hinge = 0;
  int32_t axial_failure = 0;
  int32_t torsional_failure = 0;
  int32_t first_load = 0;                    // first-load flag of the envelopes
  int32_t current_case = 0;
  int32_t METHOD = 0;                        // cap-iteration method, 2 for every run
  int32_t pile_axis_transform = 0;           // 1: one-step transformation to the pile-top axes
};

// Wall-clock timing of the run, in seconds.
struct RunTimers {
  double case_time = 0.0;
  double run_clock = 0.0;
  double previous_case_end = 0.0;
  double parallel_time = 0.0;
  double serial_time = 0.0;
  double print_time = 0.0;
  int32_t processors_available = 0;
  int32_t case_thread_max = 1;
  int32_t run_thread_max = 1;
};

// The names of the run files, lines 5 to 28 of "Names.dat" (trailing blanks removed), and the list itself.
struct FileNames {
  static constexpr int kFirstLine = 5;
  static constexpr int kLastLine = 28;
  std::array<std::string, kLastLine + 1> line{};  // line[5] .. line[28]
  std::string list = "Names.dat";

  const std::string& InputDataFile() const { return line[5]; }
  const std::string& EchoFile() const { return line[6]; }
  const std::string& ResultsFile() const { return line[7]; }
  const std::string& SummaryFile() const { return line[8]; }
  const std::string& PlotFile() const { return line[9]; }
  const std::string& RuntimeFile() const { return line[10]; }
  const std::string& StatusFile() const { return line[11]; }
  const std::string& DetailedResultsFile() const { return line[12]; }
  const std::string& ProgressFile() const { return line[13]; }
  const std::string& TransferCurveFile() const { return line[14]; }
  const std::string& StiffnessPointFile() const { return line[15]; }
  const std::string& PushoverPointFile() const { return line[16]; }
  const std::string& PileTopScratchFile() const { return line[17]; }
  const std::string& StopFlagFile() const { return line[18]; }
  const std::string& EquivStiffnessFile() const { return line[19]; }
  const std::string& CapStiffnessFile() const { return line[20]; }
  const std::string& AxialWarningFile() const { return line[21]; }
  const std::string& TraceFile() const { return line[22]; }
  const std::string& AxialDistributionFile() const { return line[23]; }
  const std::string& CurveFile() const { return line[24]; }
  const std::string& DiagnosticFile() const { return line[25]; }
  const std::string& CaseSummaryFile() const { return line[26]; }
  const std::string& MomentCurvatureFile() const { return line[27]; }
  const std::string& TzCurveFile() const { return line[28]; }
};

}  // namespace quorl
