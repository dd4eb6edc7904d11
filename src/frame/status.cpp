/*
 * Turns a status code into the message lines that describe it, one view for each line, in reading
 * order. It is a pure lookup that keeps no state and changes nothing, so the same code gives the
 * same lines at every call. A code tells the kind of failure only; the file, line or value
 * concerned travels separately in the run context's status_detail, which the final report writes
 * after these lines. The leading blanks are part of the text.
 */
#include "frame/status.h"

namespace quorl {

std::vector<std::string_view> status_lines(Status code) {
  // First lines shared by several codes; the second line tells the codes apart. Code 23, for
  // example, gives kBeyond followed by the line that names cohesion. The views point at string
  // literals, which live as long as the program, so the copies in the returned vector stay valid
  // after these locals are gone.
  constexpr std::string_view kBelow = "    PILE LENGTH EXTENDS BELOW THE BOTTOM";
  constexpr std::string_view kBeyond = "    CURRENT DEPTH IS BEYOND THE EXTENT";
  switch (code) {
    // Success has a line of its own, so it cannot be confused with the empty answer of the default
    // branch. PileCallSlots::merge() returns this code when no pile failed.
    case 0: return {"    ANALYSIS COMPLETED"};
    // Codes 1, 2 and 12 carry their number in the text, because the message has nothing else to
    // identify them by.
    case 1: return {"    1, UNKNOWN CODE"};
    case 2: return {"    2, UNKNOWN CODE"};
    // Codes 3 and 13 report the same condition and differ only in the last word, NODE or NODE2D.
    case 3: return {kBelow, "    OF THE DEEPEST LAYER, NODE"};
    // A stop on request rather than a failure: stop_requested() sets this code when the stop flag
    // asks for it.
    case 4: return {"     *** ANALYSIS STOPPED BY USER ***"};
    case 12: return {"    12, UNKNOWN CODE"};
    case 13: return {kBelow, "    OF THE DEEPEST LAYER, NODE2D"};
    case 14: return {"    DETERMINANT OF STIFFNESS MATRIX IS ZERO"};
    case 21: return {"    WEAK ROCK, THE COHESIVE STRENGTH IS ZERO"};
    case 22: return {kBeyond, "    OF INPUT CURVE FOR UNIT WEIGHT"};
    case 23: return {kBeyond, "    OF INPUT CURVE FOR COHESION"};
    case 24: return {kBeyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 25: return {kBeyond, "    OF INPUT CURVE FOR SIDE FRICTION"};
    case 26: return {kBeyond, "    OF INPUT CURVE FOR SIDE RESISTANCE"};
    case 27: return {kBeyond, "    OF INPUT CURVE FOR FRICTION ANGLE"};
    case 28: return {"    SILT, THE FRICTION ANGLE IS ZERO"};
    case 29: return {"    SILT, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 30: return {"    SAND, THE FRICTION ANGLE IS ZERO"};
    case 31: return {"    SAND, SLOPE ANGLE GREATER THAN FRICTION ANGLE"};
    case 32: return {"     LS CURVE, E50 VALUE IS ZERO"};
    case 33: return {"      LS CURVE, COHESION VALUE IS ZERO"};
    case 34: return {"     TORQUE CURVE, E50 VALUE IS ZERO"};
    case 35: return {"     TORQUE CURVE, COHESION VALUE IS ZERO"};
    case 36: return {"     CONVERGENCE ERROR, ", "     WHILE COMPUTING AXIAL FORCES ALONG PILE"};
    // From here on the labels are named constants. Case labels must all differ, so a constant
    // given the value of a plain number above, or of another constant, does not compile.
    case status::kWorkArrays: return {"    THE WORK ARRAYS COULD NOT BE ALLOCATED"};
    // The 28 repeats FileNames::kLastLine as text, so the two must change together. The comma
    // between the literals matters as well: without it the compiler would join them into one long
    // line.
    case status::kNamesList: return {"    THE FILE LIST Names.dat IS MISSING, UNREADABLE", "    OR SHORTER THAN 28 LINES"};
    case status::kNamesBlank: return {"    A FILE NAME IN Names.dat IS BLANK"};
    case status::kNamesDuplicate: return {"    TWO LINES OF Names.dat NAME THE SAME FILE"};
    case status::kRunFileOpen: return {"    A RUN FILE CANNOT BE OPENED"};
    case status::kInputMissing: return {"    THE INPUT DATA FILE DOES NOT EXIST"};
    case status::kReleaseFailed: return {"    THE WORK ARRAYS COULD NOT BE RELEASED"};
    case status::kRunFileWrite: return {"    A RUN FILE COULD NOT BE WRITTEN"};
    case status::kInternal: return {"    UNEXPECTED FAILURE INSIDE THE ENGINE"};
    case status::kInputEnd: return {"    THE INPUT DATA FILE ENDS BEFORE", "    ITS LAST SECTION IS COMPLETE"};
    case status::kInputValue: return {"    A VALUE IN THE INPUT DATA FILE CANNOT BE READ"};
    case status::kInputCapacity: return {"    A COUNT IN THE INPUT DATA FILE EXCEEDS", "    THE CAPACITY OF ITS TABLE"};
    case status::kInputDimension: return {"    THE MODEL DIMENSION IN THE INPUT DATA FILE", "    IS NEITHER 2 NOR 3"};
    case status::kInputTables: return {"    THE INPUT TABLES COULD NOT BE ALLOCATED"};
    case status::kInputReference: return {"    THE INPUT DATA FILE REFERS TO AN ENTRY", "    IT DOES NOT HOLD"};
    case status::kInputWorkTable: return {"    THE INPUT NEEDS MORE ENTRIES", "    THAN A WORKING TABLE HOLDS"};
    case status::kInputPileType: return {"    PILE TYPE: LENGTH, INCREMENTS OR SECTIONS", "    OUT OF RANGE"};
    case status::kInputSection: return {"    CROSS SECTION: DIAMETER OR YOUNG MODULUS", "    IS NOT ABOVE ZERO"};
    case status::kInputSoilLayers: return {"    SOIL LAYERS: A BOTTOM NOT BELOW ITS TOP", "    OR TWO LAYERS OVERLAP"};
    case status::kInputCapOrRow: return {"    PILE CAP OR PILE ROW DIMENSION", "    IS NOT ABOVE ZERO"};
    case status::kInputCurveOrder: return {"    AN INPUT CURVE DOES NOT RISE", "    IN ITS ABSCISSA"};
    case status::kInputTransfer: return {"    LOAD-TRANSFER DATA OUT OF RANGE"};
    case status::kInputLoading: return {"    LOADING OR NUMBER OF CYCLES", "    OF A CASE OR COMBINATION OUT OF RANGE"};
    case status::kInputStiffness: return {"    11 FOUNDATION-STIFFNESS VALUES", "    ARE NEITHER LEVELS NOR LEVELS AND CONTROLS"};
    case status::kInputSoilCode: return {"    SOIL-TYPE CODE OUTSIDE 1 TO 14", "    WHERE A T-Z CURVE IS NEEDED"};
    case status::kInputUserPyLayer: return {"    USER P-Y CURVE LAYER ON A PILE ROW", "    WITHOUT AN INPUT P-Y SET"};
    case status::kInputUserPySet: return {"    INPUT P-Y SET OF A PILE ROW WITHOUT CURVES", "    OR A CURVE WITHOUT POINTS"};
    case status::kInputYFactor: return {"    Y-FACTOR OR Y-MULTIPLIER IS ZERO OR TOO SMALL", "    OR CHANGES SIGN ALONG A DEPTH-FACTOR SET"};
    case status::kInputClayStrain: return {"    CLAY STRAIN E50 IS NOT ABOVE ZERO", "    AND THE UNIT SYSTEM HAS NO DEFAULT"};
    case status::kInputLoadStep: return {"    FIRST OR MINIMUM LOAD STEP", "    IS NOT ABOVE ZERO"};
    case status::kInputPushoverKind: return {"    STIFFNESS ESTIMATION OR TARGET SEARCH", "    COMBINED WITH PUSHOVER"};
    case status::kInputTargetData:
      return {"    TARGET SEARCH WITHOUT USABLE TARGET DATA:", "    12 OR FEWER FOUNDATION-STIFFNESS VALUES, OR A TARGET OF 0"};
    case status::kInputCaseCount: return {"    NEGATIVE COUNT IN A LOAD CASE", "    OR LOAD COMBINATION"};
    case status::kInputThreads: return {"    NEGATIVE THREAD SETTING", "    IN A LOAD CASE OR LOAD COMBINATION"};
    case status::kInputTipStrain: return {"    NEGATIVE CLAY STRAIN E50 AT THE TIP", "    OF A DRIVEN PILE"};
    // Three lines, the most that a code gives here; a caller has to loop over the vector's size
    // instead of expecting one or two.
    case status::kInputPlateDeck: return {"    PLATE MODEL DECK WITHOUT AN ELEMENT", "    ALONG THE CAP LENGTH OR WIDTH,", "    OR AN ESTIMATION, TARGET SEARCH OR PUSHOVER ON THE PLATE CAP"};
    case status::kInputListedDeflection: return {"    NEGATIVE DEFLECTION IN A LIST", "    OF P-Y CURVE DEFLECTIONS"};
    case status::kInputPointSwitch: return {"    POINT-OF-DEFINITION SWITCH OF A LOAD CASE", "    OTHER THAN 0 OR 1"};
    case status::kInputPileCount: return {"    NUMBER OF PILES IN A PILE ROW", "    IS BELOW 1"};
    case status::kInputConnection: return {"    HEAD CONNECTION CODE OF A PILE ROW", "    OTHER THAN 1, 2 OR 3"};
    // One code covers several causes, so the text lists them all. The limit 1.0E-6 is plain text
    // here and has to follow the value that the input check uses.
    case status::kInputLoadStepFloor: return {"    LOAD STEP OR FACTOR TOO SMALL IN A LOAD CASE OR COMBINATION:", "    MINIMUM STEP BELOW 1.0E-6, FIRST STEP BELOW THE MINIMUM,", "    OR A SCALE OR RESISTANCE FACTOR TOO SMALL TO COMPUTE WITH"};
    case status::kInputPlasticMoment: return {"    PLASTIC MOMENT NOT ABOVE ZERO", "    WITH THE MOMENT-CAPACITY FLAG ON"};
    case status::kInputOutputOption: return {"    NEGATIVE OUTPUT OPTION OF A LOAD CASE,", "    LOAD COMBINATION OR ENVELOPE"};
    case status::kInputSoilValue: return {"    NEGATIVE SOIL STRENGTH OR STIFFNESS", "    IN A SOIL LAYER"};
    // A code without a case gives an empty vector, not an error. A new status constant therefore
    // needs its own case above, or its report has no message lines.
    default: return {};
  }
}

}  // namespace quorl
