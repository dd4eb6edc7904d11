// Channel numbers of the run files. Every writer and reader addresses its file by these numbers.
#pragma once

namespace quorl {

// Fixed numbers by which writers and readers address a run file without knowing its path;
// FileLayer uses the number directly as the index of its channel table. Each value must stay
// distinct: two names with one number would share a slot, and opening the second file would close
// the first.
inline constexpr int kRuntimeFile = 10;
inline constexpr int kStiffnessPointFile = 11;
inline constexpr int kPushoverPointFile = 12;
inline constexpr int kPileTopScratchFile = 13;
inline constexpr int kDetailedResultsFile = 14;
inline constexpr int kInputDataFile = 15;
inline constexpr int kResultsFile = 16;
inline constexpr int kPlotFile = 17;
inline constexpr int kSummaryFile = 18;
inline constexpr int kStatusFile = 19;
inline constexpr int kTransferCurveFile = 20;
inline constexpr int kProgressFile = 21;
inline constexpr int kStopFlagFile = 22;
inline constexpr int kEquivStiffnessFile = 23;
inline constexpr int kCapStiffnessFile = 24;
inline constexpr int kAxialWarningFile = 25;
inline constexpr int kTraceFile = 26;
inline constexpr int kAxialDistributionFile = 27;
inline constexpr int kCurveFile = 28;
inline constexpr int kDiagnosticFile = 29;
inline constexpr int kCaseSummaryFile = 30;
inline constexpr int kNamesFile = 31;
inline constexpr int kEchoFile = 32;
inline constexpr int kMomentCurvatureFile = 33;
inline constexpr int kTzCurveFile = 34;

// FileLayer holds kMaxChannel + 1 slots, so 0 to 99 are accepted and open() answers other numbers
// with EBADF.
inline constexpr int kMaxChannel = 99;

}  // namespace quorl
