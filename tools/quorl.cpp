#include "quorl.h"
int main() { return IQUORL(QUORL_INTERFACE_FIRST, QUORL_INTERFACE_SECOND); }
