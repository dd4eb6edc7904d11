// The records of one plate analysis together: the control record, the model and solution arrays, the element
// work record, the Gauss rule and the error counters of the model checks. The driver of a plate analysis makes
// one for the analysis and drops it at the end; the plate files are channels of the run's file layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/console.h"
#include "frame/files.h"
#include "plate/element.h"
#include "plate/locate.h"
#include "plate/plate_data.h"

namespace quorl {

// Error numbers of the model checks: 1 to 12 of the control values, 13 to 24 of the mesh, 25 of the materials.
inline constexpr int kPlateErrors = 25;

struct PlateAnalysis {
  explicit PlateAnalysis(FileLayer& f) : files(f) {}

  FileLayer& files;
  PlateControl control;
  PlateModel model;
  PlateSolution solution;
  ElementWork work;
  GaussRule gauss;
  Array1<int32_t, kPlateErrors> errors{};  // counters of the model checks, by error number
  std::string title;                       // 72 characters, as read

  // Where the console lines go: the standard error stream, or this text when it is set (tests).
  std::string* console_capture = nullptr;
};

inline void plate_console(PlateAnalysis& a, std::string_view text) { console_write(a.console_capture, text); }

}  // namespace quorl
