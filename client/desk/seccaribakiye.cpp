// The desk's road to an account's order balances.
#include "seccariu.h"

void Tseccari::B1Click() {}
