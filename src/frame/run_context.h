// The run context: every record of one analysis, owned by one call of the entry point. Routines take it (or
// the records they need) by reference; nothing of one run survives into the next.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/cap_row.h"
#include "frame/case_control.h"
#include "frame/curve_tables.h"
#include "frame/files.h"
#include "frame/input_records.h"
#include "frame/py_records.h"
#include "frame/run_records.h"
#include "frame/section_tables.h"
#include "frame/soil_curves.h"
#include "frame/status.h"
#include "frame/target_control.h"
#include "frame/transfer_curves.h"
#include "frame/unit_labels.h"
#include "frame/work_arrays.h"

namespace quorl {

struct RunContext {
  FileLayer files;
  FileNames names;
  RunOptions options;
  NumericConstants constants;
  RunState state;
  RunTimers timers;
  UnitLabels labels;
  WorkArrays arrays;
  CapEnvelope cap_envelope;  // bounds of the cap's load and displacement over a series

  // The input data file, as read and then in internal units.
  InputTitle title;
  PileCap cap;
  CapRowValues cap_row;  // derived by the echo
  CaseTables cases;
  PileTypes pile_types;
  SoilProfile soil;
  PyPrintRequests py_requests;
  PyCurveInput py_input;
  AxialCurveInput axial_input;
  TorqueCurveInput torque_input;
  MomentCurvatureInput moment_input;
  DepthFactorSets depth_factors;
  SoilMovementTable soil_movement;
  CurveFileControl curve_file;
  CaseControl case_control;
  TargetControl target;  // the target-deflection search of the current point
  SoilCurves soil_curves;  // the soil profile the analyses read, set up by the echo
  PyGeneration py;         // mode words and curve buffer of the p-y generator

  // Working tables derived by the echo.
  SectionTables sections;
  InputPyCurves input_py;
  MomentCurvatureSets moment_sets;
  TransferCurves transfer_curves;  // user axial and torque curves, generated-curve point count

  // What the status code's message alone cannot say (the file, the line, the value), written by the final
  // status report after the code's lines.
  std::string status_detail;

  // Test hook: when above 0, the allocation of the n-th work array fails.
  int fail_allocation_at = 0;
};

// A value-initialised run context. It holds the input's tables at their full capacity, all zeroed at once, so its
// block comes in huge pages: zeroing it costs a few page faults rather than one for each small page. Null when the
// memory cannot be had.
struct RunContextRelease {
  void operator()(RunContext* ctx) const;
};
using RunContextPtr = std::unique_ptr<RunContext, RunContextRelease>;
RunContextPtr new_run_context();

}  // namespace quorl
