// Status codes of a run. 0 is success; the first non-zero code stops the analysis, and the final status report
// prints its message. Codes 1 to 36 are the analysis' own; 40 and above are the engine's checks of its files
// and of the input.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorl {

using Status = int32_t;

namespace status {
inline constexpr Status kOk = 0;
inline constexpr Status kSecondInterface = 1;
inline constexpr Status kFirstInterface = 2;
inline constexpr Status kPileBelowDeepestLayer = 3;
inline constexpr Status kStoppedByUser = 4;
inline constexpr Status kPileBelowDeepestLayer2D = 13;
inline constexpr Status kWeakRockCohesionZero = 21;
inline constexpr Status kBeyondUnitWeightCurve = 22;
inline constexpr Status kBeyondCohesionCurve = 23;
inline constexpr Status kBeyondFrictionCurve = 24;
inline constexpr Status kBeyondSideFrictionCurve = 25;
inline constexpr Status kBeyondSideResistanceCurve = 26;
inline constexpr Status kBeyondAxialFrictionCurve = 27;
inline constexpr Status kSiltFrictionZero = 28;
inline constexpr Status kSiltSlopeAboveFriction = 29;
inline constexpr Status kSandFrictionZero = 30;
inline constexpr Status kSandSlopeAboveFriction = 31;
inline constexpr Status kAxialE50Zero = 32;
inline constexpr Status kAxialCohesionZero = 33;
inline constexpr Status kTorqueE50Zero = 34;
inline constexpr Status kTorqueCohesionZero = 35;
inline constexpr Status kAxialConvergence = 36;

// The engine's own: files of the run (40 to 49).
inline constexpr Status kWorkArrays = 40;        // the work arrays could not be allocated
inline constexpr Status kNamesList = 41;         // "Names.dat" missing, unreadable or shorter than 28 lines
inline constexpr Status kNamesBlank = 42;        // a blank file name on lines 5 to 28
inline constexpr Status kNamesDuplicate = 43;    // two lines name one file
inline constexpr Status kRunFileOpen = 44;       // a run file cannot be opened
inline constexpr Status kInputMissing = 45;      // the input data file does not exist
inline constexpr Status kReleaseFailed = 46;     // the work arrays could not be released
inline constexpr Status kRunFileWrite = 47;      // a run file could not be written whole (a full disk)
inline constexpr Status kInternal = 49;          // an unexpected failure inside the engine

// The engine's own: reading the input data file (50 to 69). The detail line names the section, the line and
// the value.
inline constexpr Status kInputEnd = 50;          // the file ends before the last record it must hold
inline constexpr Status kInputValue = 51;        // a value cannot be read (malformed, or text for a number)
inline constexpr Status kInputCapacity = 52;     // a count above the capacity of its table
inline constexpr Status kInputDimension = 53;    // a model dimension other than 2 or 3
inline constexpr Status kInputTables = 54;       // the input tables could not be allocated

// The engine's own: the check of the input before the echo (70 to 99). The detail line names the section, the
// row, case or layer, and the value in the input's units.
inline constexpr Status kInputReference = 70;    // a number that names an entry the file does not hold
inline constexpr Status kInputWorkTable = 71;    // more entries than a working table holds
inline constexpr Status kInputPileType = 72;     // pile length, increments or sections out of range
inline constexpr Status kInputSection = 73;      // a cross-section diameter or modulus not above 0
inline constexpr Status kInputSoilLayers = 74;   // a layer bottom not below its top, or two layers overlapping
inline constexpr Status kInputCapOrRow = 75;     // a cap width or thickness, or a row spacing, not above 0
inline constexpr Status kInputCurveOrder = 76;   // an input curve whose abscissae do not rise
inline constexpr Status kInputTransfer = 77;     // load-transfer data: EA, diameter, pile kind, segment count
inline constexpr Status kInputLoading = 78;      // a loading word other than 0 or 1, or cycles below 1
inline constexpr Status kInputStiffness = 79;    // a foundation-stiffness data count of 11
inline constexpr Status kInputSoilCode = 80;     // a soil-type code without a t-z shape where one is needed
inline constexpr Status kInputUserPyLayer = 81;  // a user p-y layer on a row without a p-y set
inline constexpr Status kInputUserPySet = 82;    // a p-y set in use without curves, or a curve without points
inline constexpr Status kInputYFactor = 83;      // a y-factor or y-multiplier of 0, or a y-multiplier too small
inline constexpr Status kInputClayStrain = 84;   // a clay strain e50 not above 0 where no default replaces it
inline constexpr Status kInputLoadStep = 85;     // a first or minimum load-step factor not above 0
inline constexpr Status kInputPushoverKind = 86; // a stiffness estimation or target search with pushover
inline constexpr Status kInputTargetData = 87;   // a target search with 12 or fewer values or a target of 0
inline constexpr Status kInputCaseCount = 88;    // a negative count of a case's or combination's data
inline constexpr Status kInputThreads = 89;      // a negative thread setting
inline constexpr Status kInputTipStrain = 90;    // a negative e50 (krm) at a driven pile's clay-like tip
inline constexpr Status kInputPlateDeck = 91;    // plate decks of no element, or a plate cap's estimation,
                                                 // target search or pushover
inline constexpr Status kInputListedDeflection = 92;  // a negative deflection listed for p-y curves
inline constexpr Status kInputPointSwitch = 93;  // a point-of-definition switch other than 0 or 1
inline constexpr Status kInputPileCount = 94;    // a two-dimensional pile row of fewer than 1 pile
inline constexpr Status kInputConnection = 95;   // a head connection code other than 1, 2 or 3
inline constexpr Status kInputLoadStepFloor = 96;  // a load step or a case's or combination's factor too small
inline constexpr Status kInputPlasticMoment = 97;  // a plastic moment not above 0 where the section yields by it
inline constexpr Status kInputOutputOption = 98;  // a negative output option of a case, combination or envelope
inline constexpr Status kInputSoilValue = 99;  // a negative soil value the layer's criterion computes with
}  // namespace status

// The lines the final status report writes for a code (each a list-directed text record), without the error
// header. Empty for a code that has no lines of its own (it gets the three-item "UNKNOWN CODE" line).
std::vector<std::string_view> status_lines(Status code);

}  // namespace quorl
