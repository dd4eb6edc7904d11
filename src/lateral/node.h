// The finite-difference nodes of one pile (three-dimensional model) or pile row (two-dimensional model): the
// depth and the along-pile coordinate of every node, and for every soil layer the first and the last node of
// the pile inside it, which the p-y criteria walk.
//
// Node 1 is the pile head and node n + 1 the tip (n increments of the row's pile type). A layer's node range may
// start at 0, -1, -2 ...: imaginary nodes above the head, one increment apart (0 is one increment above node 1),
// which the criteria use for the soil resistance of a layer that starts above the head. A layer without a node of
// its own has the range 0, 0.
//
// Concurrency: the group loops lay out several piles at once. NODE and NODE2D write only the node tables of their
// own row and the row's log; the values that every pile of a type shares (the type's increment, the bottom of the
// deepest layer) are written once by set_node_constants before the loops and only read here.
#pragma once

#include <cstdint>

#include "frame/row_log.h"
#include "frame/run_context.h"
#include "frame/status.h"

namespace quorl {

// The writable part of a node layout: entries of the caller's row only.
struct NodeWrites {
  PileNodeTable& nodes;
  LayerNodeRange& ranges;
  LogSink log;  // the fatal message: the files on one thread, the row's log inside a parallel loop
};

NodeWrites node_writes(RunContext& ctx, const LogSink& log);

// The increment (length over increments) of the pile type of every pile row. Call it on the calling thread
// before the first parallel pile loop of a run.
void set_node_constants(RunContext& ctx);

// Lays out the nodes of pile `pile` of the three-dimensional model from its top's X coordinate. The status is
// set to 0 on entry; 3 when a node lies deeper than the bottom of the deepest layer (by more than 1e-8): the
// fatal message goes to ResultsFile and RuntimeFile and the row's tables are left as far as they were filled.
void NODE(const RunContext& ctx, NodeWrites& out, int32_t pile, Status& status);

// The same for pile row `row` of the two-dimensional model, from its vertical head coordinate. The status is
// left as it is unless the layout fails, which sets 13.
void NODE2D(const RunContext& ctx, NodeWrites& out, int32_t row, Status& status);

}  // namespace quorl
