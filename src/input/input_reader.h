// The reading of the input data file, section by section. One InputReader walks the file once; each section's
// routine reads its records through it and returns false as soon as a record fails, a count exceeds the
// capacity of its table, or the file ends: the reader has then set the run status and the message that names
// the section by its number and name, the line and the value as written, in the style of the input checks:
//   SECTION 7 (PILE ROWS), LINE 16: 2501 pile rows, at most 2500
// Nothing is stored outside a table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/listread.h"
#include "frame/run_context.h"

namespace quorl {

class InputReader {
 public:
  InputReader(RunContext& ctx, Status& status);

  RunContext& ctx() { return ctx_; }
  const RunOptions& options() const { return ctx_.options; }

  // The heading line of section `number` (1 to 22), written to RuntimeFile as its "READING" line; the messages
  // from here on name that section.
  bool heading(int number);
  // Names the part of the file being read before its first heading (the title).
  void set_section(std::string_view name) { section_ = name; }
  // One list-directed record.
  bool record(std::initializer_list<ReadTarget> targets);
  bool record(std::span<const ReadTarget> targets);
  // A whole line as text of the given width.
  bool text_line(std::string& text, int width);
  bool title_line(std::span<std::string> words);
  // A count read on the last record, which decides how many entries follow: true when it fits the table.
  bool fits(int32_t count, int capacity, std::string_view what);
  // Stops the reading with a status code and a message about the last line read.
  bool fail(Status code, std::string_view what);

 private:
  bool failed(const ReadResult& result);
  // Sets the status and the message: the section, then `where_and_what`.
  bool stop(Status code, std::string_view where_and_what);

  RunContext& ctx_;
  Status& status_;
  ListReader list_;
  std::string section_;
};

// A whole number as text, for messages.
std::string number_text(long long n);

// The sections, in file order; each returns false when the reading stopped.
bool read_run_options(InputReader& in);                 // section 1
bool read_pile_cap(InputReader& in);                    // section 2
bool read_load_cases(InputReader& in);                  // section 3
bool read_load_combinations(InputReader& in);           // section 4
bool read_curve_sets(InputReader& in, bool movement);   // sections 5 and 6
bool read_pile_rows(InputReader& in);                   // section 7
bool read_pile_types(InputReader& in);                  // section 8
bool read_cross_sections(InputReader& in);              // section 9
bool read_soil_layers(InputReader& in);                 // section 10
bool read_py_requests(InputReader& in);                 // section 11
bool read_py_curves(InputReader& in);                   // section 12
bool read_generated_rows(InputReader& in, bool torque); // sections 13 and 14
bool read_user_curves(InputReader& in, UserCurveInput& curves);  // sections 15 and 16
bool read_user_moment_sets(InputReader& in);            // section 17
bool read_section_moment_curves(InputReader& in);       // section 18
bool read_characteristic_points(InputReader& in);       // section 19
bool read_depth_factors(InputReader& in);               // section 20
bool read_soil_movement(InputReader& in);               // section 21
bool read_curve_file_control(InputReader& in);          // section 22

}  // namespace quorl
