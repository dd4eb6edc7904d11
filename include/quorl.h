/* quorl: analysis engine of a group of piles joined by a pile cap.
 *
 * One call of IQUORL is one whole analysis. The caller writes the input data file and the list of file names
 * "Names.dat" into the current directory, then calls IQUORL with the two interface numbers it was built for.
 * Everything the analysis produces is written to the files named in "Names.dat"; the call returns a status code:
 *   2  the first interface number does not match this engine (nothing else happens),
 *   1  the second interface number does not match (nothing else happens),
 *   0  the analysis completed,
 *   any other value: the status code of the failure, whose message ends the runtime file when it could be opened.
 */
#ifndef QUORL_H
#define QUORL_H

#include <stdint.h>

#define QUORL_INTERFACE_FIRST 20260101
#define QUORL_INTERFACE_SECOND 1

#ifdef __cplusplus
extern "C" {
#endif

int32_t IQUORL(int32_t first_interface_number, int32_t second_interface_number);

#ifdef __cplusplus
}
#endif

#endif /* QUORL_H */
