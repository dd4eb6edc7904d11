// The plate input file and its reader. The file holds one plate model in the units it is written in:
//
//   title            72 characters (12A6)
//   control record   NPOIN NELEM NMATS NNODE NGAUS NVFIX NNLOD NNSTI NDLOD NDSTI NCLOD NCSTI NELOD NESTI NCTSTI IPILE
//   time record      DT TINI TEND DTMIN MAXITER TOLER
//   NELEM elements   number, label, material, NNODE node numbers
//   nodes            number, label, x, y; read until the record of node NPOIN
//   NVFIX restraints node, 6 codes, 6 prescribed values
//   NMATS materials  number, Young's modulus, Poisson's ratio, thickness
//   then the blocks of nodal loads and stiffnesses (node, 6 values), distributed loads and stiffnesses (element,
//   6 values), concentrated loads and stiffnesses (x, y, 6 values), edge loads and stiffnesses (element, side,
//   freedom, 3 values) and the pile points (x, y; one per pile row, in row order).
//
// All records after the title are free-format (list-directed). The reader echoes the model on the plate report,
// locates the points in the mesh, sets the Gauss rule and checks the model.
#pragma once

#include <cstdint>

#include "plate/plate_analysis.h"

namespace quorl {

// Reads the title, the control record and the time record from the plate input (open on kPlateInputFile),
// writes the title back on the report, and completes the control record with its fixed values. Status kOk, or
// plate_status::kFile with one diagnosis line on the report when a record is missing or unreadable.
int32_t read_plate_head(PlateAnalysis& a);

// Reads the rest of the model into the arrays (allocated from the control record), echoes it, locates the
// concentrated and pile points and checks the model. Status kOk; plate_status::kModelError after a model error
// (diagnoses and the listing of the rest of the file written), also for an element, node or material number
// outside its range; plate_status::kFile when a record is missing or unreadable (one diagnosis line).
int32_t SLABINP(PlateAnalysis& a);

}  // namespace quorl
