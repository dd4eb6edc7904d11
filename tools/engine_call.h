// The call of the engine: its library loaded once the threads' waiting policy is set, the call made on a thread of
// its own in the run folder while the progress line is shown and Ctrl-C is passed on as a stop request, and the
// folder followed meanwhile for files that another program removes or replaces.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <forward_list>
#include <set>
#include <string>
#include <vector>

namespace quorl::front {

namespace fs = std::filesystem;

inline constexpr int kExitNoEngine = 2;   // the engine library cannot be loaded (as when it does not match)
inline constexpr int kExitAborted = 130;  // a second Ctrl-C

// Loads the engine library, from beside this program when it is there. False, with the reason on stderr, when the
// library or its entry point cannot be had.
bool load_engine();

// Ctrl-C handled by the front end while an object of this class lives (one at a time): the first Ctrl-C is noted
// (and passed on to the engine as a stop request while it runs), a second ends the program at once, with exit code
// kExitAborted. Held from the engine's call to the end of the move of its files into OUTDIR, so that a Ctrl-C
// during the move lets it end; the handler there before comes back when it ends.
class CtrlC {
 public:
  CtrlC();
  CtrlC(const CtrlC&) = delete;
  CtrlC& operator=(const CtrlC&) = delete;
  ~CtrlC() { end(); }
  // The Ctrl-Cs so far.
  int count() const;
  // What a second Ctrl-C from now on writes on standard error as it ends the program (until now, nothing).
  void when_ended_say(std::string text);
  // The same, with the text chosen as the Ctrl-C comes: `with_journal` while the file `journal` exists, else
  // `without_journal`.
  void when_ended_say(std::string with_journal, const fs::path& journal, std::string without_journal);
  // Gives Ctrl-C back to the handler there before.
  void end();

 private:
  struct sigaction earlier_ {};
  bool held_ = false;
  std::forward_list<std::string> texts_;  // read by the handler: each stays where it is until the end
};

// Calls the engine in `dir` while showing the progress file's last line and passing a Ctrl-C that `ctrl_c` notes
// on as a stop request through the stop flag. Returns the engine's status, or -1 when `dir` cannot be entered.
int32_t run_engine(const CtrlC& ctrl_c, const fs::path& dir, const fs::path& progress, const fs::path& stop_flag);

// Follows a folder while the engine writes into it: which of its files were removed or replaced by another
// process (the engine creates, writes and truncates its files but never removes or renames one, and neither does
// the front end while the engine runs), and whether the folder itself was removed or moved.
class FolderWatch {
 public:
  explicit FolderWatch(const fs::path& dir);
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch();
  // Empty when the folder is followed; else why it cannot be.
  const std::string& why_not() const { return why_; }

  // What happened since the watch began: the names of the files removed or replaced, and whether the folder went
  // (or more happened than could be followed).
  struct Changes {
    std::set<std::string> files;
    bool folder = false;
  };
  Changes changes();

 private:
  fs::path dir_;
  struct stat start_ {};
  int fd_ = -1;
  std::string why_;
  Changes seen_;
};

// What identifies one state of a file, to tell whether the engine wrote it during the call.
struct FileStamp {
  bool exists = false;
  fs::file_time_type time{};
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp stamp(const fs::path& p);

// A file of the run, named in the list printed after it.
struct Listed {
  const char* what;
  fs::path path;
};
// Every file the engine may write in a run of the file list `names` in `dir`: its run files but the input, the
// stop flag and the moment-curvature data (which it reads), and the plate files in the folder of the results.
std::vector<Listed> run_outputs(const fs::path& dir, const std::vector<std::string>& names);
std::vector<FileStamp> stamps(const std::vector<Listed>& files);
// The files of `files` that the run wrote: changed since `before`, and not left empty.
std::vector<Listed> written_since(const std::vector<Listed>& files, const std::vector<FileStamp>& before);

}  // namespace quorl::front
