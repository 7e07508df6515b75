#pragma once

#include "crash/VelkorModules_win.h"

// Level1 calls Level2 calls Level3, which scans its own stack; the lines of the three
// calls are recorded in ChainLines[0..2].
extern int ChainLines[3];
TVelkorStackList Level1(TVelkorModulesList& list);
