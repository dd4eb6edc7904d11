/*
 * Turns the engine's status text into counts of loads, levels and target points, and then into a
 * few report lines. A Reader goes through the text once: headings set what is being analysed and
 * how it is named, and the numbered lines that follow are counted under that state. A target point
 * is the exception, as it takes several trials and is counted only when a later heading or the end
 * of the text closes it. Outcomes that fall short also leave a detail line, which summary_lines
 * prints after the totals, up to a limit.
 */
#include "status_summary.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace quorl::front {

namespace {

// With 25 details, the first 20 are printed and a last line says that 5 more are in the file.
constexpr std::size_t kMostDetails = 20;

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Runs of blanks as one blank: "SOLUTION AT    50.00 %" reads "SOLUTION AT 50.00 %".
std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : trimmed(s)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The numbers of a heading such as "DOF :     2 POINT :     3" or "POINT :    1/   4 FACTOR : ...", in order.
std::vector<std::string> numbers(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  // The added blank closes a number that ends the string. A point counts only after a digit, so
  // "50.00" stays one number while the point of "COMB." starts none.
  for (char c : s + " ") {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0 || (c == '.' && !cur.empty())) {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

enum class Point { kLoad, kLevel, kTarget, kEnvelope };

class Reader {
 public:
  StatusSummary read(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    bool title = false;
    while (std::getline(in, raw)) {
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      // Skipped unread, since a title could look like a heading or a numbered line and upset the
      // counts.
      if (title) {  // the first title line of the input, free text
        title = false;
        continue;
      }
      line(raw, title);
    }
    // No heading follows the last target point, so without this call it would be missing from the
    // counts.
    end_target();
    return s_;
  }

 private:
  void line(const std::string& raw, bool& title) {
    const std::string t = trimmed(raw);
    if (raw == "COMPUTATION RESULTS") {
      title = true;
    } else if (starts(raw, "LOAD CASE ENV") || starts(raw, "LOAD COMB. ENV")) {
      end_target();
      point_ = Point::kEnvelope;
    } else if (starts(raw, "LOAD CASE : ") || starts(raw, "LOAD COMB. : ")) {
      // Comes before start(), because the detail of a missed target is labelled with where_, which
      // start() replaces. The other headings keep the same order.
      end_target();
      // Kept apart from where_ so that later headings can build on it: pushover step 1 of 4 reads
      // as the series followed by ", pushover step 1/4".
      series_ = (starts(raw, "LOAD CASE") ? "load case " : "load combination ") + trimmed(raw.substr(13));
      start(Point::kLoad, series_);
    } else if (starts(t, "ANALYSIS TO NOT RUN")) {
      not_run_ = true;
    } else if (t == "ANALYSIS DUE TO TOTAL LOAD") {
      end_target();
      start(Point::kLoad, series_);
    } else if (starts(t, "INCREMENTAL/PUSHOVER ANALYSIS, POINT :")) {
      end_target();
      const std::vector<std::string> n = numbers(t);
      start(Point::kLoad, series_ + ", pushover step " + (n.size() >= 2 ? n[0] + "/" + n[1] : "?"));
    } else if (starts(t, "DOF :")) {
      end_target();
      const std::vector<std::string> n = numbers(t);
      start(Point::kLevel, series_ + ", degree of freedom " + (n.size() >= 2 ? n[0] + " level " + n[1] : "?"));
    } else if (starts(t, "STIFFNESS ESTIMATION, POINT :")) {
      end_target();
      const std::vector<std::string> n = numbers(t);
      start(Point::kTarget, series_ + ", target point " + (n.size() >= 2 ? n[0] + "/" + n[1] : "?"));
    } else if (starts(t, "PLATE ANALYSIS ")) {
      if (t.find("STOPPED") != std::string::npos) {
        ++s_.plate_short;
      } else {
        ++s_.plate_failed;
      }
      // Joined to the detail of the numbered line just before it. After a load carried whole, or a
      // target trial, there is no such detail and the line is only counted.
      if (last_detail_) s_.details.back() += "; " + squeezed(t);
    } else if (!raw.empty() && raw[0] == ' ' && !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) != 0) {
      // An outcome line is indented and begins with a digit, so the code is never negative. A
      // first word of more than six characters is not taken as a code, which also keeps atoi
      // within range.
      const std::size_t blank = t.find(' ');
      if (blank == std::string::npos || blank > 6) return;
      status(std::atoi(t.substr(0, blank).c_str()), squeezed(t));
    }
  }

  void start(Point p, const std::string& where) {
    point_ = p;
    where_ = where;
    last_detail_ = false;
  }

  void detail(const std::string& text) {
    s_.details.push_back(where_ + ": " + text);
    last_detail_ = true;
  }

  // A numbered line: the outcome of the current load, level or target trial.
  void status(int code, const std::string& text) {
    last_detail_ = false;
    // The mark stays set until the next numbered line, which uses it up, so that line is not also
    // counted as a load not carried.
    if (not_run_) {  // "9 ANALYSIS NOT PERFORMED" of a case the input marks not to be analysed
      not_run_ = false;
      ++s_.not_analysed;
      return;
    }
    if (point_ == Point::kEnvelope || code == 5) return;  // an envelope printed; a level without applied force
    // Counted on top of the outcome below: under a load, code 900 adds one to plate_failed and one
    // to none.
    if (code >= 900) ++s_.plate_failed;
    switch (point_) {
      case Point::kTarget:
        // Each trial overwrites the one before, so trials with codes 2, 2 and 1 count as one
        // target reached.
        target_code_ = code;
        target_text_ = text;
        return;
      case Point::kLevel:
        // levels is the total, with levels_part and levels_missed as shares of it, whereas whole,
        // part and none are separate and summary_lines adds them up.
        ++s_.levels;
        if (code != 1) {
          ++(code == 2 ? s_.levels_part : s_.levels_missed);
          detail(text);
        }
        return;
      case Point::kLoad:
        if (code == 1) {
          ++s_.whole;
          return;
        }
        ++(code == 2 ? s_.part : s_.none);
        detail(text);
        return;
      case Point::kEnvelope:
        return;
    }
  }

  // A target point ends with the line of its last trial.
  void end_target() {
    // -1 means no trial is waiting, so a target heading without a numbered line counts nothing and
    // a repeated call does not count a target twice.
    if (point_ != Point::kTarget || target_code_ < 0) return;
    ++s_.targets;
    if (target_code_ != 1) {
      ++s_.targets_missed;
      detail(target_text_ + (target_code_ == 10 ? " (target not reached)" : ""));
    }
    target_code_ = -1;
  }

  StatusSummary s_;
  Point point_ = Point::kLoad;
  std::string series_ = "load", where_ = "load";
  bool not_run_ = false;
  bool last_detail_ = false;
  int target_code_ = -1;
  std::string target_text_;
};

}  // namespace

// A new Reader for each text, because its counts and its current heading carry over from line to
// line.
StatusSummary summarise_status(const std::string& text) { return Reader().read(text); }

std::vector<std::string> summary_lines(const StatusSummary& s, const std::string& file) {
  std::vector<std::string> out;
  const int loads = s.whole + s.part + s.none;
  // Text with no outcome counted gives no lines at all, rather than a row of zeros.
  if (loads == 0 && s.levels == 0 && s.targets == 0 && s.not_analysed == 0) return out;
  out.push_back("loads (" + file + "): " + std::to_string(s.whole) + " carried whole, " + std::to_string(s.part) +
                " carried in part, " + std::to_string(s.none) + " not carried");
  if (s.plate_short + s.plate_failed > 0)
    out.push_back("plate analyses of the flexible cap: " + std::to_string(s.plate_short) + " stopped short, " +
                  std::to_string(s.plate_failed) + " failed");
  if (s.levels > 0)
    out.push_back("stiffness-estimation levels: " + std::to_string(s.levels) + ", " +
                  std::to_string(s.levels_part) + " carried in part, " + std::to_string(s.levels_missed) +
                  " not carried");
  if (s.targets > 0)
    out.push_back("target-deflection points: " + std::to_string(s.targets) + ", " +
                  std::to_string(s.targets_missed) + " with the target not reached");
  if (s.not_analysed > 0)
    out.push_back("cases and combinations not analysed, as the input asks: " + std::to_string(s.not_analysed));
  for (std::size_t i = 0; i < s.details.size() && i < kMostDetails; ++i) out.push_back("  " + s.details[i]);
  if (s.details.size() > kMostDetails)
    out.push_back("  ... and " + std::to_string(s.details.size() - kMostDetails) + " more in " + file);
  return out;
}

}  // namespace quorl::front
