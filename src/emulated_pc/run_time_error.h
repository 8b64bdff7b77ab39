// The run-time error report (run_time_error.cpp), which FatalIoStop (dos.h) writes on the
// console and on standard error before the program ends.
#pragma once

struct ProgramExit;

// The report of memory that cannot be had, run-time error 203 (heap overflow), as GetMem
// stops with it, and the exit that ends the run with it: for main, which reports so the C++
// allocations of the run that fail.
ProgramExit ReportHeapOverflow();
